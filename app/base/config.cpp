/*
 * Keeps one program-wide JSON object of overrides, which text() and number() look up by key before
 * they fall back to the compiled-in value.
 */
#include "base/config.hpp"

namespace velmora::config {

namespace {
nlohmann::json& store() {
  static nlohmann::json values = nlohmann::json::object();
  return values;
}
}  // namespace

void setOverrides(nlohmann::json overrides) {
  // The whole set is replaced, never merged; anything but an object empties it.
  store() = overrides.is_object() ? std::move(overrides) : nlohmann::json::object();
}

const nlohmann::json& overrides() { return store(); }

std::string text(const char* key, const std::string& compiledIn) {
  auto it = store().find(key);
  if (it != store().end() && it->is_string()) return it->get<std::string>();
  return compiledIn;
}

int number(const char* key, int compiledIn) {
  auto it = store().find(key);
  // The type must match too: "82" written as a string leaves the compiled-in number in force.
  if (it != store().end() && it->is_number_integer()) return it->get<int>();
  return compiledIn;
}

}  // namespace velmora::config
