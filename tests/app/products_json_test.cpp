// The small JSON reader of the product replies: what it accepts, how it decodes texts and what
// it refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "datos/json_ligero.hpp"

namespace {

using velmora::json_ligero::leer;

// Puts texts through leer and leerEstado and checks both the verdict and what was read. In the
// first table the expected text of "a" is also the verdict: no value means leer must refuse the
// text. Two further tests walk the tree that leer returns and the records that leerEstado takes
// from a reply of XML followed by JSON. There the number of tags in the XML limits how many JSON
// records are kept, and the last table repeats that count with the XML shifted by 0 to 39 bytes.
struct Doc {
  const char* name;
  std::string text;
  std::optional<std::string> a;  // the text of member "a"; nothing: the text is refused
};

void PrintTo(const Doc& d, std::ostream* os) { *os << d.name; }

class SmallJson : public ::testing::TestWithParam<Doc> {};

// The verdicts are compared first and a mismatch ends the test, so the expected text is
// dereferenced only when both sides hold a value.
TEST_P(SmallJson, ReadsOrRefuses) {
  const auto doc = leer(GetParam().text);
  ASSERT_EQ(doc.has_value(), GetParam().a.has_value());
  if (doc) {
    // campo gives an empty text for a member that is absent, null, an object or a list, so "" in
    // the table means accepted without a text, not refused.
    EXPECT_EQ(doc->campo("a"), *GetParam().a);
  }
}

// The depth limit is 64 levels: the object plus 63 lists passes, one list more is refused. Numbers
// with a whole value lose their fraction or exponent (12.0 gives "12", -1.5e3 gives "-1500"),
// while 12.50 and a 30-digit integer stay as written. Errors count even after "a" has been read,
// as with the bad escape in a later key. Each name becomes part of a test name, so it must be
// unique and without blanks.
INSTANTIATE_TEST_SUITE_P(
    Texts, SmallJson,
    ::testing::Values(Doc{"LoneLiteralBeforeBlanks", "false\n\n\n\n\n\n\n", ""},
                      Doc{"LoneNullBeforeBlanks", "null          ", ""},
                      Doc{"LoneLiteralCut", "tru\n\n\n\n\n\n\n", std::nullopt},
                      Doc{"Text", R"({"a":"x"})", "x"}, Doc{"BlanksAround", " \n{ \"a\" : \"x\" }\n", "x"},
                      Doc{"Escapes", R"({"a":"q\"b\\s\/n\n"})", "q\"b\\s/n\n"},
                      Doc{"AngleBracketsEscaped", R"({"a":"\u003cdatoDTO\u003e"})", "<datoDTO>"},
                      Doc{"Accents", "{\"a\":\"Créditos\"}", "Créditos"},
                      Doc{"EscapedAccent", R"({"a":"Cr\u00e9ditos"})", "Créditos"},
                      Doc{"SurrogatePair", R"({"a":"\ud83d\ude00"})", "\xF0\x9F\x98\x80"},
                      Doc{"Integer", R"({"a":12})", "12"}, Doc{"WholeFloat", R"({"a":12.0})", "12"},
                      Doc{"Fraction", R"({"a":-1.5e3})", "-1500"}, Doc{"Boolean", R"({"a":true})", "true"},
                      Doc{"EmptyElement", R"({"a":{}})", ""}, Doc{"Null", R"({"a":null})", ""},
                      Doc{"FirstOfTwo", R"({"a":"1","a":"2"})", "1"}, Doc{"Absent", R"({"b":"1"})", ""},
                      Doc{"LoneSurrogate", R"({"a":"\ud83d"})", std::nullopt},
                      Doc{"InvalidUtf8", "{\"a\":\"\xff\"}", std::nullopt},
                      Doc{"OverlongUtf8", "{\"a\":\"\xc0\xaf\"}", std::nullopt},
                      Doc{"ControlInText", "{\"a\":\"x\ny\"}", std::nullopt},
                      Doc{"CutShort", R"({"a":"x")", std::nullopt},
                      Doc{"TrailingBytes", R"({"a":"x"}x)", std::nullopt},
                      Doc{"TrailingComma", R"({"a":"x",})", std::nullopt},
                      Doc{"LeadingZero", R"({"a":01})", std::nullopt}, Doc{"Empty", "", std::nullopt},
                      Doc{"TooDeep", std::string(100, '[') + std::string(100, ']'), std::nullopt},
                      Doc{"DeepestTaken", "{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}", ""},
                      Doc{"OneLevelTooDeep", "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}",
                          std::nullopt},
                      Doc{"HugeIntegerKeptAsText", R"({"a":123456789012345678901234567890})",
                          "123456789012345678901234567890"},
                      Doc{"FractionKeptAsWritten", R"({"a":12.50})", "12.50"},
                      Doc{"ExponentWithoutDigits", R"({"a":1e})", std::nullopt},
                      Doc{"DoubleMinus", R"({"a":--1})", std::nullopt},
                      Doc{"LiteralRunsOn", R"({"a":truex})", std::nullopt},
                      Doc{"MissingComma", R"({"a":1 "b":2})", std::nullopt},
                      Doc{"TrailingCommaInList", R"({"a":[1,]})", std::nullopt},
                      Doc{"SecondDocument", R"({"a":"x"}{})", std::nullopt},
                      Doc{"BadEscapeInSkippedKey", R"({"a":"x","\q":1})", std::nullopt}),
    [](const ::testing::TestParamInfo<Doc>& info) { return std::string(info.param.name); });

