#pragma once

// A completed request as the transport reports it, for the tests that feed replies to a reader or
// a callback directly, without the scripted network.

#include <string>
#include <utility>

#include "engine/network.hpp"

namespace velmoratest {

inline engine::NetworkEvent reply(std::string body, int status = 200, bool isError = false) {
  engine::NetworkEvent ev;
  ev.response = std::move(body);
  ev.status = status;
  ev.isError = isError;
  return ev;
}

}  // namespace velmoratest
