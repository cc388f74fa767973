/*
 * Sums the milliseconds of work reported between frame turns and writes the sum, with the latest
 * cause, as one flushed JSON line per drawn frame.
 */
#include "sim/frame_log.hpp"

#include <cmath>

#include "engine/util.hpp"

namespace velmora::sim {

bool FrameLog::open(const std::string& path, std::string* error) {
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) {
    *error = "cannot write the frame log " + path;
    return false;
  }
  return true;
}

void FrameLog::frame(bool drawn) {
  if (drawn && out_.is_open()) {
    out_ << line(pending_, cause_) << '\n';
    out_.flush();
  }
  // Cleared on undrawn turns too, so their work is not charged to the next line; the cause stays
  // until replaced.
  pending_ = 0;
}

std::string FrameLog::line(double ms, const std::string& cause) {
  // Microseconds are as fine as a frame's work is worth reading.
  const double rounded = std::round(ms * 1000.0) / 1000.0;
  // The replace handler swaps invalid UTF-8 in the cause for U+FFFD, where the default would
  // throw.
  return engine::json{{"ms", rounded}, {"cause", cause}}.dump(-1, ' ', false,
                                                              engine::json::error_handler_t::replace);
}

std::string FrameLog::replyCause(const std::string& url) {
  std::string path = url;
  if (auto scheme = path.find("://"); scheme != std::string::npos) {
    // Searching past "://" keeps its own slashes from being taken for the path's start.
    auto slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  if (auto q = path.find_first_of("?#"); q != std::string::npos) path.resize(q);
  return "reply " + path;
}

}  // namespace velmora::sim