TEST(SmallJson, MembersAndEntriesKeepTheirOrder) {
  const auto doc = leer(R"({"z":[{"i":"1"},{"i":"2"},"x"],"y":{"k":{}}})");
  ASSERT_TRUE(doc && doc->objeto());
  ASSERT_EQ(doc->miembros.size(), 2u);
  EXPECT_EQ(doc->miembros[0].clave, "z");
  const auto* z = doc->buscar("z");
  ASSERT_TRUE(z && z->lista());
  ASSERT_EQ(z->elementos.size(), 3u);
  EXPECT_EQ(z->elementos[1].campo("i"), "2");
  // The member y exists, but its k is {}, which valor treats as nothing, as an XML element without
  // content would be.
  EXPECT_FALSE(doc->buscar("y")->valor("k")) << "an empty element is no value";
}

TEST(SmallJson, StatementRecordsFollowTheTagCount) {
  using velmora::json_ligero::leerEstado;
  // Two <d> tags against three JSON entries: the third entry must be dropped.
  const std::string two = R"(<R><d>1</d><d>2</d></R>{"R":{"d":[{"n":"1"},{"n":"2"},{"n":"3"}]}})";
  auto e = leerEstado(two, "<d>", "R", "d");
  ASSERT_TRUE(e.leido);
  ASSERT_EQ(e.registros.size(), 2u);
  EXPECT_EQ(e.registros[1].campo("n"), "2");
  // ">{" inside the XML: the JSON part starts at the last one.
  e = leerEstado(R"(<R><d>a>{b</d></R>{"R":{"d":{"n":"1"}}})", "<d>", "R", "d");
  // Starting at the first ">{" would hand "{b</d>..." to the JSON reader and lose the record.
  ASSERT_EQ(e.registros.size(), 1u);
  e = leerEstado(R"(<R/>{"R":{}})", "<d>", "R", "d");
  // leido separates a statement without records from a reply that is no statement; both have an
  // empty record list.
  EXPECT_TRUE(e.leido);
  EXPECT_TRUE(e.registros.empty());
  // Neither reply is a statement: one has no JSON part, the other has JSON without the expected
  // member "R".
  EXPECT_FALSE(leerEstado("<R><d>1</d></R>", "<d>", "R", "d").leido);
  EXPECT_FALSE(leerEstado(R"(<R><d>1</d></R>{"Other":{}})", "<d>", "R", "d").leido);
}

// The record count comes from the tags in the whole reply, found however they fall in it: at the
// start or the end, far apart or packed together, across any alignment of the text.
struct TagCountCase {
  const char* name;
  std::string tag;
  std::string xml;  // the XML part (the JSON part follows with five records)
  // Must not exceed five, since the JSON part of the test offers no more entries than that.
  std::size_t records;
};

void PrintTo(const TagCountCase& c, std::ostream* os) { *os << c.name; }

class TagCount : public ::testing::TestWithParam<TagCountCase> {};

TEST_P(TagCount, RecordsFollowTheTagsAtEveryOffset) {
  const TagCountCase& c = GetParam();
  const std::string json = R"({"R":{"d":[{"n":"1"},{"n":"2"},{"n":"3"},{"n":"4"},{"n":"5"}]}})";
  // Shifting the XML one byte at a time moves each tag across block boundaries, where a search
  // that compares several bytes at once could miss it or count it twice.
  for (std::size_t pad = 0; pad < 40; ++pad) {
    const std::string reply = "<R>" + std::string(pad, 'x') + c.xml + "</R>" + json;
    const auto e = velmora::json_ligero::leerEstado(reply, c.tag, "R", "d");
    ASSERT_TRUE(e.leido) << pad;
    EXPECT_EQ(e.registros.size(), c.records) << "offset " << pad;
  }
}

// The near misses differ from the tag in the first, a middle or the last bytes, so comparing part
// of a tag is not enough. For "aXaXa-aXaaXa" the search continues after each found tag: one in the
// first half and two in the second give 3.
INSTANTIATE_TEST_SUITE_P(
    SmallJson, TagCount,
    ::testing::Values(TagCountCase{"None", "<datoDTO>", "<dato><datoDT><datoDTOx>", 0},
                      TagCountCase{"TwoPacked", "<datoDTO>", "<datoDTO><datoDTO>", 2},
                      TagCountCase{"ThreeApart", "<datoDTO>",
                                   "<datoDTO>" + std::string(17, 'y') + "<datoDTO>" + std::string(33, 'z') +
                                       "<datoDTO>",
                                   3},
                      TagCountCase{"NearMisses", "<datoDTO>", "<datoDTX><xatoDTO><datoDTO <datoDTO>", 1},
                      // Found tags do not overlap: "aXaXa" holds one "aXa", "aXaaXa" two.
                      TagCountCase{"SelfOverlapping", "aXa", "aXaXa-aXaaXa", 3},
                      TagCountCase{"OneByteTag", "@", "@@-@", 3}),
    [](const ::testing::TestParamInfo<TagCountCase>& info) { return std::string(info.param.name); });

}  // namespace
