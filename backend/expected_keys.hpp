#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/form.hpp"

namespace velmora::backend {

// What the app must send to one script or numbered query: its keys in their fixed order, which
// of them carry a password, a stored password form or a push token (never written to the log),
// and whether the body starts with "&" (all but one script do).
struct ExpectedKeys {
  std::vector<std::string> keys;
  std::vector<std::string> secret;
  bool leading_ampersand = true;
  // Keys some callers send after all of `keys`.
  std::vector<std::string> optional_tail = {};

  bool is_secret(const std::string& key) const;
};

// `Dato0` to `Dato<args>`, the key list of a numbered query with `args` arguments.
ExpectedKeys numbered(int args, std::vector<std::string> secret = {});

// The differences between a received body and its expected, as readable sentences; empty when the
// body is exactly what the app must send.
std::vector<std::string> check_keys(const ExpectedKeys& expected, const FormBody& form);

}  // namespace velmora::backend
