// The tag-wrapped reply's unwrapping, the converter reply reader and the amount grouping: pure
// functions, tested on the byte boundaries where they change their mind; and the round trip from
// the script's reply to the converter, on each pair of replies that ends it differently. The money
// texts and the movements reader are also held to a plain character-by-character formatter, so a
// faster one cannot change what a member reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datos/json_ligero.hpp"
#include "datos/replies.hpp"
#include "products/montos.hpp"
#include "products/pantalla.hpp"
#include "products/tag_reply.hpp"
#include "products/v_aportes.hpp"
#include "tests/support/network_reply.hpp"

namespace {

using velmora::tag_reply::convertirDato;

// One unwrapping case: the raw reply goes in, and xml is the exact text expected back. nullopt
// stands for a reply that does not hold the upper-case tag word twice, which is a different
// outcome from a document with an empty root.
struct Unwrap {
  const char* name;
  std::string reply;
  std::optional<std::string> xml;
};

// GoogleTest finds this overload by argument type, so a failing case prints its short name instead
// of the whole struct.
void PrintTo(const Unwrap& u, std::ostream* os) { *os << u.name; }

// The content between the two tag words, framed as a reply frames it.
std::string wrapped(const std::string& content) { return "&lt;KAVRO" + content + "KAVRO&gt;"; }

class Unwrapping : public ::testing::TestWithParam<Unwrap> {};

TEST_P(Unwrapping, GivesTheRootWithItsBracketsRestored) {
  // Compares optionals, so an empty string returned where nullopt is due would also fail.
  EXPECT_EQ(convertirDato(GetParam().reply), GetParam().xml);
}

// The expected texts follow one scheme. The first eight bytes after the opening tag word, normally
// "&gt;&lt;", are dropped and the frame "<KAVRO><" and "</KAVRO>" is put around what remains. In
// one_child that leaves "a&gt;1&lt;/a&gt;&lt;/": three entities are replaced, while the last
// "&lt;" ends at the second-last byte and is dropped with the "/" after it, giving "a>1</a>". A
// root without children has nothing left after the eight bytes, hence the lone "<" in its result.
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
  // Covers nothing at all, valid JSON of the wrong kind (array, string), a truncated object,
  // markup, and a byte that is not valid UTF-8. None of them may throw or give a partial result.
  for (const char* bad : {"", "[1,2]", "\"text\"", "{\"generaRecibo\":", "<html/>", "{\"a\":\"\xff\"}"}) {
    const auto doc = leerConversor(bad);
    // The result must still be an object, not merely lack members, so that callers can look up
    // elements in it without checking first whether the reading worked.
    EXPECT_TRUE(doc.objeto() && doc.miembros.empty()) << bad;
  }
  const auto doc = leerConversor(R"({"generaRecibo":{"codbarras":"4157","valor":{}}})");
  EXPECT_EQ(velmora::tag_reply::campo(doc, "generaRecibo", "codbarras"), "4157");
  EXPECT_EQ(velmora::tag_reply::campo(doc, "generaRecibo", "valor"), "")
      << "an empty element reads as empty text";
  // Here neither the element nor its field exists. The lookup gives the same empty text as for an
  // empty element, so a caller cannot tell the two apart by the result.
  EXPECT_EQ(velmora::tag_reply::campo(doc, "deudaTotal", "Resultado"), "");
}

// The round trip from the script's reply to the converter: which of the three ends each pair of
// replies reaches, and what goes to the converter.
struct Trip {
  // Also the suffix of the generated test name, so it must be unique within the suite and made of
  // letters, digits and underscores.
  const char* name;
  engine::NetworkEvent script;
  std::optional<engine::NetworkEvent> converter;  // none: nothing may be posted
  // The single entry expected in the log of ends. Its prefix tells which callback ran: "fallo: "
  // for a failure, "sin documento" for a reply without a document, "convertido: " for the
  // converter's text.
  std::string end;
};

void PrintTo(const Trip& t, std::ostream* os) { *os << t.name; }

using velmoratest::reply;

class RoundTrip : public ::testing::TestWithParam<Trip> {};

