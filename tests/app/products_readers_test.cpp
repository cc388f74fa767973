// The tag-wrapped reply's unwrapping, the converter reply reader and the amount grouping: pure
// functions, tested on the byte boundaries where they change their mind; and the round trip from
// the script's reply to the converter, on each pair of replies that ends it differently.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "products/montos.hpp"
#include "products/tag_reply.hpp"
#include "tests/support/network_reply.hpp"

namespace {

using velmora::tag_reply::convertirDato;

struct Unwrap {
  const char* name;
  std::string reply;
  std::optional<std::string> xml;
};

void PrintTo(const Unwrap& u, std::ostream* os) { *os << u.name; }

// The content between the two tag words, framed as a reply frames it.
std::string wrapped(const std::string& content) { return "&lt;KAVRO" + content + "KAVRO&gt;"; }

class Unwrapping : public ::testing::TestWithParam<Unwrap> {};

TEST_P(Unwrapping, GivesTheRootWithItsBracketsRestored) {
  EXPECT_EQ(convertirDato(GetParam().reply), GetParam().xml);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Unwrapping,
    ::testing::Values(
        Unwrap{"one_child", "&lt;KAVRO&gt;&lt;a&gt;1&lt;/a&gt;&lt;/KAVRO&gt;", "<KAVRO><a>1</a></KAVRO>"},
        Unwrap{"text_around_the_root",
               "<?xml version=\"1.0\"?><string>&lt;KAVRO&gt;&lt;a&gt;1&lt;/a&gt;&lt;/KAVRO&gt;</string>\n",
               "<KAVRO><a>1</a></KAVRO>"},
        Unwrap{"two_children",
               "&lt;KAVRO&gt;&lt;infoAsociado&gt;&lt;NumAportes&gt;1&lt;/NumAportes&gt;&lt;/infoAsociado&gt;"
               "&lt;infoAporte&gt;&lt;Id&gt;7&lt;/Id&gt;&lt;/infoAporte&gt;&lt;/KAVRO&gt;",
               "<KAVRO><infoAsociado><NumAportes>1</NumAportes></infoAsociado><infoAporte><Id>7</Id></"
               "infoAporte>"
               "</KAVRO>"},
        Unwrap{"other_entities_pass", wrapped("&gt;&lt;a&gt;x&amp;y&quot;&lt;/a&gt;&lt;/"),
               "<KAVRO><a>x&amp;y&quot;</a></KAVRO>"},
        // Content of 15 bytes: an entity whose last byte is the third-last is replaced ...
        Unwrap{"entity_ending_at_third_last_byte", wrapped("&gt;&lt;x&gt;ab"), "<KAVRO><x></KAVRO>"},
        // ... one byte later it is not, and nothing after the last replaced entity is kept.
        Unwrap{"entity_ending_at_second_last_byte", wrapped("&gt;&lt;x&gt;a"), "<KAVRO><</KAVRO>"},
        // An entity starting at the eighth byte is not looked at; one at the ninth is.
        Unwrap{"entity_at_eighth_byte", wrapped("1234567&gt;b&lt;//"), "<KAVRO><gt;b<</KAVRO>"},
        Unwrap{"entity_at_ninth_byte", wrapped("12345678&gt;zz"), "<KAVRO><></KAVRO>"},
        Unwrap{"first_eight_bytes_dropped_whatever_they_are", wrapped("XXXXXXXXab&gt;c&lt;/ab&gt;&lt;/"),
               "<KAVRO><ab>c</ab></KAVRO>"},
        Unwrap{"root_without_children", wrapped("&gt;&lt;/"), "<KAVRO><</KAVRO>"},
        Unwrap{"tag_word_in_lower_case", "&lt;kavro&gt;&lt;a&gt;1&lt;/a&gt;&lt;/kavro&gt;", std::nullopt},
        Unwrap{"tag_word_once", "&lt;KAVRO&gt;&lt;a&gt;1&lt;/a&gt;", std::nullopt},
        Unwrap{"empty_reply", "", std::nullopt},
        Unwrap{"error_page", "<html><body>Service Unavailable</body></html>", std::nullopt}),
    [](const ::testing::TestParamInfo<Unwrap>& info) { return std::string(info.param.name); });

TEST(ConverterReply, AnythingButAnObjectReadsAsNoElement) {
  using velmora::tag_reply::leerConversor;
  EXPECT_EQ(std::string("{}\n").size(), 3u);
  EXPECT_TRUE(leerConversor("{}\n").miembros.empty());
  for (const char* bad : {"", "[1,2]", "\"text\"", "{\"generaRecibo\":", "<html/>", "{\"a\":\"\xff\"}"}) {
    const auto doc = leerConversor(bad);
    EXPECT_TRUE(doc.objeto() && doc.miembros.empty()) << bad;
  }
  const auto doc = leerConversor(R"({"generaRecibo":{"codbarras":"4157","valor":{}}})");
  EXPECT_EQ(velmora::tag_reply::campo(doc, "generaRecibo", "codbarras"), "4157");
  EXPECT_EQ(velmora::tag_reply::campo(doc, "generaRecibo", "valor"), "")
      << "an empty element reads as empty text";
  EXPECT_EQ(velmora::tag_reply::campo(doc, "deudaTotal", "Resultado"), "");
}

// The round trip from the script's reply to the converter: which of the three ends each pair of
// replies reaches, and what goes to the converter.
struct Trip {
  const char* name;
  engine::NetworkEvent script;
  std::optional<engine::NetworkEvent> converter;  // none: nothing may be posted
  std::string end;
};

void PrintTo(const Trip& t, std::ostream* os) { *os << t.name; }

using velmoratest::reply;

class RoundTrip : public ::testing::TestWithParam<Trip> {};

TEST_P(RoundTrip, ReachesExactlyOneEnd) {
  namespace tr = velmora::tag_reply;
  std::vector<std::string> ends;
  std::vector<std::pair<std::string, tr::Formulario>> posted;
  tr::Respuesta pending;
  tr::conversion(
      GetParam().script, "http://base/",
      [&](const std::string& url, const tr::Formulario& form, tr::Respuesta done) {
        posted.emplace_back(url, form);
        pending = std::move(done);
      },
      {"the receipt request", [&](const char* why) { ends.push_back(std::string("fallo: ") + why); },
       [&] { ends.push_back("sin documento"); },
       [&](const std::string& r) { ends.push_back("convertido: " + r); }});
  if (!GetParam().converter) {
    EXPECT_TRUE(posted.empty());
  } else {
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, "http://base/conversor.php");
    EXPECT_EQ(posted[0].second, (tr::Formulario{{"string1", "<KAVRO><a>1</a></KAVRO>"}}));
    EXPECT_TRUE(ends.empty()) << "nothing ends before the converter answers";
    pending(*GetParam().converter);
  }
  EXPECT_EQ(ends, std::vector<std::string>{GetParam().end});
}

