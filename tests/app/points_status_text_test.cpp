/*
 * Checks how replies of the points service and stored balances are turned into values, without
 * opening a screen. The tables feed texts or network events to functions of velmora::points: the
 * leading digit, the summary by position, the saved balance, and the movements, which are split,
 * unescaped and, once converted to JSON, read into rows. Bad input is expected to give a defined
 * result, such as Fallo, N/A, zero or no rows. The last test checks what the log says about
 * failures.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Pantallas/respuesta_puntos.hpp"
#include "datos/local_store.hpp"
#include "engine/log.hpp"
#include "tests/support/network_reply.hpp"

namespace {

namespace points = velmora::points;
using nlohmann::json;
using points::Inscripcion;
using velmoratest::reply;

// ---- status digit, per operation ----

struct StatusCase {
  const char* name;
  engine::NetworkEvent ev;
  Inscripcion status;  // consultarMisPuntos
  bool enrolled;       // aceptarMisPuntos
  bool cancelled;      // cancelarMisPuntos
  bool redeemed;       // realizarTransaccion
};

class PointsStatusDigit : public ::testing::TestWithParam<StatusCase> {};

// One event goes through all four readers, because the same digit means something different to
// each operation.
TEST_P(PointsStatusDigit, EachOperationReadsItsOwnDigits) {
  const StatusCase& c = GetParam();
  EXPECT_EQ(points::estadoInscripcion(c.ev), c.status);
  EXPECT_EQ(points::inscripcionRegistrada(c.ev), c.enrolled);
  EXPECT_EQ(points::cancelacionRegistrada(c.ev), c.cancelled);
  EXPECT_EQ(points::redencionExitosa(c.ev), c.redeemed);
}

// Digit 2 is NoInscrito for the check and yet a success for the enrolment. Digit 5 is enough for a
// cancellation, but a redemption depends on the exact text, so a line feed at the end or one
// changed letter makes it fail. A network error or an error status overrules the digit, as the
// last three rows show with 3, 2 and 5.
INSTANTIATE_TEST_SUITE_P(
    Replies, PointsStatusDigit,
    ::testing::Values(
        StatusCase{"ActiveEnrolment", reply("3-Saldo Total Puntos: 350"), Inscripcion::Activa, false, false,
                   false},
        StatusCase{"NotEnrolled", reply("2-No existe inscripción"), Inscripcion::NoInscrito, true, false,
                   false},
        StatusCase{"EnrolmentRegistered", reply("1-Inscripción registrada"), Inscripcion::Fallo, true, false,
                   false},
        StatusCase{"Cancelled", reply("5-Inscripción cancelada"), Inscripcion::Fallo, false, true, false},
        StatusCase{"Redeemed", reply("5-Puntos utilizados correctamente"), Inscripcion::Fallo, false, true,
                   true},
        StatusCase{"RedeemedWithLineFeedIsNotTheSuccessText", reply("5-Puntos utilizados correctamente\n"),
                   Inscripcion::Fallo, false, true, false},
        StatusCase{"RedeemedOtherWording", reply("5-Puntos utilizados correctamentE"), Inscripcion::Fallo,
                   false, true, false},
        StatusCase{"Empty", reply(""), Inscripcion::Fallo, false, false, false},
        StatusCase{"NoDigit", reply("-3 Saldo"), Inscripcion::Fallo, false, false, false},
        StatusCase{"Latin1AfterTheDigit", reply("3-Pr\xf3ximos Puntos a Vencer: 5"), Inscripcion::Activa,
                   false, false, false},
        StatusCase{"NetworkError", reply("3", 0, true), Inscripcion::Fallo, false, false, false},
        StatusCase{"HttpErrorStatus", reply("2", 500), Inscripcion::Fallo, false, false, false},
        StatusCase{"RedemptionUnderErrorStatus", reply("5-Puntos utilizados correctamente", 404),
                   Inscripcion::Fallo, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- points summary ----

struct SummaryCase {
  const char* name;
  std::string text;
  // How many of the seven labels are looked for, counted from the first; it is also the length of
  // the result.
  int labels;
  json expected;
};

class PointsSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(PointsSummary, ValuesTakeTheirPositionsInTheOrderFound) {
  const SummaryCase& c = GetParam();
  EXPECT_EQ(points::resumenPuntos(c.text, c.labels), c.expected);
}

// Marks a label that was not found. A label that is there without a value gives the number 0
// instead, and the rows rely on that difference.
const json NA = "N/A";

// Positions do not depend on the order in the text: the balance is at 0, the date at 4, used
// points at 5, expired at 6. One character after the colon is skipped, so Puntos:350 gives 50, and
// a value ends at the next comma, so 1,200 gives 1. A repeated label takes a neighbour's place: 10
// and 20 fill positions 0 and 1, with the date still at 4. A Latin-1 letter does not match the
// UTF-8 label, and a stray byte in a value becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Texts, PointsSummary,
    ::testing::Values(
        SummaryCase{"SixLabelsSomeMissing",
                    "3-Saldo Total Puntos: 350,Próximos Puntos a Vencer: 0,Fecha Vencimiento: 12/31/2022", 6,
                    json::array({"350", NA, NA, "0", "12/31/2022", NA})},
        SummaryCase{"EmptyBalanceIsTheNumberZero", "Saldo Total Puntos: ,Total Puntos Utilizados: 40", 7,
                    json::array({0, NA, NA, NA, NA, "40", NA})},
        SummaryCase{"ValueIsCutAtAComma", "3-Saldo Total Puntos: 1,200", 5,
                    json::array({"1", NA, NA, NA, NA})},
        SummaryCase{"RepeatedLabelShiftsLaterValues",
                    "3-Saldo Total Puntos: 10,Saldo Total Puntos: 20,Fecha Vencimiento: 01/02/2027", 5,
                    json::array({"10", "20", NA, NA, "01/02/2027"})},
        SummaryCase{"NoLabel", "3-", 7, json::array({NA, NA, NA, NA, NA, NA, NA})},
        SummaryCase{"EmptyText", "", 5, json::array({NA, NA, NA, NA, NA})},
        SummaryCase{"CharacterAfterTheColonIsAlwaysSkipped", "Saldo Total Puntos:350", 5,
                    json::array({"50", NA, NA, NA, NA})},
        SummaryCase{"LabelEndingTheText", "3-Fecha Vencimiento:", 5, json::array({NA, NA, NA, NA, 0})},
        SummaryCase{"AllSevenInAnyOrder",
                    "3-Total Puntos Vencidos: 7,Fecha Vencimiento: 03/31/2027,Saldo Total Puntos: 1250,"
                    "Habito de Pago Mensual en Créditos: 300,Total Puntos Utilizados: 80,"
                    "Desembolso de Crédito Educativo y Consumo: 950,Próximos Puntos a Vencer: 120",
                    7, json::array({"1250", "950", "300", "120", "03/31/2027", "80", "7"})},
        SummaryCase{"LaterLabelsAreNotLookedFor", "Saldo Total Puntos: 5,Total Puntos Utilizados: 9", 5,
                    json::array({"5", NA, NA, NA, NA})},
        SummaryCase{"Latin1LabelIsNotFoundAndBadBytesAreReplaced",
                    "3-Saldo Total Puntos: 35\xf3,Pr\xf3ximos Puntos a Vencer: 9", 5,
                    json::array({"35\xef\xbf\xbd", NA, NA, NA, NA})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointsSummaryValue, PositionsReadAsShown) {
  const json datos = points::resumenPuntos("Saldo Total Puntos: ,Fecha Vencimiento: 12/31/2022", 7);
  EXPECT_EQ(points::valorResumen(datos, points::kSaldo), "0");
  EXPECT_EQ(points::valorResumen(datos, points::kFechaVencimiento), "12/31/2022");
  EXPECT_EQ(points::valorResumen(datos, points::kVencidos), "N/A");
  // The array has positions 0 to 6; an index past its end reads as N/A, as does the balance of an
  // empty array.
  EXPECT_EQ(points::valorResumen(datos, 8), "N/A");
  EXPECT_EQ(points::valorResumen(json::array(), points::kSaldo), "N/A");
}

// ---- the stored balance as a number ----

struct StoredCase {
  const char* name;
  std::optional<std::string> stored;  // none: never written
  double points;
};

class PointsStoredBalance : public ::testing::TestWithParam<StoredCase> {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-points-XXXXXX").string();
    // mkdtemp writes the chosen name over the XXXXXX in the string it is given, so it needs a
    // writable buffer. A fresh directory for each test lets NeverStored find a store with nothing
    // in it.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    store_.setDirectory(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
  velmora::LocalStore store_;
};

TEST_P(PointsStoredBalance, WhatIsNotANumberCountsAsZero) {
  const StoredCase& c = GetParam();
  // In the NeverStored row nothing is written, so the read must give back nullopt and not an empty
  // string.
  if (c.stored) store_.Insertar_Valores_Puntos(*c.stored);
  const auto back = store_.Ver_Datos_Puntos();
  // The store keeps the text as given, blanks included; turning it into a number is left to
  // saldoGuardado.
  EXPECT_EQ(back, c.stored);
  EXPECT_EQ(points::saldoGuardado(back), c.points);
}

INSTANTIATE_TEST_SUITE_P(Store, PointsStoredBalance,
                         ::testing::Values(StoredCase{"Whole", "500", 500}, StoredCase{"Negative", "-1", -1},
                                           StoredCase{"Blanks", " 499 ", 499},
                                           StoredCase{"Fraction", "12.5", 12.5},
                                           StoredCase{"Missing", "N/A", 0}, StoredCase{"Empty", "", 0},
                                           StoredCase{"Grouped", "1.200.000", 0},
                                           StoredCase{"Comma", "1,200", 0}, StoredCase{"Exponent", "1e3", 0},
                                           StoredCase{"Infinity", "inf", 0}, StoredCase{"Point", ".", 0},
                                           StoredCase{"NeverStored", std::nullopt, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- movements reply ----

struct SplitCase {
  const char* name;
  std::string reply;
  std::string summary;
  std::optional<std::string> xml;  // unescaped; none when the reply holds no movements XML
};

class PointsMovementsSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PointsMovementsSplit, SummaryBeforeTheFirstEscapedBracketXmlFromIt) {
  const SplitCase& c = GetParam();
  const auto parts = points::dividirMovimientos(c.reply);
  EXPECT_EQ(parts.resumen, c.summary);
  if (!c.xml) {
    EXPECT_TRUE(parts.xml.empty());
    return;
  }
  EXPECT_EQ(points::desescaparMovimientos(parts.xml), *c.xml);
}

// Only the two bracket entities are turned back; &amp;, &#225; and loose ampersands stay. The
// closing bracket replaces the last four characters without a look at them: &lt; alone comes out
// as a single >, and in &lt;a&gt;bc the bc is lost and a second > ends the text.
INSTANTIATE_TEST_SUITE_P(
    Replies, PointsMovementsSplit,
    ::testing::Values(
        SplitCase{"Brackets", "&lt;a&gt;5&lt;/a&gt;", "", "<a>5</a>"},
        SplitCase{"OtherEntitiesStay", "&lt;a&gt;x &amp; y &#225;&lt;/a&gt;", "", "<a>x &amp; y &#225;</a>"},
        SplitCase{"SummaryThenXml",
                  "3-Saldo Total Puntos: 350,Total Puntos Vencidos: 2&lt;r&gt;&lt;m&gt;1&lt;/m&gt;&lt;/r&gt;",
                  "3-Saldo Total Puntos: 350,Total Puntos Vencidos: 2", "<r><m>1</m></r>"},
        SplitCase{"NoEscapedBracket", "2-No cuentas con inscripción", "2-No cuentas con inscripción",
                  std::nullopt},
        SplitCase{"LoneAmpersands", "&lt;a&gt;&&l&g&lt;/a&gt;", "", "<a>&&l&g</a>"},
        SplitCase{"OnlyTheOpeningBracket", "&lt;", "", ">"},
        // The last four characters are always taken for the closing bracket.
        SplitCase{"TextAfterTheLastBracket", "&lt;a&gt;bc", "", "<a>>"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ConvertedCase {
  const char* name;
  std::string reply;
  // Tells a reply without movements from one that cannot be read, since neither has rows.
  bool readable;
  std::vector<std::vector<std::string>> rows;  // name, points, date
};

class PointsConvertedMovements : public ::testing::TestWithParam<ConvertedCase> {};

TEST_P(PointsConvertedMovements, OneValueOrListsCountedByTheirCodes) {
  const ConvertedCase& c = GetParam();
  const auto got = points::leerMovimientos(c.reply);
  EXPECT_EQ(got.legible, c.readable);
  std::vector<std::vector<std::string>> rows;
  for (const auto& m : got.filas) rows.push_back({m.nombre, m.saldo, m.fecha});
  EXPECT_EQ(rows, c.rows);
}

// The codes decide the number of rows: three codes with two names, a single Saldo and no dates
// still give three rows, with the 9 in the first and the gaps read as empty text. Numbers become
// text and null becomes empty. An array at the top level is not readable, even with a good object
// inside.
INSTANTIATE_TEST_SUITE_P(
    Replies, PointsConvertedMovements,
    ::testing::Values(
        ConvertedCase{"NoMovements", "{}\n", true, {}},
        ConvertedCase{
            "One",
            R"({"Codigo_Variable":"11","Nombre_Variable":"Pago puntual","Saldo":"150","Fecha":"01/02/2022"})",
            true,
            {{"Pago puntual", "150", "01/02/2022"}}},
        ConvertedCase{
            "Three",
            R"({"Codigo_Variable":["1","2","3"],"Nombre_Variable":["A","B","C"],"Saldo":["10","20","30"],)"
            R"("Fecha":["01/01/2027","02/01/2027","03/01/2027"]})",
            true,
            {{"A", "10", "01/01/2027"}, {"B", "20", "02/01/2027"}, {"C", "30", "03/01/2027"}}},
        ConvertedCase{
            "NumbersWhereTextsAreExpected",
            R"({"Codigo_Variable":[1,2],"Nombre_Variable":["A",7],"Saldo":[150,2.5],"Fecha":["x",null]})",
            true,
            {{"A", "150", "x"}, {"7", "2.5", ""}}},
        ConvertedCase{"ShorterListsReadEmpty",
                      R"({"Codigo_Variable":[1,2,3],"Nombre_Variable":["A","B"],"Saldo":"9","Fecha":[]})",
                      true,
                      {{"A", "9", ""}, {"B", "", ""}, {"", "", ""}}},
        ConvertedCase{"NotJson", "<html>Error</html>", false, {}},
        ConvertedCase{"ArrayNotObject", R"([{"Codigo_Variable":"1"}])", false, {}},
        ConvertedCase{"Empty", "", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointsDecodeLog, NamesThePositionAndLengthNeverTheReply) {
  std::vector<std::string> lines;
  engine::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
  const std::string secretish = R"({"Codigo_Variable": "12345-private", oops})";
  (void)points::leerMovimientos(secretish);
  points::registrarFallo("imagen productoSeleccion305", reply("<html>private page</html>", 404));
  points::registrarFallo("movimientos", reply("", 0, true));
  // Removed before the first ASSERT, which can leave the test early: the sink refers to the local
  // lines.
  engine::setLogSink(nullptr);
  ASSERT_EQ(lines.size(), 3u);
  // 37 characters come before the o of oops, where the text stops being JSON; the whole reply has
  // 42.
  EXPECT_NE(lines[0].find("offset 37 of"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(std::to_string(secretish.size())), std::string::npos) << lines[0];
  // The HTML body has 25 bytes: 6 for the opening tag, 12 for the text and 7 for the closing tag.
  EXPECT_NE(lines[1].find("status 404, 25 bytes"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("network error, 0 bytes"), std::string::npos) << lines[2];
  // The word private is in both the JSON and the 404 body, so a copy of either one in the log
  // would be caught here.
  for (const auto& line : lines) EXPECT_EQ(line.find("private"), std::string::npos) << line;
}

}  // namespace