TEST_P(RoundTrip, ReachesExactlyOneEnd) {
  namespace tr = velmora::tag_reply;
  // Every callback appends here instead of setting a flag, so a second end, or a wrong one before
  // the right one, stays visible.
  std::vector<std::string> ends;
  std::vector<std::pair<std::string, tr::Formulario>> posted;
  // Keeps the completion handed over with the post. The test calls it later by hand, which
  // separates what happens before the converter answers from what happens after.
  tr::Respuesta pending;
  // The label given with the callbacks names the first request in its failure text: "the receipt
  // request" becomes "the receipt request failed". A failure of the second step names the
  // converter instead, so the two cannot be confused.
  tr::conversion(
      GetParam().script, "http://base/",
      [&](const std::string& url, const tr::Formulario& form, tr::Respuesta done) {
        posted.emplace_back(url, form);
        pending = std::move(done);
      },
      {"the receipt request", [&](const char* why) { ends.push_back(std::string("fallo: ") + why); },
       [&] { ends.push_back("sin documento"); },
       [&](const std::string& r) { ends.push_back("convertido: " + r); }});
  // Without a converter reply the trip must end at the script's reply, so a post would already be
  // an error, whatever end is logged.
  if (!GetParam().converter) {
    EXPECT_TRUE(posted.empty());
  } else {
    // Fatal on purpose: the lines below index posted[0] and call the stored completion, and both
    // exist only if exactly one post was made.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, "http://base/conversor.php");
    // The form carries the unwrapped document under its one field, not the raw reply with its
    // entities.
    EXPECT_EQ(posted[0].second, (tr::Formulario{{"string1", "<KAVRO><a>1</a></KAVRO>"}}));
    EXPECT_TRUE(ends.empty()) << "nothing ends before the converter answers";
    pending(*GetParam().converter);
  }
  // Compares the whole log, so no end, two ends or the wrong text all fail here.
  EXPECT_EQ(ends, std::vector<std::string>{GetParam().end});
}

const std::string kDocumento = "&lt;KAVRO&gt;&lt;a&gt;1&lt;/a&gt;&lt;/KAVRO&gt;";

// The status counts before the content: a 500 reply fails even though its body holds a good
// document, and a 404 from the converter fails although its body is valid JSON. An empty body with
// a good status still counts as converted; deciding what empty text means is left to whoever reads
// it.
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
  // How many records the reply claims to have, which may differ from how many the element really
  // holds.
  std::size_t count;
  std::vector<std::string> ids;
};

class ConverterRecords : public ::testing::TestWithParam<Count> {};

TEST_P(ConverterRecords, FollowTheReplysOwnCount) {
  // The three shapes an element can take: a lone object for one record, an array for several, and
  // plain text, which holds no record.
  const auto doc = velmora::tag_reply::leerConversor(
      R"({"uno":{"Id":"a"},"varios":[{"Id":"a"},{"Id":"b"},{"Id":"c"}],"texto":"x"})");
  std::vector<std::string> ids;
  for (const auto& r : velmora::tag_reply::registros(doc, GetParam().element, GetParam().count)) {
    ids.push_back(r->campo("Id"));
  }
  EXPECT_EQ(ids, GetParam().ids);
}

// The count is an upper limit, not a promise. Two of the three in "varios" gives a and b, five
// gives only the three there are, and zero gives none. A lone object is one record even when the
// count says 3. Text and a missing element give an empty list rather than an error.
INSTANTIATE_TEST_SUITE_P(OneOrMany, ConverterRecords,
                         ::testing::Values(Count{"uno", 1, {"a"}}, Count{"uno", 3, {"a"}},
                                           Count{"varios", 2, {"a", "b"}},
                                           Count{"varios", 5, {"a", "b", "c"}}, Count{"varios", 0, {}},
                                           Count{"texto", 1, {}}, Count{"falta", 1, {}}));

// The tail is cut by length, not by looking for a separator, so "1250000,00" and "-1.00" both lose
// exactly three bytes. A text of three bytes becomes empty, and a shorter one must not make the
// length wrap below zero.
TEST(ConverterReply, ResultadoLosesItsThreeByteTail) {
  using velmora::tag_reply::sinCola;
  EXPECT_EQ(sinCola("1250000,00"), "1250000");
  EXPECT_EQ(sinCola("-1.00"), "-1");
  EXPECT_EQ(sinCola("abc"), "");
  EXPECT_EQ(sinCola(""), "");
}