const std::string kDocumento = "&lt;KAVRO&gt;&lt;a&gt;1&lt;/a&gt;&lt;/KAVRO&gt;";

INSTANTIATE_TEST_SUITE_P(
    ScriptThenConverter, RoundTrip,
    ::testing::Values(
        Trip{"script_unreachable", reply("", 0, true), std::nullopt, "fallo: the receipt request failed"},
        Trip{"script_error_page_holding_a_document", reply(kDocumento, 500), std::nullopt,
             "fallo: the receipt request failed"},
        Trip{"script_without_document", reply("<html/>"), std::nullopt, "sin documento"},
        Trip{"converter_unreachable", reply(kDocumento), reply("", 0, true),
             "fallo: the converter request failed"},
        Trip{"converter_error_status", reply(kDocumento), reply("{\"a\":\"1\"}", 404),
             "fallo: the converter request failed"},
        Trip{"converter_answers", reply(kDocumento), reply("{\"a\":\"1\"}"), "convertido: {\"a\":\"1\"}"},
        Trip{"converter_answers_empty", reply(kDocumento), reply(""), "convertido: "}),
    [](const ::testing::TestParamInfo<Trip>& info) { return std::string(info.param.name); });

struct Count {
  const char* element;
  std::size_t count;
  std::vector<std::string> ids;
};

