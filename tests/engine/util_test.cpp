/*
 * Checks text, JSON and calendar helpers by comparing their results with literal values. The
 * base64, UTF-8 validity and prefix tests run from tables, where each row becomes a test of its
 * own, so a new case is a new row. The JSON tests parse a literal and read it through the helpers,
 * which have to give a fallback or an empty value where a type does not fit. The calendar tests
 * turn epoch seconds into fields and back; one of them changes the process's TZ variable for a
 * moment and puts it back.
 */
#include "engine/util.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using engine::json;

struct Base64Case {
  std::string plain;
  std::string encoded;
};

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, EncodesAndDecodesBack) {
  const auto& c = GetParam();
  EXPECT_EQ(engine::base64Encode(c.plain), c.encoded);
  auto back = engine::base64Decode(c.encoded);
  // An assertion, not an expectation: the test has to stop here, because the next line
  // dereferences the optional.
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, c.plain);
}

// The row built with an explicit length of 4 holds a zero byte, where a plain literal would end.
// The last two rows reach the / and + of the alphabet: the bytes FB FF split into the six-bit
// values 62, 63 and 60, written "+/8" and one pad.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Test,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"3", "Mw=="},
                                           Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                                           Base64Case{"foo", "Zm9v"}, Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "Zm9vYmE="}, Base64Case{"foobar", "Zm9vYmFy"},
                                           Base64Case{std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="},
                                           Base64Case{"\xfb\xff", "+/8="}));

TEST(Base64, RejectsMalformedText) {
  // In turn: a length that is not a multiple of four, one character (six bits, less than a byte)
  // before the pads, more text after the padding, a character outside the alphabet, a pad before a
  // letter, and a lone character.
  for (const char* bad : {"Mw=", "M===", "Mw==Mw==", "Zm9v!A==", "Zm=v", "Z"}) {
    EXPECT_FALSE(engine::base64Decode(bad).has_value()) << bad;
  }
}

struct Utf8Case {
  std::string name;
  std::string bytes;
  bool valid;
};

class Utf8ValidityTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ValidityTest, Validates) {
  const auto& c = GetParam();
  EXPECT_EQ(engine::isValidUtf8(c.bytes), c.valid);
  // Sanitizing leaves valid text alone and always gives valid text.
  std::string clean = engine::utf8Sanitize(c.bytes);
  EXPECT_TRUE(engine::isValidUtf8(clean));
  if (c.valid) {
    EXPECT_EQ(clean, c.bytes);
  }
}

// The overlong rows spell a slash in more bytes than it needs: C0 AF would decode to 2F. ED A0 80
// would be the surrogate D800, and F4 90 80 80 would be 110000, one past the highest code point,
// 10FFFF. The name field becomes part of the test's name, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8ValidityTest,
    ::testing::Values(
        Utf8Case{"ascii", "hola", true}, Utf8Case{"accents", "Se\xC3\xB1or Jos\xC3\xA9", true},
        Utf8Case{"euro", "\xE2\x82\xAC", true}, Utf8Case{"emoji", "\xF0\x9F\x98\x80", true},
        Utf8Case{"maxCodePoint", "\xF4\x8F\xBF\xBF", true}, Utf8Case{"latin1", "Jos\xE9", false},
        Utf8Case{"cutTwoByte", "a\xC3", false}, Utf8Case{"cutFourByte", "\xF0\x9F\x98", false},
        Utf8Case{"strayContinuation", "\x80", false}, Utf8Case{"overlongSlash", "\xC0\xAF", false},
        Utf8Case{"overlongThree", "\xE0\x80\xAF", false}, Utf8Case{"surrogate", "\xED\xA0\x80", false},
        Utf8Case{"pastMax", "\xF4\x90\x80\x80", false}),
    [](const auto& info) { return info.param.name; });

TEST(Utf8, SanitizeReplacesEachBadByte) {
  // E9 announces a three-byte sequence that "!" does not continue. Just E9 turns into EF BF BD,
  // the replacement character, and "!" is kept.
  EXPECT_EQ(engine::utf8Sanitize("Jos\xE9!"), "Jos\xEF\xBF\xBD!");
  EXPECT_EQ(engine::utf8Sanitize("\xC3"), "\xEF\xBF\xBD");
}

struct PrefixCase {
  std::string text;
  std::size_t maxBytes;
  std::size_t expected;
};

class Utf8PrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(Utf8PrefixTest, NeverCutsASequence) {
  const auto& c = GetParam();
  std::size_t n = engine::utf8SafePrefix(c.text, c.maxBytes);
  EXPECT_EQ(n, c.expected);
  EXPECT_LE(n, c.maxBytes);
  // A prefix of text that was already broken may well be broken too, so validity is asked only of
  // valid input.
  if (engine::isValidUtf8(c.text)) {
    EXPECT_TRUE(engine::isValidUtf8(c.text.substr(0, n)));
  }
}

// "añ€😀" is 1 + 2 + 3 + 4 bytes: every limit from 0 to 10 falls on or inside a sequence.
const std::string kMixed = "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80";
// With a limit of 5, "a" and "ñ" take 3 bytes and the euro sign would end at 6, so the answer is
// 3. A limit past the end gives the text's own length.
INSTANTIATE_TEST_SUITE_P(Boundaries, Utf8PrefixTest,
                         ::testing::Values(PrefixCase{kMixed, 0, 0}, PrefixCase{kMixed, 1, 1},
                                           PrefixCase{kMixed, 2, 1}, PrefixCase{kMixed, 3, 3},
                                           PrefixCase{kMixed, 4, 3}, PrefixCase{kMixed, 5, 3},
                                           PrefixCase{kMixed, 6, 6}, PrefixCase{kMixed, 7, 6},
                                           PrefixCase{kMixed, 9, 6}, PrefixCase{kMixed, 10, 10},
                                           PrefixCase{kMixed, 50, 10}, PrefixCase{"abc", 2, 2},
                                           PrefixCase{"", 3, 0}));

