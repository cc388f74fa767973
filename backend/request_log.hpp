#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/expected_keys.hpp"
#include "backend/form.hpp"

namespace velmora::backend {

inline constexpr const char* kRedacted = "<redacted>";

// DIR/requests.jsonl: one JSON object per line and per request, each line written whole by one
// write at the end of the file, so that concurrent requests never interleave their lines.
class RequestLog {
 public:
  explicit RequestLog(std::filesystem::path file);
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  // Writes `entry` with a "time" member (UTC, milliseconds) put first.
  void append(const nlohmann::ordered_json& entry);

  const std::filesystem::path& file() const { return file_; }

  // Notes the arrival of a request (`key`: its script and its form as received) and answers whether
  // it is the fourth identical one within three seconds: the app is repeating itself in a loop, which
  // the log marks as a deviation so that every run catches it.
  bool storm(const std::string& key,
             std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
  static constexpr std::size_t kStormCount = 4;
  static constexpr std::chrono::milliseconds kStormWindow{3000};

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  std::mutex seen_mutex_;
  std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> seen_;
};

// A line longer than this is written without its longest members (named in "cut").
inline constexpr std::size_t kMaxLogLine = std::size_t{64} * 1024;
// The pairs of a form that its log line shows.
inline constexpr std::size_t kMaxLoggedPairs = 64;

// The form as a log value: an array of [key, value] pairs in the order received, with the
// values of secret keys (those the script's key list marks, or any key whose name speaks of a password or
// token) replaced by "<redacted>". Long keys and values are cut, and the values together are kept
// to a budget; at most kMaxLoggedPairs pairs.
nlohmann::ordered_json form_for_log(const FormBody& form, const ExpectedKeys* expected);
// Sets log["form"], and log["form_pairs"] (how many pairs came) when the form has more pairs
// than are shown.
void log_form(nlohmann::ordered_json& log, const FormBody& form, const ExpectedKeys* expected);

// `text` cut to at most `most` bytes (and a note of its whole length) when longer.
std::string cut_for_log(std::string text, std::size_t most);

bool key_looks_secret(std::string_view key);

std::string utc_timestamp();

}  // namespace velmora::backend
