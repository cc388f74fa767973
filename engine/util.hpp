#pragma once

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using json = nlohmann::json;

// The non-throwing parse: a value that is_discarded() when the text is not JSON.
json parseJson(std::string_view text);
// Readers that never throw: the default when the key is absent or of another type.
std::string jsonString(const json& obj, const char* key, std::string fallback = {});
std::optional<std::string> jsonStringOpt(const json& obj, const char* key);
// A text, or a number written as text (backends mix the two).
std::optional<std::string> jsonText(const json& obj, const char* key);
// The same, empty where the field is absent or neither text nor a number.
std::string jsonField(const json& obj, const char* key);
// The first record of a stored list, or an empty object when there is none.
json firstObject(const json& list);

std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

// UTF-8 helpers. Byte lengths are std::string::size().
bool isValidUtf8(std::string_view s);
// Largest prefix length <= maxBytes that does not cut a UTF-8 sequence.
std::size_t utf8SafePrefix(std::string_view s, std::size_t maxBytes);
// Replace invalid sequences with U+FFFD so the text can be drawn.
std::string utf8Sanitize(std::string_view s);

// Opens `path` for writing from empty, readable and writable by its owner only: a new file is
// created so, and one left with a looser mode is narrowed before anything is written. What the
// app keeps in its documents folder (the member's photo, downloaded pictures) is personal, like
// the local store. nullptr when the file cannot be opened.
std::FILE* openPrivateFile(const std::string& path);

// Calendar fields of an epoch time, local (the machine's time zone) or UTC.
struct CalendarFields {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int weekday = 4;  // 0 Sunday
  int yearDay = 1;
};
CalendarFields localFields(double epochSeconds);
CalendarFields utcFields(double epochSeconds);
// UTC epoch seconds of a UTC calendar time.
double utcEpoch(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace engine
