/*
 * Reads and writes URL-encoded form bodies. parse_form_body splits the text at each ampersand and
 * each pair at its first equals sign, and only then decodes both halves, so an escaped separator
 * inside a value stays data. One bad pair rejects the whole body. form_encode and make_form_body
 * go the other way.
 */
#include "backend/form.hpp"

namespace velmora::backend {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool decode_component(std::string_view in, std::string& out, std::string* error) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must lie inside the text: "%4" has size 2 and fails at i = 0, while "%41"
      // passes and gives 4 * 16 + 1 = 65, the letter A.
      if (i + 2 >= in.size()) {
        if (error) *error = "truncated percent escape";
        return false;
      }
      const int hi = hex_value(in[i + 1]);
      const int lo = hex_value(in[i + 2]);
      if (hi < 0 || lo < 0) {
        if (error) *error = "broken percent escape";
        return false;
      }
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return true;
}

}  // namespace

const std::string* FormBody::find(std::string_view key) const {
  for (const auto& f : fields) {
    if (f.key == key) return &f.value;
  }
  return nullptr;
}

std::vector<std::string> FormBody::keys() const {
  std::vector<std::string> out;
  out.reserve(fields.size());
  for (const auto& f : fields) out.push_back(f.key);
  return out;
}

// The lead byte gives the length, and each continuation byte adds six bits to cp. min is the
// smallest code point that needs that length, which refuses overlong forms: C0 AF decodes to 0x2F,
// below 0x80. Surrogates and values above 0x10FFFF are refused as well.
bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, so this keeps the loop below from reading past
    // a sequence cut off at the end.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::optional<FormBody> parse_form_body(std::string_view body, std::string* error) {
  FormBody form;
  if (body.empty()) return form;
  // Only one ampersand is taken off; a second one leaves an empty pair and the body is rejected.
  if (body.front() == '&') {
    form.leading_ampersand = true;
    body.remove_prefix(1);
    if (body.empty()) return form;
  }
  std::size_t start = 0;
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view pair = body.substr(start, end - start);
    if (pair.empty()) {
      if (error) *error = "empty pair";
      return std::nullopt;
    }
    // Later equals signs belong to the value: a=b=c gives the key a and the value b=c.
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) {
      if (error) *error = "pair without '='";
      return std::nullopt;
    }
    FormField field;
    if (!decode_component(pair.substr(0, eq), field.key, error) ||
        !decode_component(pair.substr(eq + 1), field.value, error)) {
      return std::nullopt;
    }
    if (field.key.empty()) {
      if (error) *error = "empty key";
      return std::nullopt;
    }
    // Checked after decoding, since percent escapes can produce any byte.
    if (!is_valid_utf8(field.key) || !is_valid_utf8(field.value)) {
      if (error) *error = "value is not UTF-8";
      return std::nullopt;
    }
    form.fields.push_back(std::move(field));
    // A trailing ampersand does not stop here: start then equals body.size(), and the next round
    // finds an empty pair and rejects the body.
    if (end == body.size()) break;
    start = end + 1;
  }
  return form;
}

std::string form_encode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  for (const char ch : value) {
    // Plain char may be signed; without the cast a byte such as 0xC3 could give a negative index
    // into kHex. As unsigned it is written %C3.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '*') {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string make_form_body(const std::vector<FormField>& fields, bool leading_ampersand) {
  std::string out;
  bool first = true;
  for (const auto& f : fields) {
    if (!first || leading_ampersand) out.push_back('&');
    first = false;
    // Keys are written as they are, so the caller must pass keys that need no escaping.
    out += f.key;
    out.push_back('=');
    out += form_encode(f.value);
  }
  return out;
}

}  // namespace velmora::backend
