/*
 * Sends log lines to the sink set by setLogSink(), or to stderr with a newline while that sink is
 * empty.
 */
#include "engine/log.hpp"

#include <cstdio>
#include <string>

namespace engine {

namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
}  // namespace

void log(std::string_view line) {
  if (auto& s = sink()) {
    s(line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void setLogSink(LogSink s) { sink() = std::move(s); }

}  // namespace engine
