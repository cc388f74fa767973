/*
 * Stateless helpers: JSON readers, a Base64 codec, UTF-8 checks and repairs, calendar conversions
 * and the opening of owner-only files. Bad input comes back as a value (nullopt, nullptr, an empty
 * object, default fields) that the caller tests. The JSON readers build on one another: jsonString
 * wraps jsonStringOpt, and jsonField wraps jsonText. Validation and repair of UTF-8 share one
 * scanner, utf8SeqLen, so they agree on what a valid sequence is.
 */
#include "engine/util.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <ctime>

namespace engine {

// The last argument turns parse exceptions off. A discarded value is not an object, so the readers
// below answer nullopt for it without a separate test.
json parseJson(std::string_view text) { return json::parse(text.begin(), text.end(), nullptr, false); }

std::string jsonString(const json& obj, const char* key, std::string fallback) {
  auto v = jsonStringOpt(obj, key);
  // A field that is present but empty wins over the fallback; JSON null counts as another type and
  // gives the fallback.
  return v ? std::move(*v) : std::move(fallback);
}

std::optional<std::string> jsonStringOpt(const json& obj, const char* key) {
  if (!obj.is_object() || key == nullptr) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::string> jsonText(const json& obj, const char* key) {
  if (!obj.is_object() || key == nullptr) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) {
    // Unsigned values are read as such because those past the signed range would turn negative:
    // 18446744073709551615 would read "-1".
    return it->is_number_unsigned() ? std::to_string(it->get<std::uint64_t>())
                                    : std::to_string(it->get<std::int64_t>());
  }
  if (it->is_number_float()) {
    double d = it->get<double>();
    // Whole numbers written as 12.0 by a backend still read as "12".
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
      // The bound lies just under 2^53, where a double still holds each whole number exactly, so
      // the cast neither overflows nor loses digits.
      return std::to_string(static_cast<std::int64_t>(d));
    }
    // Fractions and larger magnitudes keep the JSON library's own form: 12.5 gives "12.5".
    return it->dump();
  }
  return std::nullopt;
}

std::string jsonField(const json& obj, const char* key) { return jsonText(obj, key).value_or(std::string()); }

// Returns a copy. Only the first element is looked at: when it is not an object, later records are
// not searched.
json firstObject(const json& list) {
  if (list.is_array() && !list.empty() && list.front().is_object()) return list.front();
  return json::object();
}

namespace {
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kB64. The padding sign gives -1 too, so the decoder must handle it before
// calling.
int b64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts stop a signed char from spreading its sign over the other bytes. "Man" packs to
    // 0x4D616E, split into 19, 22, 5, 46: "TWFu".
    std::uint32_t n = (static_cast<std::uint8_t>(bytes[i]) << 16) |
                      (static_cast<std::uint8_t>(bytes[i + 1]) << 8) |
                      static_cast<std::uint8_t>(bytes[i + 2]);
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += kB64[(n >> 6) & 63];
    out += kB64[n & 63];
  }
  std::size_t rest = bytes.size() - i;
  // One byte left fills one character and two bits of the next: "M" gives "TQ==".
  if (rest == 1) {
    std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    std::uint32_t n =
        (static_cast<std::uint8_t>(bytes[i]) << 16) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8);
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += kB64[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // Strict RFC 4648: padded to a multiple of four, padding only at the end.
  if (text.size() % 4 != 0) return std::nullopt;
  // Empty text passes the length test and decodes to an empty string, not to nullopt.
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      if (c == '=') {
        // A byte needs two characters, so padding may stand only in the third and fourth places of
        // the last group.
        if (!last || k < 2) return std::nullopt;
        v[k] = 0;
        ++pad;
      } else {
        if (pad > 0) return std::nullopt;  // data after padding
        v[k] = b64Value(c);
        if (v[k] < 0) return std::nullopt;
      }
    }
    std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out += static_cast<char>((n >> 16) & 0xFF);
    // Each padding sign takes one byte off the group: "TWE=" yields two bytes, "TQ==" one.
    if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(n & 0xFF);
  }
  return out;
}

namespace {
// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is invalid or cut short.
std::size_t utf8SeqLen(std::string_view s, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t c = b(i);
  if (c < 0x80) return 1;
  std::size_t len;
  std::uint32_t cp;
  // C0 and C1 are left out because they could only begin overlong forms; a continuation byte in
  // lead position falls through to 0.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    std::uint8_t cc = b(i + k);
    if ((cc & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return len;
}
}  // namespace

bool isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = utf8SeqLen(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::size_t utf8SafePrefix(std::string_view s, std::size_t maxBytes) {
  if (maxBytes >= s.size()) return s.size();
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  // Step back over at most three continuation bytes to the lead byte of the sequence the limit
  // falls in; if that sequence does not fit whole, the prefix ends before it.
  std::size_t cut = maxBytes;
  int steps = 0;
  while (cut > 0 && steps < 3 && (byte(cut) & 0xC0) == 0x80) {
    --cut;
    ++steps;
  }
  // The byte at the limit starts a character, so the limit is already a boundary.
  if (cut == maxBytes) return maxBytes;
  std::uint8_t lead = byte(cut);
  std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // Stray continuation bytes (invalid text) have no sequence to keep whole.
  if (need == 1) return maxBytes;
  // For 61 E2 82 AC and a limit of 3, cut goes back to 1; 1 + 3 exceeds 3, so the prefix is 1
  // byte.
  return cut + need > maxBytes ? cut : maxBytes;
}

std::string utf8Sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = utf8SeqLen(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Moves on by one byte, so a broken sequence may give several marks: a lone E2 82 becomes
      // two, and the text can grow.
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

namespace {
CalendarFields fromTm(const std::tm& t) {
  CalendarFields f;
  f.year = t.tm_year + 1900;
  f.month = t.tm_mon + 1;
  f.day = t.tm_mday;
  f.hour = t.tm_hour;
  f.minute = t.tm_min;
  f.second = t.tm_sec;
  f.weekday = t.tm_wday;
  f.yearDay = t.tm_yday + 1;
  return f;
}
}  // namespace

CalendarFields localFields(double epochSeconds) {
  // Floor, not truncation, keeps times before 1970 in the right second: -0.5 belongs to second -1.
  std::time_t t = static_cast<std::time_t>(std::floor(epochSeconds));
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return {};
  return fromTm(tm);
}

CalendarFields utcFields(double epochSeconds) {
  std::time_t t = static_cast<std::time_t>(std::floor(epochSeconds));
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return {};
  return fromTm(tm);
}

double utcEpoch(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // timegm reads the fields as UTC whatever the machine's zone, and carries values out of range:
  // month 13 becomes January of the next year.
  return static_cast<double>(timegm(&tm));
}

std::FILE* openPrivateFile(const std::string& path) {
  // The mode given here applies only to a file being created, hence the check below. O_NOFOLLOW
  // makes the open fail when the last part of the path is a symbolic link.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || ((st.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  // On success the stream owns the descriptor and fclose closes it; on failure it is still ours to
  // close.
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace engine
