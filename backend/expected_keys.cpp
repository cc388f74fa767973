#include "backend/expected_keys.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "backend/request_log.hpp"

namespace velmora::backend {
namespace {

// The first keys of a list, each cut short, so that a body of thousands of keys (or of very long
// ones) cannot make a deviation text as long as itself.
std::string join(const std::vector<std::string>& items) {
  constexpr std::size_t kMostKeys = 16;
  constexpr std::size_t kMostKeyBytes = 64;
  std::string out;
  for (std::size_t i = 0; i < items.size() && i < kMostKeys; ++i) {
    if (!out.empty()) out += ",";
    out += cut_for_log(items[i], kMostKeyBytes);
  }
  if (items.size() > kMostKeys) out += ",... (" + std::to_string(items.size()) + " keys)";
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
  if (!expected.optional_tail.empty()) {
    std::vector<std::string> longer = expected.keys;
    longer.insert(longer.end(), expected.optional_tail.begin(), expected.optional_tail.end());
    if (got == longer) return out;
  }

  // Sets, so that a body of many thousands of pairs is checked in linear time.
  const std::unordered_set<std::string_view> known(expected.keys.begin(), expected.keys.end());
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> unexpected;
  for (const auto& key : got) {
    const bool repeated = !seen.insert(key).second;
    if (!known.contains(key) || repeated) unexpected.push_back(key);
  }
  std::vector<std::string> missing;
  for (const auto& key : expected.keys) {
    if (!seen.contains(key)) missing.push_back(key);
  }
  if (!missing.empty()) out.push_back("missing keys " + join(missing));
  if (!unexpected.empty()) out.push_back("unexpected keys " + join(unexpected));
  if (missing.empty() && unexpected.empty()) out.push_back("key order " + join(got));
  out.push_back("expected keys " + join(expected.keys));
  return out;
}

}  // namespace velmora::backend
