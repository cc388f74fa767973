#pragma once

// The bad replies every road is tried with (an empty text, a malformed text, status 500, a dropped
// connection), the record of when each identical request went out, and the bounds the road keeps.

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/network.hpp"
#include "tests/support/harness.hpp"

namespace badreplies {

enum class Bad { Empty, Malformed, Status500, Dropped };

// When each request went out, by its address and body.
using Sent = std::map<std::string, std::vector<double>>;

// The reply of each kind.
inline engine::NetworkEvent badReply(Bad bad) {
  engine::NetworkEvent ev;
  switch (bad) {
    case Bad::Empty:
      ev.status = 200;
      break;
    case Bad::Malformed:
      ev.status = 200;
      ev.response = "<br />\n<b>Warning</b>: [\"1\",\"A";
      break;
    case Bad::Status500:
      ev.status = 500;
      ev.response = "<html><body><h1>500 Internal Server Error</h1></body></html>";
      break;
    case Bad::Dropped:
      ev.isError = true;
      ev.errorMessage = "connection reset";
      break;
  }
  return ev;
}

// Every request of `h` from now on is answered with `bad` at once, and recorded in `sent`.
inline void answerAllBadly(velmoratest::AppHarness& h, Bad bad, Sent& sent) {
  h.net().autoRespond("",
                      [&h, &sent, bad](const engine::HttpRequest& r) -> std::optional<engine::NetworkEvent> {
                        sent[r.url + "\n" + r.body].push_back(h.rt().now());
                        return badReply(bad);
                      });
}

// No identical request more than three times, and its repeats 500 ms or more apart (with instant
// replies a repeat comes exactly 500 ms later, give or take the clock's rounding).
inline void expectBoundedRepeats(const Sent& sent) {
  for (const auto& [request, times] : sent) {
    EXPECT_LE(times.size(), 3u) << request;
    for (std::size_t i = 1; i < times.size(); ++i)
      EXPECT_GE(times[i] - times[i - 1], 500.0 - 1e-6) << request;
  }
}

// Every road crossed with every bad reply, named road + reply. `Case` is {name, bad, open}.
template <class Case, class Open, std::size_t N>
std::vector<Case> crossed(const std::pair<const char*, Open> (&roads)[N]) {
  const std::pair<const char*, Bad> bads[] = {{"Empty", Bad::Empty},
                                              {"Malformed", Bad::Malformed},
                                              {"Status500", Bad::Status500},
                                              {"Dropped", Bad::Dropped}};
  // The names outlive the cases, which point into them; a deque never moves what it holds.
  static std::deque<std::string> names;
  std::vector<Case> out;
  for (const auto& [road, open] : roads)
    for (const auto& [badName, bad] : bads) {
      names.push_back(std::string(road) + badName);
      out.push_back({names.back().c_str(), bad, open});
    }
  return out;
}

}  // namespace badreplies
