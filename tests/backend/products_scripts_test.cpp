// The scripts behind the product screens: contribution lines and movements, the debtor lookup, the
// credit receipt, the converter and the barcode image.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "tests/backend/backend_fixture.hpp"
#include "tests/backend/readers.hpp"

namespace velmora::backend {
namespace {

using testing::BackendFixture;
using testing::http;
using testing::read_statement;

constexpr const char* kBase = "/Tesmarol/";

class ProductScripts : public BackendFixture {
 protected:
  // The fields go out as a list, not a map, because their order is part of what is tested:
  // KeysOutOfOrderAreLoggedAsADeviation swaps two of them and expects the log to notice.
  testing::HttpResult script(const std::string& name, const std::vector<FormField>& fields) {
    return form(std::string(kBase) + name, fields);
  }
  // The tag-wrapped receipt of a credit, as the app sends it.
  std::string receipt(const std::string& id, const std::string& radicado, const std::string& pago) {
    return script("ReciboPagoRecibos.php",
                  {{"id", id}, {"radicado", radicado}, {"destino", "1"}, {"pago", pago}, {"cuotas", "nil"}})
        .body;
  }
  // Parsing runs with exceptions off, so a reply that is no JSON comes back as a discarded value.
  // That value is not an object, and the caller's is_object() check then stops the test.
  nlohmann::json convert(const std::string& xml) {
    return nlohmann::json::parse(script("conversor.php", {{"string1", xml}}).body, nullptr, false);
  }
};

TEST_F(ProductScripts, TheReturningMemberHasEightLinesAndTheFirstSixMovements) {
  const auto lines =
      script("Estado_cuenta.php", {{"id", "43512876"}, {"tipo_id", "1"}, {"producto", "2"}}).body;
  // read_statement counts the datoDTO tags in the XML half and takes the records from the JSON
  // half, never more than either holds. Eight records therefore mean that both halves have at
  // least eight.
  const auto read = read_statement(lines, "<datoDTO>", "WC_CONSULTAR_ESTADOCUENTAISERVICEResult", "datoDTO");
  ASSERT_EQ(read.records.size(), 8u);
  // The number of the first line is the key to its movements, so the second request depends on the
  // first. The size check above has to stop the test on an empty list before records[0] is read.
  const std::string first = read.records[0]["Numapo"];
  const auto moves = script("Estado_cuentaII.php", {{"num_producto", first}, {"producto", "2"}}).body;
  const auto m = read_statement(moves, "<datoDTO>", "WC_CONSULTAR_ESTADOCUENTAIISERVICEResult", "datoDTO");
  ASSERT_EQ(m.records.size(), 6u);
  for (const char* key : {"Fecha", "Valor", "Concepto", "Saldo", "Codigo"})
    EXPECT_TRUE(m.records[0].contains(key));
  // Month/day/year, as the core system writes dates.
  const std::string fecha = m.records[0]["Fecha"];
  // With a two-digit month and day the slashes sit at index 2 and 5, as in 03/15/2026. A month
  // written as 3 would move the first slash to index 1 and fail here.
  EXPECT_EQ(fecha[2], '/');
  EXPECT_EQ(fecha[5], '/');
  // Another product, or a line without movements: a statement without records.
  const auto none = script("Estado_cuentaII.php", {{"num_producto", first}, {"producto", "1"}}).body;
  // An empty statement still has its JSON half: the record tag is gone, but the end of the empty
  // XML element is followed at once by an opening brace, which is where read_statement cuts a
  // reply.
  EXPECT_EQ(none.find("<datoDTO>"), std::string::npos);
  EXPECT_NE(none.find(">{"), std::string::npos);
}

TEST_F(ProductScripts, TheDebtorIsFoundByClientCode) {
  auto person = nlohmann::json::parse(script("PersonasII.php", {{"codigo", "10310"}}).body);
  EXPECT_EQ(person["C_Nombres"], "Jorge Iván");
  EXPECT_EQ(person["C_Apellidos"], "Ramírez Quintero");
  // An unknown code is answered with an empty body rather than an empty object, so this check
  // compares text and does not parse.
  EXPECT_EQ(script("PersonasII.php", {{"codigo", "1"}}).body, "");
}

TEST_F(ProductScripts, KeysOutOfOrderAreLoggedAsADeviation) {
  // Here producto comes before num_producto, the reverse of the order in the other tests. The
  // receipt request that follows has its usual order and shows that the mark does not stick to
  // later requests.
  script("Estado_cuentaII.php", {{"producto", "2"}, {"num_producto", "300871"}});
  script("ReciboPagoRecibos.php", {{"id", "43512876"},
                                   {"radicado", "2023010456"},
                                   {"destino", "1"},
                                   {"pago", "$9.875.400"},
                                   {"cuotas", "nil"}});
  const auto lines = log_lines();
  // The size is unsigned, so with fewer than two lines size() - 2 would wrap round to a huge
  // index. The ASSERT ends the test before that.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[lines.size() - 2].contains("deviation"));
  EXPECT_FALSE(lines.back().contains("deviation"));
}

TEST_F(ProductScripts, AReceiptForAnOwnOrCoSignedCreditCarriesItsPaymentCode) {
  // Either form of the amount is taken: the shown money text or the bare number.
  for (const char* pago : {"$9.875.400", "9875400"}) {
    const std::string wrapped = receipt("43512876", "2023010456", pago);
    // The receipt is XML carried as text inside a string element, so its angle brackets arrive as
    // entities. A search for the plain tag would find nothing.
    EXPECT_NE(wrapped.find("&lt;KAVRO&gt;&lt;generaRecibo&gt;&lt;codbarras&gt;"), std::string::npos)
        << wrapped;
    // The code is the lead 4157709998, then the radicado and the amount, both filled with zeros on
    // the left to twelve digits: 2023010456 gives 002023010456 and 9875400 gives 000009875400, 34
    // digits in all. Both spellings of the amount must end in the same digits.
    EXPECT_NE(wrapped.find("4157709998002023010456000009875400"), std::string::npos);
  }
  EXPECT_NE(receipt("43512876", "2024030912", "$5.230.000").find("codbarras"), std::string::npos)
      << "co-signed";
  // Somebody else's credit: a receipt without a code.
  EXPECT_EQ(receipt("43512876", "2022080311", "$0").find("codbarras"), std::string::npos);
  // An amount that is no number is a bad request with status 400. Somebody else's credit is
  // different: the pinned replies below expect status 200 and a receipt without a code.
  EXPECT_EQ(script("ReciboPagoRecibos.php", {{"id", "43512876"},
                                             {"radicado", "2023010456"},
                                             {"destino", "1"},
                                             {"pago", "mucho"},
                                             {"cuotas", "nil"}})
                .status,
            400);
}

// The app reads these replies by position and by tag, so they are pinned to the byte (their dates,
// relative to the day the demo data is seeded, stand as <date>), with what the log line notes.
struct ExactReply {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  const char* script;
  std::vector<FormField> form;
  const char* body;
  // Written as JSON text and parsed before the comparison, so spacing and key order do not matter,
  // but an extra or missing key does.
  const char* result;  // the log line's "result"
};
void PrintTo(const ExactReply& c, std::ostream* os) { *os << c.name; }

class ProductScriptReplies : public ProductScripts, public ::testing::WithParamInterface<ExactReply> {};

TEST_P(ProductScriptReplies, AreTheOnesTheAppReads) {
  const ExactReply& c = GetParam();
  const auto reply = script(c.script, c.form);
  EXPECT_EQ(reply.status, 200);
  // Static, so the pattern is compiled once for the whole table. It takes a full date with
  // midnight as the time, such as 03/15/2026 00:00:00; a reply with another time keeps its text
  // and fails the comparison.
  static const std::regex kDate(R"(\d\d/\d\d/\d{4} 00:00:00)");
  EXPECT_EQ(std::regex_replace(reply.body, kDate, "<date>"), c.body);
  // Reads the newest log line, so no other request may be sent between script() and this check.
  EXPECT_EQ(log_lines().back()["result"], nlohmann::json::parse(c.result));
}

// Shared by the rows that expect no code. The line break is a separate ordinary literal because a
// raw string would keep the backslash and the n as two characters.
constexpr const char* kNoReceipt = R"(<?xml version="1.0" encoding="utf-8"?>)"
                                   "\n"
                                   R"(<string xmlns="http://tempuri.org/">)"
                                   "&lt;KAVRO&gt;&lt;generaRecibo/&gt;&lt;/KAVRO&gt;</string>";

// A statement reply holds the same data twice, XML first and JSON right behind it. One record is a
// JSON object and two are an array, as OneContributionLine and TwoMovements show; none leaves an
// empty element and an empty object, except for Codeudores.php, whose reply is then empty
// altogether. In the contribution receipt 310871 is filled up to 000000310871 and 150000 to
// 000000150000. The row with 2026-02-30 still has status 200, and its log result names the day as
// the reason.
INSTANTIATE_TEST_SUITE_P(
    Pinned, ProductScriptReplies,
    ::testing::Values(
        ExactReply{
            "CoSignedCredit",
            "Codeudores.php",
            {{"Dato1", "10234"}},
            "<WS_CONSULTAR_CODEUDORResult><desembolsoDTO><I_Num_Radic>2024030912</I_Num_Radic>"
            "<I_Cod_Cliente>10310</I_Cod_Cliente><D_Monto_Apro>8500000</D_Monto_Apro><D_Saldo_Cap>5230000"
            "</D_Saldo_Cap><D_Cuota>312400</D_Cuota><F_F_Prox_Pago><date></F_F_Prox_Pago><F_F_Ult_Pago>"
            "<date></F_F_Ult_Pago><D_Plazo>36</D_Plazo><C_Estado>1</C_Estado><C_Nombre>EDUCATIVO</C_Nombre>"
            "</desembolsoDTO></WS_CONSULTAR_CODEUDORResult>"
            R"({"WS_CONSULTAR_CODEUDORResult":{"desembolsoDTO":{"I_Num_Radic":"2024030912",)"
            R"("I_Cod_Cliente":"10310","D_Monto_Apro":"8500000","D_Saldo_Cap":"5230000","D_Cuota":"312400",)"
            R"("F_F_Prox_Pago":"<date>","F_F_Ult_Pago":"<date>","D_Plazo":"36","C_Estado":"1",)"
            R"("C_Nombre":"EDUCATIVO"}}})",
            R"({"records":1})"},
        ExactReply{"NoCoSignedCredit", "Codeudores.php", {{"Dato1", "1"}}, "", R"({"records":0})"},
        ExactReply{"NoOwnCredit",
                   "Deudores.php",
                   {{"Dato1", "1"}},
                   R"(<WS_CONSULTAR_DEUDORResult/>{"WS_CONSULTAR_DEUDORResult":{}})",
                   R"({"records":0})"},
        ExactReply{
            "OneContributionLine",
            "Estado_cuenta.php",
            {{"id", "587341"}, {"tipo_id", "2"}, {"producto", "2"}},
            "<WC_CONSULTAR_ESTADOCUENTAISERVICEResult><datoDTO><Linea>APORTES SOCIALES</Linea><Fechapago>"
            "<date></Fechapago><Valorpago>60000</Valorpago><Acumulado>1440000</Acumulado><Numapo>301204"
            "</Numapo></datoDTO></WC_CONSULTAR_ESTADOCUENTAISERVICEResult>"
            R"({"WC_CONSULTAR_ESTADOCUENTAISERVICEResult":{"datoDTO":{"Linea":"APORTES SOCIALES",)"
            R"("Fechapago":"<date>","Valorpago":"60000","Acumulado":"1440000","Numapo":"301204"}}})",
            R"({"records":1})"},
        ExactReply{
            "NoLinesOfAnotherProduct",
            "Estado_cuenta.php",
            {{"id", "43512876"}, {"tipo_id", "1"}, {"producto", "1"}},
            R"(<WC_CONSULTAR_ESTADOCUENTAISERVICEResult/>{"WC_CONSULTAR_ESTADOCUENTAISERVICEResult":{}})",
            R"({"records":0})"},
        ExactReply{
            "TwoMovements",
            "Estado_cuentaII.php",
            {{"num_producto", "310871"}, {"producto", "2"}},
            "<WC_CONSULTAR_ESTADOCUENTAIISERVICEResult><datoDTO><Fecha><date></Fecha><Valor>120000</Valor>"
            "<Concepto>Pago cuota</Concepto><Saldo>6840000</Saldo><Codigo>1</Codigo></datoDTO><datoDTO>"
            "<Fecha><date></Fecha><Valor>120000</Valor><Concepto>Pago cuota</Concepto><Saldo>6720000</Saldo>"
            "<Codigo>1</Codigo></datoDTO></WC_CONSULTAR_ESTADOCUENTAIISERVICEResult>"
            R"({"WC_CONSULTAR_ESTADOCUENTAIISERVICEResult":{"datoDTO":[{"Fecha":"<date>","Valor":"120000",)"
            R"("Concepto":"Pago cuota","Saldo":"6840000","Codigo":"1"},{"Fecha":"<date>","Valor":"120000",)"
            R"("Concepto":"Pago cuota","Saldo":"6720000","Codigo":"1"}]}})",
            R"({"records":2})"},
        ExactReply{"NoMovementsOfAnotherProduct",
                   "Estado_cuentaII.php",
                   {{"num_producto", "300871"}, {"producto", "1"}},
                   R"(<WC_CONSULTAR_ESTADOCUENTAIISERVICEResult/>)"
                   R"({"WC_CONSULTAR_ESTADOCUENTAIISERVICEResult":{}})",
                   R"({"records":0})"},
        ExactReply{
            "ContributionReceipt",
            "ReciboPagoAportesRecibo.php",
            {{"id", "43512876"}, {"radicado", "310871"}, {"pago", "150000"}, {"fecha", "0"}},
            R"(<?xml version="1.0" encoding="utf-8"?>)"
            "\n"
            R"(<string xmlns="http://tempuri.org/">)"
            "&lt;KAVRO&gt;&lt;generaRecibo&gt;&lt;codbarras&gt;4157709998000000310871000000150000&lt;"
            "/codbarras&gt;&lt;radicado&gt;310871&lt;/radicado&gt;&lt;valor&gt;150000&lt;/valor&gt;&lt;"
            "/generaRecibo&gt;&lt;/KAVRO&gt;</string>",
            R"({"receipt":true,"codbarras":"4157709998000000310871000000150000"})"},
        ExactReply{"NoReceiptForSomebodyElsesContribution",
                   "ReciboPagoAportesRecibo.php",
                   {{"id", "1"}, {"radicado", "310871"}, {"pago", "150000"}, {"fecha", "0"}},
                   kNoReceipt,
                   R"({"receipt":false})"},
        ExactReply{
            "CoSignedCreditReceipt",
            "ReciboPagoRecibos.php",
            {{"id", "43512876"},
             {"radicado", "2024030912"},
             {"destino", "1"},
             {"pago", "5230000"},
             {"cuotas", "nil"}},
            R"(<?xml version="1.0" encoding="utf-8"?>)"
            "\n"
            R"(<string xmlns="http://tempuri.org/">)"
            "&lt;KAVRO&gt;&lt;generaRecibo&gt;&lt;codbarras&gt;4157709998002024030912000005230000&lt;"
            "/codbarras&gt;&lt;radicado&gt;2024030912&lt;/radicado&gt;&lt;valor&gt;5230000&lt;/valor&gt;"
            "&lt;/generaRecibo&gt;&lt;/KAVRO&gt;</string>",
            R"({"receipt":true,"codbarras":"4157709998002024030912000005230000"})"},
        ExactReply{"NoReceiptForSomebodyElsesCredit",
                   "ReciboPagoRecibos.php",
                   {{"id", "43512876"},
                    {"radicado", "2022080311"},
                    {"destino", "1"},
                    {"pago", "5"},
                    {"cuotas", "nil"}},
                   kNoReceipt,
                   R"({"receipt":false})"},
        ExactReply{"NoReceiptForADayNotOnTheCalendar",
                   "ReciboPagoRecibos.php",
                   {{"id", "43512876"},
                    {"radicado", "2023010456"},
                    {"destino", "1"},
                    {"pago", "996600"},
                    {"cuotas", "nil"},
                    {"fecha", "2026-02-30"}},
                   kNoReceipt,
                   R"({"receipt":false,"refused":"not a calendar day"})"}),
    [](const ::testing::TestParamInfo<ExactReply>& info) { return std::string(info.param.name); });

TEST_F(ProductScripts, TheConverterFollowsTheXmlDerivedConventions) {
  const auto doc = convert(
      "<KAVRO><infoAsociado><NumAportes>2</NumAportes></infoAsociado><infoAporte><Aporte>1</Aporte>"
      "<Descripcion>A &amp; B</Descripcion><Id/></infoAporte><infoAporte><Aporte>2</Aporte></infoAporte>"
      "<unico>texto</unico></KAVRO>");
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["infoAsociado"]["NumAportes"], "2");
  // An element that occurs twice under the same parent becomes an array, while unico, which occurs
  // once, stays a plain value. Code that reads such a reply has to be ready for both forms.
  ASSERT_TRUE(doc["infoAporte"].is_array());
  EXPECT_EQ(doc["infoAporte"].size(), 2u);
  EXPECT_EQ(doc["infoAporte"][0]["Descripcion"], "A & B");
  // An element with no content becomes an empty object, not an empty string or null.
  EXPECT_TRUE(doc["infoAporte"][0]["Id"].is_object() && doc["infoAporte"][0]["Id"].empty())
      << "empty element";
  EXPECT_EQ(doc["unico"], "texto");
  EXPECT_FALSE(doc.contains("KAVRO")) << "the root gives no key";
}

TEST_F(ProductScripts, TheConverterHasNothingForBrokenXmlOrADocumentType) {
  for (const char* xml :
       {"<KAVRO><</KAVRO>", "<KAVRO></KAVRO>", "no xml at all",
        "<!DOCTYPE KAVRO [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><KAVRO><a>&x;</a></KAVRO>",
        "<!DOCTYPE KAVRO [<!ENTITY b \"bbbbbbbb\"><!ENTITY c \"&b;&b;&b;&b;\">]><KAVRO><a>&c;</a></KAVRO>"}) {
    // Broken XML, an empty root and a document type all get the same reply, an empty object with a
    // line break at its end. The two DOCTYPE inputs declare entities, one naming a file and one
    // repeating an eight-character entity four times; the exact comparison shows that no expanded
    // text gets into the reply.
    EXPECT_EQ(script("conversor.php", {{"string1", xml}}).body, "{}\n") << xml;
  }
}

TEST_F(ProductScripts, TheBarcodeServiceDrawsCode128AsPngAndLogsTheQuery) {
  const auto image =
      http("GET", url("/barcode/?bcid=code128&text=4157709998&scale=3&PNG&parsefnc&alttext=4157709998"));
  EXPECT_EQ(image.status, 200);
  // A PNG file opens with an eight-byte signature whose bytes 1 to 3 are the letters PNG, so the
  // image must be longer than the signature. Stopping here also keeps substr from throwing on an
  // empty body.
  ASSERT_GT(image.body.size(), 8u);
  EXPECT_EQ(image.body.substr(1, 3), "PNG");
  const auto last = log_lines().back();
  EXPECT_EQ(last["text"], "4157709998");
  // The query is logged as it was sent, including PNG and parsefnc, which have no value. The log
  // line is taken before the two refused requests below, so that back() still means this one.
  EXPECT_EQ(last["query"], "bcid=code128&text=4157709998&scale=3&PNG&parsefnc&alttext=4157709998");
  EXPECT_EQ(http("GET", url("/barcode/?bcid=qrcode&text=1")).status, 400);
  EXPECT_EQ(http("GET", url("/barcode/?bcid=code128&text=")).status, 400);
}

TEST_F(ProductScripts, ThePaymentPagesArePlainPages) {
  EXPECT_EQ(http("GET", url("/GeneracionRecibosPago/")).status, 200);
  EXPECT_EQ(http("GET", url("/Tesmarol/TesmarolPagos/")).status, 200);
}

}  // namespace
}  // namespace velmora::backend
