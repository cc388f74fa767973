/*
 * Checks how key and value pairs become a form body, and how text is encoded and decoded byte by
 * byte. The table drives formBody: a pair adds "&", the key, "=" and the encoded value, so a body
 * with pairs starts with "&". The other tests call the encoders and the decoder directly, and the
 * last one feeds base64 text into formBody.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/network.hpp"
#include "engine/util.hpp"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct BodyCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the table and hold no
  // blanks or punctuation.
  std::string name;
  Pairs pairs;
  std::string body;
};

class FormBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(FormBodyTest, BuildsTheBody) { EXPECT_EQ(engine::formBody(GetParam().pairs), GetParam().body); }

INSTANTIATE_TEST_SUITE_P(
    Values, FormBodyTest,
    ::testing::Values(BodyCase{"plain", {{"id", "12345"}, {"tipo_id", "C"}}, "&id=12345&tipo_id=C"},
                      BodyCase{"keysInGivenOrder",
                               {{"Dato0", "2"}, {"Dato1", "1"}, {"Dato2", "abc"}},
                               "&Dato0=2&Dato1=1&Dato2=abc"},
                      BodyCase{"ampersandAndEquals", {{"Dato1", "a&b=c"}}, "&Dato1=a%26b%3Dc"},
                      BodyCase{"blanksAndPlus", {{"string1", "uno dos+tres"}}, "&string1=uno+dos%2Btres"},
                      BodyCase{"accents",
                               {{"nombre",
                                 "Jos\xC3\xA9 Pe\xC3\xB1"
                                 "a"}},
                               "&nombre=Jos%C3%A9+Pe%C3%B1a"},
                      BodyCase{"emptyValue", {{"Dato0", "7"}, {"Dato1", ""}}, "&Dato0=7&Dato1="},
                      BodyCase{
                          "markupAndSlashes", {{"string1", "<a>1/2</a>"}}, "&string1=%3Ca%3E1%2F2%3C%2Fa%3E"},
                      BodyCase{"base64Padding", {{"Dato1", "Mw=="}}, "&Dato1=Mw%3D%3D"},
                      BodyCase{"formSafeMarks", {{"k", "a-b_c.d*e~f"}}, "&k=a-b_c.d*e%7Ef"},
                      BodyCase{"keyWrittenAsGiven", {{"codUser", "9"}}, "&codUser=9"},
                      BodyCase{"noPairs", {}, ""}),
    [](const auto& info) { return info.param.name; });

TEST(FormEncoding, DecodeUndoesEncodeForEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string encoded = engine::formEncode(all);
  EXPECT_EQ(engine::formDecode(encoded), all);
  // Nothing that means something in a form body survives unescaped; "+" only stands for blanks.
  EXPECT_EQ(encoded.find_first_of("&= \n\r"), std::string::npos);
  // Of the 256 bytes only the blank (0x20) turns into "+"; a literal plus (0x2B) goes out as %2B,
  // so the decoder can tell them apart.
  EXPECT_EQ(std::count(encoded.begin(), encoded.end(), '+'), 1);
}

TEST(FormEncoding, DecodeReadsBlanksAndLeavesStrayPercent) {
  EXPECT_EQ(engine::formDecode("a+b%20c"), "a b c");
  // An escape needs two hex digits, in either case; otherwise the characters pass through
  // unchanged.
  EXPECT_EQ(engine::formDecode("100%"), "100%");
  EXPECT_EQ(engine::formDecode("%4"), "%4");
  EXPECT_EQ(engine::formDecode("%zz"), "%zz");
  EXPECT_EQ(engine::formDecode("%c3%b1"), "\xC3\xB1");
}

TEST(FormEncoding, UrlEncodeWritesBlanksAsPercent) {
  // formEncode differs here: it gives "+" for the blank and %7E for the tilde.
  EXPECT_EQ(engine::urlEncode("a b&c/~"), "a%20b%26c%2F~");
  EXPECT_EQ(engine::urlEncode("\xC3\xB1"), "%C3%B1");
}

TEST(FormEncoding, VersionNumberGoesOutAsBase64ThenEncoded) {
  // The byte 0x33 splits into the six-bit values 12 and 48, "M" and "w", padded with "=="; each
  // "=" then becomes %3D.
  EXPECT_EQ(engine::formBody({{"Dato0", "16"}, {"Dato1", engine::base64Encode("3")}}),
            "&Dato0=16&Dato1=Mw%3D%3D");
}

}  // namespace
