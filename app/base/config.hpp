#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace velmora::config {

// Settings are compiled in; the desktop program may override any of them from a settings file
// (JSON object of key -> value) so that tests and the demo point at the stand-in backend.
void setOverrides(nlohmann::json overrides);
const nlohmann::json& overrides();
std::string text(const char* key, const std::string& compiledIn);
int number(const char* key, int compiledIn);

}  // namespace velmora::config