class ConverterRecords : public ::testing::TestWithParam<Count> {};

TEST_P(ConverterRecords, FollowTheReplysOwnCount) {
  const auto doc = velmora::tag_reply::leerConversor(
      R"({"uno":{"Id":"a"},"varios":[{"Id":"a"},{"Id":"b"},{"Id":"c"}],"texto":"x"})");
  std::vector<std::string> ids;
  for (const auto& r : velmora::tag_reply::registros(doc, GetParam().element, GetParam().count)) {
    ids.push_back(r->campo("Id"));
  }
  EXPECT_EQ(ids, GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(OneOrMany, ConverterRecords,
                         ::testing::Values(Count{"uno", 1, {"a"}}, Count{"uno", 3, {"a"}},
                                           Count{"varios", 2, {"a", "b"}},
                                           Count{"varios", 5, {"a", "b", "c"}}, Count{"varios", 0, {}},
                                           Count{"texto", 1, {}}, Count{"falta", 1, {}}));

TEST(ConverterReply, ResultadoLosesItsThreeByteTail) {
  using velmora::tag_reply::sinCola;
  EXPECT_EQ(sinCola("1250000,00"), "1250000");
  EXPECT_EQ(sinCola("-1.00"), "-1");
  EXPECT_EQ(sinCola("abc"), "");
  EXPECT_EQ(sinCola(""), "");
}

class Grouping : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(Grouping, CountsGroupsFromTheRight) {
  EXPECT_EQ(velmora::montos::agrupar(GetParam().first), GetParam().second);
  EXPECT_EQ(velmora::montos::dinero(GetParam().first), "$" + GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, Grouping,
    ::testing::Values(std::pair<std::string, std::string>{"", ""},
                      std::pair<std::string, std::string>{"0", "0"},
                      std::pair<std::string, std::string>{"5", "5"},
                      std::pair<std::string, std::string>{"123", "123"},
                      std::pair<std::string, std::string>{"1234", "1.234"},
                      std::pair<std::string, std::string>{"12345", "12.345"},
                      std::pair<std::string, std::string>{"150000", "150.000"},
                      std::pair<std::string, std::string>{"1234567", "1.234.567"},
                      std::pair<std::string, std::string>{"1000000", "1.000.000"},
                      // Not a whole non-negative number: the sign stays in front, decimals go.
                      std::pair<std::string, std::string>{"-1234", "-1.234"},
                      std::pair<std::string, std::string>{"-123", "-123"},
                      std::pair<std::string, std::string>{"1234.56", "1.234"},
                      std::pair<std::string, std::string>{"-9876543,5", "-9.876.543"}));

TEST(Money, MissingValueShowsZero) {
  EXPECT_EQ(velmora::montos::dineroDe(std::nullopt), "$0");
  const auto record = nlohmann::json::parse(R"({"a":"85000","b":{},"c":null,"d":98000})");
  EXPECT_EQ(velmora::montos::dineroDe(velmora::montos::valor(record, "a")), "$85.000");
  EXPECT_EQ(velmora::montos::dineroDe(velmora::montos::valor(record, "b")), "$0") << "empty element";
  EXPECT_EQ(velmora::montos::dineroDe(velmora::montos::valor(record, "c")), "$0");
  EXPECT_EQ(velmora::montos::dineroDe(velmora::montos::valor(record, "z")), "$0");
  EXPECT_EQ(velmora::montos::dineroDe(velmora::montos::valor(record, "d")), "$98.000")
      << "a number from the store";
}

}  // namespace