// The pair is the input and its grouped form without the currency sign.
class Grouping : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(Grouping, CountsGroupsFromTheRight) {
  EXPECT_EQ(velmora::montos::agrupar(GetParam().first), GetParam().second);
  // The "$" goes before everything, the minus included: "-1234" gives "$-1.234".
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
  // The ways a value can be absent, beside a present one: an empty object, a null and, with "z"
  // below, a name that is not in the record. "d" is a JSON number where "a" is text.
  const auto record = nlohmann::json::parse(R"({"a":"85000","b":{},"c":null,"d":98000})");
  EXPECT_EQ(velmora::montos::dineroDe(velmora::montos::valor(record, "a")), "$85.000");
  EXPECT_EQ(velmora::montos::dineroDe(velmora::montos::valor(record, "b")), "$0") << "empty element";
  EXPECT_EQ(velmora::montos::dineroDe(velmora::montos::valor(record, "c")), "$0");
  EXPECT_EQ(velmora::montos::dineroDe(velmora::montos::valor(record, "z")), "$0");
  EXPECT_EQ(velmora::montos::dineroDe(velmora::montos::valor(record, "d")), "$98.000")
      << "a number from the store";
}

// The plain formatter the money texts must match: one character at a time, a "." after every
// character with a positive multiple of three still to come.
std::string grouped(std::string_view text) {
  std::string out;
  // The sign is set aside before counting. Left in, "-123" would have three characters to come
  // after the minus and turn into "-.123". Only one minus is removed, so "--5" keeps its second as
  // an ordinary character.
  if (!text.empty() && text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  // Everything from the first "." or "," is dropped without rounding, so "1234567,89" becomes
  // "1.234.567". A text that is already grouped is cut too: "12.345.678" gives "12".
  if (const std::size_t cut = text.find_first_of(".,"); cut != std::string_view::npos)
    text = text.substr(0, cut);
  // Counts bytes and does not ask whether they are digits: "abcd" becomes "a.bcd", and an accented
  // letter in UTF-8 counts as two. The formatter under test has to agree on such texts as well.
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    const std::size_t left = text.size() - i - 1;
    // For "12345" three bytes are left after the "2", giving "12.345". The check for more than
    // zero keeps a "." from following the last byte.
    if (left > 0 && left % 3 == 0) out += '.';
  }
  return out;
}

std::string plainMoney(std::string_view text) { return "$" + grouped(text); }

// Starts from the text the module itself gives for a number. The comparison therefore covers the
// grouping and the shortcut for numbers, not whether that text is the right one.
std::string plainMoney(double number) { return plainMoney(velmora::montos::texto(number)); }

class MoneyText : public ::testing::TestWithParam<std::string> {};

TEST_P(MoneyText, MatchesThePlainFormatter) {
  EXPECT_EQ(velmora::montos::agrupar(GetParam()), grouped(GetParam()));
  EXPECT_EQ(velmora::montos::dinero(GetParam()), plainMoney(GetParam()));
}

// Beyond ordinary lengths on each side of a group, these include a bare sign, bare separators,
// digits too many for a 64-bit integer, exponents, letters and surrounding spaces. The formatter
// must treat them as text and never parse them.
INSTANTIATE_TEST_SUITE_P(EveryLength, MoneyText,
                         ::testing::Values("", "-", "--5", "0", "-0", "7", "12", "123", "1234", "12345",
                                           "123456", "1234567", "-1", "-12", "-123", "-1234", "-123456",
                                           "-1234567", "9223372036854775807", "-9223372036854775808",
                                           "12345678901234567890123", ".", ",", "-.5", "1.", "1234.5678",
                                           "1234567,89", "12.345.678", "1,2,3", "1e+20", "-1.5e-07", "abcd",
                                           "  1234", "1234  ", "$1234", "ñandú1234", "inf", "-nan"));

class MoneyOfANumber : public ::testing::TestWithParam<double> {};

