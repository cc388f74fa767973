/*
 * Turns a JSON settings file into a Settings value, or into nullopt with a reason that starts with
 * the file's path. Keys are checked one after another and the first bad one ends the load, so the
 * caller gets one reason at a time and never a half-filled value. An absent key keeps the struct's
 * default, and a key not looked up here is ignored.
 */
#include "backend/settings.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace velmora::backend {

std::optional<Settings> Settings::load(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Settings> {
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, broken JSON comes back as a discarded value instead of a throw.
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("is not a JSON object");

  Settings settings;
  // A missing key counts as success and leaves the target untouched. 3 is accepted, but 3.0 is a
  // floating-point number to the parser and is refused.
  auto read_int = [&](const char* key, int& target) -> bool {
    const auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_number_integer()) return false;
    target = it->get<int>();
    return true;
  };
  if (!read_int("min_version_android", settings.min_version_android))
    return fail("min_version_android must be a whole number");
  if (!read_int("min_version_ios", settings.min_version_ios))
    return fail("min_version_ios must be a whole number");
  // Empty text is refused too, because a secret that is set replaces the key file in the data
  // folder.
  if (const auto it = doc.find("password_secret"); it != doc.end()) {
    if (!it->is_string() || it->get<std::string>().empty()) return fail("password_secret must be a text");
    settings.password_secret = it->get<std::string>();
  }
  if (const auto it = doc.find("public_url"); it != doc.end()) {
    if (!it->is_string()) return fail("public_url must be a text");
    settings.public_url = it->get<std::string>();
    while (!settings.public_url.empty() && settings.public_url.back() == '/') settings.public_url.pop_back();
  }
  if (const auto it = doc.find("faults"); it != doc.end()) {
    if (!it->is_array()) return fail("faults must be a list");
    for (const auto& item : *it) {
      std::string why;
      auto fault = Fault::from_json(item, &why);
      if (!fault) return fail("faults: " + why);
      settings.faults.push_back(std::move(*fault));
    }
  }
  if (const auto it = doc.find("bases_apart"); it != doc.end()) {
    if (!it->is_boolean()) return fail("bases_apart must be true or false");
    settings.bases_apart = it->get<bool>();
  }
  return settings;
}

}  // namespace velmora::backend
