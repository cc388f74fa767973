#pragma once

#include <string>

#include "engine/network.hpp"

namespace velmora {

// What became of a request for one of the member's records on the backend. The data floor only
// tells what happened; the screen that asked decides what the member sees and when the busy
// indicator goes off.
struct Outcome {
  enum class Kind {
    Ok,      // the backend answered with a text
    Empty,   // the backend answered with nothing: still an answer
    Failed,  // no answer: the connection failed, or the backend refused with an error status
  };
  Kind kind = Kind::Failed;
  // The reply's text (Ok).
  std::string reply;
  // Why it failed, for the log (Failed).
  std::string reason;

  bool delivered() const { return kind != Kind::Failed; }

  static Outcome of(const engine::NetworkEvent& ev);
};

}  // namespace velmora