TEST_P(MoneyOfANumber, MatchesThePlainFormatterOfItsText) {
  // Both sides are texts, so the NaN case can match; as doubles, NaN would not equal itself.
  EXPECT_EQ(velmora::montos::dineroDeNumero(GetParam()), plainMoney(GetParam()));
}

// Zero both ways, the small and large whole numbers on each side of a group, the largest whole
// number still written by its digits and the first one past it, fractions that round in binary,
// and what is no number at all.
INSTANTIATE_TEST_SUITE_P(
    EdgeValues, MoneyOfANumber,
    ::testing::Values(0.0, -0.0, 1.0, -1.0, 999.0, 1000.0, -999.0, -1000.0, 4250000.0, -4250000.0, 999999.0,
                      1000000.0, 8999999999999999.0, -8999999999999999.0, 9.0e15, -9.0e15, 1.0e20, -1.0e20,
                      0.5, -0.5, 1234.5, -1234.5, 0.1 + 0.2, 4165000.0000001, 1e-7, 1.7976931348623157e308,
                      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()));

// The movements as the reader read them with the plain formatter and the record's own reading of
// each field, to hold the reader's quicker field access to the same texts.
std::vector<velmora::MovimientoAporte> plainMovements(std::string_view reply) {
  const auto estado = velmora::json_ligero::leerEstado(reply, "<datoDTO>",
                                                       "WC_CONSULTAR_ESTADOCUENTAIISERVICEResult", "datoDTO");
  std::vector<velmora::MovimientoAporte> out;
  // Running balance carried from record to record as a number, apart from the text shown for it.
  double saldo = 0;
  for (std::size_t i = 0; i < estado.registros.size(); ++i) {
    const auto& r = estado.registros[i];
    velmora::MovimientoAporte m;
    m.concepto = r.campo("Concepto");
    // Ten characters keep the date and drop the time: "12/15/2026 00:00:00" becomes "12/15/2026".
    // Shorter dates stay whole.
    m.fecha = velmora::products::primeros(r.campo("Fecha"), 10);
    const auto valor = r.valor("Valor");
    m.valor = valor ? plainMoney(*valor) : "$0";
    // Only the first record shows its own Saldo, and its Valor is not applied to it. Later
    // records' Saldo is ignored and their balance worked out from the one before, so the order of
    // the records matters.
    if (i == 0) {
      const auto propio = r.valor("Saldo");
      m.saldo = propio ? plainMoney(*propio) : "$0";
      // A Saldo that is not a number, such as "n/a", is still shown as its text, but the running
      // balance starts from 0.
      saldo = propio ? velmora::replies::number(*propio).value_or(0) : 0;
    } else {
      const double v = valor ? velmora::replies::number(*valor).value_or(0) : 0;
      // The prefix of the concept decides the direction, with case taken into account: "Pago"
      // subtracts, "Cier" adds, and anything else leaves the balance alone. From 4250000, "Cierre
      // anual" with 120000 gives 4370000, and "Ajuste" with 15000 keeps it there. A negative Valor
      // under "Pago" raises the balance.
      if (m.concepto.starts_with("Pago")) {
        saldo -= v;
      } else if (m.concepto.starts_with("Cier")) {
        saldo += v;
      }
      m.saldo = plainMoney(saldo);
    }
    out.push_back(std::move(m));
  }
  return out;
}

struct MovementsReply {
  const char* name;
  // Must equal the number of objects in records, because the test writes that many XML tags and
  // the reader counts by them.
  int count;            // how many records
  std::string records;  // the JSON records, written as the core system may write them
};

void PrintTo(const MovementsReply& m, std::ostream* os) { *os << m.name; }

class MovementsText : public ::testing::TestWithParam<MovementsReply> {};