TEST(Json, ParseNeverThrows) {
  EXPECT_TRUE(engine::parseJson("{not json").is_discarded());
  EXPECT_TRUE(engine::parseJson("").is_discarded());
  auto v = engine::parseJson(R"({"flag":true,"url":"x"})");
  ASSERT_TRUE(v.is_object());
  EXPECT_EQ(engine::jsonString(v, "url"), "x");
}

TEST(Json, ReadersFallBackOnWrongTypes) {
  // The value of "big" is -(2^53 + 1), which a double cannot hold: a reader that went through one
  // would lose the last digit.
  const json v =
      engine::parseJson(R"({"s":"texto","n":12,"f":12.5,"w":3.0,"b":true,"z":null,"big":-9007199254740993})");
  EXPECT_EQ(engine::jsonString(v, "s"), "texto");
  EXPECT_EQ(engine::jsonString(v, "n", "fb"), "fb");
  EXPECT_EQ(engine::jsonString(v, "missing", "fb"), "fb");
  EXPECT_FALSE(engine::jsonStringOpt(v, "b").has_value());
  EXPECT_FALSE(engine::jsonStringOpt(v, "z").has_value());
  EXPECT_EQ(engine::jsonText(v, "s"), std::optional<std::string>("texto"));
  EXPECT_EQ(engine::jsonText(v, "n"), std::optional<std::string>("12"));
  EXPECT_EQ(engine::jsonText(v, "w"), std::optional<std::string>("3"));
  EXPECT_EQ(engine::jsonText(v, "f"), std::optional<std::string>("12.5"));
  EXPECT_EQ(engine::jsonText(v, "big"), std::optional<std::string>("-9007199254740993"));
  EXPECT_FALSE(engine::jsonText(v, "b").has_value());
  // Not an object at all: arrays, strings and discarded parses read as absent.
  for (const json& notObject : {engine::parseJson("[1,2]"), json("s"), engine::parseJson("{")}) {
    EXPECT_EQ(engine::jsonString(notObject, "s", "fb"), "fb");
    EXPECT_FALSE(engine::jsonText(notObject, "s").has_value());
  }
}

TEST(Json, FieldReadsEmptyWhereTextHasNothing) {
  const json v = engine::parseJson(R"({"s":"texto","n":12,"w":3.0,"b":true,"z":null,"o":{}})");
  EXPECT_EQ(engine::jsonField(v, "s"), "texto");
  EXPECT_EQ(engine::jsonField(v, "n"), "12");
  EXPECT_EQ(engine::jsonField(v, "w"), "3");
  for (const char* key : {"b", "z", "o", "missing"}) EXPECT_EQ(engine::jsonField(v, key), "") << key;
  EXPECT_EQ(engine::jsonField(json::array({v}), "s"), "");
}

TEST(Json, FirstObjectOfAStoredList) {
  const json record = {{"CODIGO", "7"}};
  EXPECT_EQ(engine::firstObject(json::array({record, {{"CODIGO", "8"}}})), record);
  // An empty list, a list led by a non-record, a lone record or a failed read all give an empty
  // record, so callers can read fields from it without checking.
  for (const json& none : {json::array(), json::array({1, record}), record, json(), json("x")}) {
    EXPECT_EQ(engine::firstObject(none), json::object()) << none.dump();
  }
}

TEST(Calendar, UtcFieldsAndBack) {
  // 2027-01-01 00:00:00 UTC was a Friday.
  auto f = engine::utcFields(1798761600.0);
  EXPECT_EQ(f.year, 2027);
  // Months and days of the year count from 1 here, unlike tm_mon and tm_yday in C.
  EXPECT_EQ(f.month, 1);
  EXPECT_EQ(f.day, 1);
  EXPECT_EQ(f.hour, 0);
  EXPECT_EQ(f.weekday, 5);
  EXPECT_EQ(f.yearDay, 1);
  EXPECT_DOUBLE_EQ(engine::utcEpoch(2027, 1, 1), 1798761600.0);
  // A leap day, with a time of day, survives the round trip.
  double t = engine::utcEpoch(2028, 2, 29, 23, 59, 58);
  auto g = engine::utcFields(t + 0.75);  // fractions of a second do not move the fields
  EXPECT_EQ(g.month, 2);
  EXPECT_EQ(g.day, 29);
  EXPECT_EQ(g.hour, 23);
  EXPECT_EQ(g.minute, 59);
  EXPECT_EQ(g.second, 58);
  // 31 days of January and 29 of February.
  EXPECT_EQ(g.yearDay, 60);
}

TEST(Calendar, LocalFieldsFollowTheTimeZone) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the text getenv pointed to; afterwards the old pointer is
  // only tested for null.
  std::string saved = old ? old : "";
  // Five hours behind UTC, written the POSIX way so no zone database is needed.
  setenv("TZ", "<-05>5", 1);
  tzset();
  auto f = engine::localFields(engine::utcEpoch(2027, 1, 1, 2, 30));
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  // 02:30 UTC less five hours is 21:30 of the day before, which also moves the month and the year.
  EXPECT_EQ(f.year, 2026);
  EXPECT_EQ(f.month, 12);
  EXPECT_EQ(f.day, 31);
  EXPECT_EQ(f.hour, 21);
  EXPECT_EQ(f.minute, 30);
}

}  // namespace
