/*
 * Merges a JSON file from the resource folder into the settings: values already set win, and a
 * missing or malformed file changes nothing.
 */
#include "engine/app_settings.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log.hpp"

namespace engine {

void AppSettings::completeFrom(const std::string& resourceDir) {
  const std::string path = resourceDir + "/platform.json";
  std::ifstream in(path);
  if (!in) return;
  // With exceptions off, a syntax error yields a discarded value for the check below.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log("engine: " + path + " is not a JSON object; ignored");
    return;
  }
  auto fill = [&](std::string& field, const char* key) {
    auto it = j.find(key);
    // The type test comes first because get would throw on a non-string.
    if (field.empty() && it != j.end() && it->is_string()) field = it->get<std::string>();
  };
  fill(defaultFont, "defaultFont");
  fill(boldFont, "boldFont");
  fill(mediumFont, "mediumFont");
  fill(loadingText, "loadingText");
  fill(windowTitle, "windowTitle");
  if (auto it = j.find("fontAliases"); it != j.end() && it->is_object()) {
    for (const auto& [k, v] : it->items()) {
      // emplace leaves an alias already present under the same key untouched.
      if (v.is_string()) fontAliases.emplace(k, v.get<std::string>());
    }
  }
}

}  // namespace engine
