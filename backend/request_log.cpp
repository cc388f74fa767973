#include "backend/request_log.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

namespace velmora::backend {

RequestLog::RequestLog(std::filesystem::path file) : file_(std::move(file)) {
  out_.open(file_, std::ios::app | std::ios::binary);
}

void RequestLog::append(const nlohmann::ordered_json& entry) {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["time"] = utc_timestamp();
  for (const auto& [key, value] : entry.items()) line[key] = value;
  // Invalid UTF-8 (an unreadable body quoted in an error) must not stop the line being written.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::lock_guard lock(mutex_);
  out_ << text << '\n';
  out_.flush();
}

bool RequestLog::storm(const std::string& key, std::chrono::steady_clock::time_point now) {
  std::lock_guard lock(seen_mutex_);
  auto& times = seen_[key];
  while (!times.empty() && now - times.front() >= kStormWindow) times.pop_front();
  times.push_back(now);
  // Only the window is kept: a long run of well-spaced repeats costs no memory.
  while (times.size() > kStormCount) times.pop_front();
  return times.size() >= kStormCount;
}

bool key_looks_secret(std::string_view key) {
  std::string lower(key);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("pass") != std::string::npos || lower.find("token") != std::string::npos ||
         lower.find("clave") != std::string::npos;
}

nlohmann::ordered_json form_for_log(const FormBody& form, const ExpectedKeys* expected) {
  // Values far longer than anything the app sends are cut, so one request cannot bloat the log.
  constexpr std::size_t kMaxLoggedValue = 4096;
  nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
  for (const auto& field : form.fields) {
    const bool secret =
        key_looks_secret(field.key) || (expected != nullptr && expected->is_secret(field.key));
    std::string value = secret ? std::string(kRedacted) : field.value;
    if (value.size() > kMaxLoggedValue) {
      const std::size_t full = value.size();
      value.resize(kMaxLoggedValue);
      value += "... (" + std::to_string(full) + " bytes)";
    }
    pairs.push_back(nlohmann::ordered_json::array({field.key, std::move(value)}));
  }
  return pairs;
}

std::string utc_timestamp() {
  const auto now = std::chrono::system_clock::now();
  const auto seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03dZ", buffer, static_cast<int>(millis));
  return out;
}

}  // namespace velmora::backend
