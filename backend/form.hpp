#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::backend {

struct FormField {
  std::string key;
  std::string value;
};

// A request body as the app writes it: "&" then key=value pairs joined by "&", every value
// percent-encoded. The order of the pairs is kept because the request log compares it.
struct FormBody {
  std::vector<FormField> fields;
  bool leading_ampersand = false;

  // The first value under `key`, or nullptr.
  const std::string* find(std::string_view key) const;
  std::vector<std::string> keys() const;
};

// Parses a body; nullopt (with the reason in `error`) for text that is not a form body: a pair
// without "=", an empty key, an empty pair, a broken percent escape, or bytes that are not UTF-8.
// An empty body is a form with no fields.
std::optional<FormBody> parse_form_body(std::string_view body, std::string* error = nullptr);

// Percent-encodes a value the way an HTML form does (blank as "+").
std::string form_encode(std::string_view value);

// Builds a body with the leading "&", for tests and tools that speak to the backend.
std::string make_form_body(const std::vector<FormField>& fields, bool leading_ampersand = true);

bool is_valid_utf8(std::string_view text);

}  // namespace velmora::backend
