/*
 * Compares the keys of a received form body with the ordered list expected for it and words the
 * differences as sentences. check_keys first tests the whole list for equality and sorts out
 * missing, unexpected and misordered keys only when that fails. Values are not looked at, so the
 * sentences carry key names alone.
 */
#include "backend/expected_keys.hpp"

#include <algorithm>

namespace velmora::backend {
namespace {

std::string join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ",";
    out += item;
  }
  return out;
}

}  // namespace

bool ExpectedKeys::is_secret(const std::string& key) const {
  return std::find(secret.begin(), secret.end(), key) != secret.end();
}

// The loop bound is inclusive: args = 2 gives Dato0, Dato1 and Dato2, and args = 0 still gives
// Dato0.
ExpectedKeys numbered(int args, std::vector<std::string> secret) {
  ExpectedKeys expected;
  for (int i = 0; i <= args; ++i) expected.keys.push_back("Dato" + std::to_string(i));
  expected.secret = std::move(secret);
  return expected;
}

std::vector<std::string> check_keys(const ExpectedKeys& expected, const FormBody& form) {
  std::vector<std::string> out;
  if (!form.fields.empty() && form.leading_ampersand != expected.leading_ampersand) {
    out.push_back(expected.leading_ampersand ? "body does not begin with '&'" : "body begins with '&'");
  }
  const std::vector<std::string> got = form.keys();
  if (got == expected.keys) return out;
  // The tail counts only as a whole and in order; when just part of it arrives, those keys are
  // listed as unexpected below.
  if (!expected.optional_tail.empty()) {
    std::vector<std::string> longer = expected.keys;
    longer.insert(longer.end(), expected.optional_tail.begin(), expected.optional_tail.end());
    if (got == longer) return out;
  }

  std::vector<std::string> missing;
  for (const auto& key : expected.keys) {
    if (std::find(got.begin(), got.end(), key) == got.end()) missing.push_back(key);
  }
  std::vector<std::string> unexpected;
  std::vector<std::string> seen;
  for (const auto& key : got) {
    const bool known = std::find(expected.keys.begin(), expected.keys.end(), key) != expected.keys.end();
    // With a and b expected, the body a, b, b reports the second b as unexpected.
    const bool repeated = std::find(seen.begin(), seen.end(), key) != seen.end();
    if (!known || repeated) unexpected.push_back(key);
    seen.push_back(key);
  }
  if (!missing.empty()) out.push_back("missing keys " + join(missing));
  if (!unexpected.empty()) out.push_back("unexpected keys " + join(unexpected));
  if (missing.empty() && unexpected.empty()) out.push_back("key order " + join(got));
  out.push_back("expected keys " + join(expected.keys));
  return out;
}

}  // namespace velmora::backend