TEST_P(MovementsText, MatchesThePlainReading) {
  // One XML record per JSON one: the reader counts the records by their tags.
  const std::string& records = GetParam().records;
  // Builds both halves of a reply: the XML part, with empty records that serve only to be counted,
  // followed directly by the JSON part that holds the fields.
  std::string reply = "<WC_CONSULTAR_ESTADOCUENTAIISERVICEResult>";
  for (int i = 0; i < GetParam().count; ++i) reply += "<datoDTO></datoDTO>";
  reply +=
      R"(</WC_CONSULTAR_ESTADOCUENTAIISERVICEResult>{"WC_CONSULTAR_ESTADOCUENTAIISERVICEResult":{"datoDTO":[)" +
      records + "]}}";
  const auto read = velmora::v_aportes::leerMovimientos(reply);
  ASSERT_TRUE(read.leida);
  const auto plain = plainMovements(reply);
  // Without this check, two readings that both found no records would agree and the case would
  // pass without comparing anything.
  ASSERT_EQ(plain.size(), static_cast<std::size_t>(GetParam().count));
  // Fatal, since the loop indexes both lists by the same position.
  ASSERT_EQ(read.movimientos.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // Adds the record's position to any failure in the loop, as the four comparisons look alike
    // for each record.
    SCOPED_TRACE(i);
    EXPECT_EQ(read.movimientos[i].concepto, plain[i].concepto);
    EXPECT_EQ(read.movimientos[i].fecha, plain[i].fecha);
    EXPECT_EQ(read.movimientos[i].valor, plain[i].valor);
    EXPECT_EQ(read.movimientos[i].saldo, plain[i].saldo);
  }
}

// Each case aims at one way the field access could go wrong: plain texts, JSON numbers, absent
// values, texts that are no clean number, and repeated names. In the last, taking the first of
// each name gives a second balance of 100 - 5 = 95, while taking the last would give 200 + 7 =
// 207, so a mix-up shows in the balance too.
INSTANTIATE_TEST_SUITE_P(
    FieldKinds, MovementsText,
    ::testing::Values(
        MovementsReply{
            "TextsAsTheCoreSystemSends", 3,
            R"({"Fecha":"12/15/2026 00:00:00","Valor":"85000","Concepto":"Pago cuota","Saldo":"4250000"},)"
            R"({"Fecha":"12/16/2026 00:00:00","Valor":"120000","Concepto":"Cierre anual","Saldo":"1"},)"
            R"({"Fecha":"12/17/2026","Valor":"15000","Concepto":"Ajuste","Saldo":"1"})"},
        MovementsReply{"NumbersWholeFractionalAndWithExponents", 4,
                       R"({"Fecha":20261215,"Valor":85000.0,"Concepto":"Pago","Saldo":4250000.75},)"
                       R"({"Fecha":1.5,"Valor":1.5e3,"Concepto":"Pago","Saldo":0},)"
                       R"({"Fecha":-0,"Valor":-2500.25,"Concepto":"Pago","Saldo":0},)"
                       R"({"Fecha":1e400,"Valor":12345678901234567890,"Concepto":"Cierre","Saldo":0})"},
        MovementsReply{"EmptyElementsNullsAndMissingFields", 4,
                       R"({"Fecha":{},"Valor":{},"Concepto":"Pago","Saldo":[]},)"
                       R"({"Fecha":null,"Valor":null,"Concepto":null,"Saldo":null},)"
                       R"({"Concepto":"Pago"},)"
                       R"({"Valor":true,"Concepto":false,"Fecha":true})"},
        MovementsReply{
            "ABalanceThatIsNoNumberAndNegatives", 4,
            R"({"Fecha":"ñandú 15 de diciembre","Valor":"-1234,5","Concepto":"Pago","Saldo":"n/a"},)"
            R"({"Fecha":"áéíóúñÁÉÍÓÚ","Valor":"  500 ",)"
            R"("Concepto":"Pagos","Saldo":"1"},)"
            R"({"Fecha":"","Valor":"","Concepto":"","Saldo":""},)"
            R"({"Fecha":"12/15","Valor":"1.234.567","Concepto":"Cier","Saldo":"1"})"},
        MovementsReply{
            "RepeatedNamesTakeTheFirst", 2,
            R"({"Fecha":"a","Fecha":"b","Valor":"5","Valor":"7","Concepto":"Pago","Concepto":"Cier",)"
            R"("Saldo":"100","Saldo":"200"},)"
            R"({"Fecha":"c","Valor":"5","Valor":"7","Concepto":"Pago","Concepto":"Cier","Saldo":"9"})"}),
    [](const ::testing::TestParamInfo<MovementsReply>& info) { return std::string(info.param.name); });

}  // namespace
