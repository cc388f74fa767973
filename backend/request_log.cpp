#include "backend/request_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace velmora::backend {

RequestLog::RequestLog(std::filesystem::path file) : file_(std::move(file)) {
  fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

RequestLog::~RequestLog() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

std::string dump(const nlohmann::ordered_json& value) {
  // Invalid UTF-8 (an unreadable body quoted in an error) must not stop the line being written.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

void RequestLog::append(const nlohmann::ordered_json& entry) {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["time"] = utc_timestamp();
  for (const auto& [key, value] : entry.items()) line[key] = value;
  std::string text = dump(line);
  if (text.size() > kMaxLogLine) {
    // The forms and key lists are already cut; whatever else grew the line is left out by name.
    nlohmann::ordered_json small = nlohmann::ordered_json::object();
    nlohmann::ordered_json cut = nlohmann::ordered_json::array();
    for (const auto& [key, value] : line.items()) {
      if (dump(value).size() <= kMaxLogLine / 64) {
        small[key] = value;
      } else {
        cut.push_back(key);
      }
    }
    small["cut"] = std::move(cut);
    small["line_bytes"] = text.size();
    text = dump(small);
  }
  // The line is in the file before the reply goes out (tests and scenario runs read it then).
  // Appending, the system places each write whole at the end of the file, so concurrent
  // requests need no lock of ours and none waits while another's line is written.
  text += '\n';
  const char* at = text.data();
  std::size_t left = text.size();
  while (left > 0 && fd_ >= 0) {
    const ssize_t n = ::write(fd_, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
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
  // The unsigned char parameter is needed: std::tolower is undefined for the negative values a
  // plain char may hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("pass") != std::string::npos || lower.find("token") != std::string::npos ||
         lower.find("clave") != std::string::npos;
}

std::string cut_for_log(std::string text, std::size_t most) {
  if (text.size() <= most) return text;
  const std::size_t full = text.size();
  // Not inside a UTF-8 sequence: the cut text stays readable.
  while (most > 0 && (static_cast<unsigned char>(text[most]) & 0xC0) == 0x80) --most;
  text.resize(most);
  return text + "... (" + std::to_string(full) + " bytes)";
}

nlohmann::ordered_json form_for_log(const FormBody& form, const ExpectedKeys* expected) {
  // Keys and values far longer, and far more pairs, than anything the app sends are cut, so one
  // request cannot bloat the log; the same request always gives the same cut.
  constexpr std::size_t kMaxLoggedKey = 256;
  constexpr std::size_t kMaxLoggedValue = 4096;
  constexpr std::size_t kMaxLoggedValues = 16384;
  nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
  std::size_t budget = kMaxLoggedValues;
  for (std::size_t i = 0; i < form.fields.size() && i < kMaxLoggedPairs; ++i) {
    const FormField& field = form.fields[i];
    const bool secret =
        key_looks_secret(field.key) || (expected != nullptr && expected->is_secret(field.key));
    std::string value =
        cut_for_log(secret ? std::string(kRedacted) : field.value, std::min(kMaxLoggedValue, budget));
    budget -= std::min(budget, field.value.size());
    pairs.push_back(nlohmann::ordered_json::array({cut_for_log(field.key, kMaxLoggedKey), std::move(value)}));
  }
  return pairs;
}

void log_form(nlohmann::ordered_json& log, const FormBody& form, const ExpectedKeys* expected) {
  log["form"] = form_for_log(form, expected);
  if (form.fields.size() > kMaxLoggedPairs) log["form_pairs"] = form.fields.size();
}

std::string utc_timestamp() {
  const auto now = std::chrono::system_clock::now();
  const auto seconds = std::chrono::system_clock::to_time_t(now);
  // At 7 ms past the second this is 7, printed as ".007Z".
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
