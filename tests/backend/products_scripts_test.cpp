// The scripts behind the product screens: contribution lines and movements, the debtor lookup, the
// credit receipt, the converter and the barcode image.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/backend/backend_fixture.hpp"
#include "tests/backend/readers.hpp"

namespace velmora::backend {
namespace {

using testing::BackendFixture;
using testing::http;
using testing::read_statement;

constexpr const char* kBase = "/Tesmarol/";

// Adds three helpers to the running backend. Unlike a helper that joins the two steps, receipt
// returns the still escaped reply and convert takes ready XML, so each half can be tested alone.
class ProductScripts : public BackendFixture {
 protected:
  testing::HttpResult script(const std::string& name, const std::vector<FormField>& fields) {
    return form(std::string(kBase) + name, fields);
  }
  // The tag-wrapped receipt of a credit, as the app sends it.
  std::string receipt(const std::string& id, const std::string& radicado, const std::string& pago) {
    // Sends the five keys in the order that the service accepts without a deviation. The literal
    // "nil" stands in the instalment field when an amount is given.
    return script("ReciboPagoRecibos.php",
                  {{"id", id}, {"radicado", radicado}, {"destino", "1"}, {"pago", pago}, {"cuotas", "nil"}})
        .body;
  }
  nlohmann::json convert(const std::string& xml) {
    // A reply that isn't JSON becomes a discarded value rather than an exception, so the is_object
    // check in the converter test can report it.
    return nlohmann::json::parse(script("conversor.php", {{"string1", xml}}).body, nullptr, false);
  }
};

TEST_F(ProductScripts, TheReturningMemberHasEightLinesAndTheFirstSixMovements) {
  const auto lines =
      script("Estado_cuenta.php", {{"id", "43512876"}, {"tipo_id", "1"}, {"producto", "2"}}).body;
  const auto read = read_statement(lines, "<datoDTO>", "WC_CONSULTAR_ESTADOCUENTAISERVICEResult", "datoDTO");
  // Fatal because the first record supplies the line number for the next request.
  ASSERT_EQ(read.records.size(), 8u);
  const std::string first = read.records[0]["Numapo"];
  // The movements are asked for by the number just read, not a fixed one, so the two replies are
  // checked to fit together.
  const auto moves = script("Estado_cuentaII.php", {{"num_producto", first}, {"producto", "2"}}).body;
  const auto m = read_statement(moves, "<datoDTO>", "WC_CONSULTAR_ESTADOCUENTAIISERVICEResult", "datoDTO");
  ASSERT_EQ(m.records.size(), 6u);
  for (const char* key : {"Fecha", "Valor", "Concepto", "Saldo", "Codigo"})
    EXPECT_TRUE(m.records[0].contains(key));
  // Month/day/year, as the core system writes dates.
  const std::string fecha = m.records[0]["Fecha"];
  // With two-digit month and day the slashes sit at positions 2 and 5, as in 01/31/2026; a
  // year-first date would fail here.
  EXPECT_EQ(fecha[2], '/');
  EXPECT_EQ(fecha[5], '/');
  // Another product, or a line without movements: a statement without records.
  const auto none = script("Estado_cuentaII.php", {{"num_producto", first}, {"producto", "1"}}).body;
  EXPECT_EQ(none.find("<datoDTO>"), std::string::npos);
  // The statement's wrapper and its opening brace are still sent, so the reply has a body and
  // merely lacks records.
  EXPECT_NE(none.find(">{"), std::string::npos);
}

TEST_F(ProductScripts, TheDebtorIsFoundByClientCode) {
  auto person = nlohmann::json::parse(script("PersonasII.php", {{"codigo", "10310"}}).body);
  EXPECT_EQ(person["C_Nombres"], "Jorge Iván");
  EXPECT_EQ(person["C_Apellidos"], "Ramírez Quintero");
  // An unknown code gives an empty body, which isn't valid JSON, so a caller has to test for it
  // before parsing.
  EXPECT_EQ(script("PersonasII.php", {{"codigo", "1"}}).body, "");
}

TEST_F(ProductScripts, KeysOutOfOrderAreLoggedAsADeviation) {
  // Product and line number are swapped here, while the receipt that follows has its keys in
  // order; the pair shows that only the first is marked.
  script("Estado_cuentaII.php", {{"producto", "2"}, {"num_producto", "300871"}});
  script("ReciboPagoRecibos.php", {{"id", "43512876"},
                                   {"radicado", "2023010456"},
                                   {"destino", "1"},
                                   {"pago", "$9.875.400"},
                                   {"cuotas", "nil"}});
  const auto lines = log_lines();
  // Must hold before the subtraction below, because size() is unsigned and would wrap round on a
  // shorter log.
  ASSERT_GE(lines.size(), 2u);
  // The last two log lines belong to the two requests above, in the order they were sent.
  EXPECT_TRUE(lines[lines.size() - 2].contains("deviation"));
  EXPECT_FALSE(lines.back().contains("deviation"));
}

TEST_F(ProductScripts, AReceiptForAnOwnOrCoSignedCreditCarriesItsPaymentCode) {
  // Either form of the amount is taken: the shown money text or the bare number.
  for (const char* pago : {"$9.875.400", "9875400"}) {
    const std::string wrapped = receipt("43512876", "2023010456", pago);
    // Checked in its escaped form: the reply carries its tags as text, and the brackets are
    // restored only by the reader.
    EXPECT_NE(wrapped.find("&lt;KAVRO&gt;&lt;generaRecibo&gt;&lt;codbarras&gt;"), std::string::npos)
        << wrapped;
    // Prefix 4157709998, then credit 2023010456 and amount 9875400, each padded to twelve digits:
    // 002023010456 and 000009875400. Both ways of writing the amount must give this same code.
    EXPECT_NE(wrapped.find("4157709998002023010456000009875400"), std::string::npos);
  }
  // The right to a code covers credits the member has co-signed, not only her own.
  EXPECT_NE(receipt("43512876", "2024030912", "$5.230.000").find("codbarras"), std::string::npos)
      << "co-signed";
  // Somebody else's credit: a receipt without a code.
  EXPECT_EQ(receipt("43512876", "2022080311", "$0").find("codbarras"), std::string::npos);
  // An amount that can't be read as a number is a bad request, unlike somebody else's credit,
  // which still gets a receipt.
  EXPECT_EQ(script("ReciboPagoRecibos.php", {{"id", "43512876"},
                                             {"radicado", "2023010456"},
                                             {"destino", "1"},
                                             {"pago", "mucho"},
                                             {"cuotas", "nil"}})
                .status,
            400);
}

TEST_F(ProductScripts, TheConverterFollowsTheXmlDerivedConventions) {
  // One input for all the rules: an element that occurs once becomes an object, a repeated one an
  // array in document order, text a string with its entities decoded, and an empty element an
  // empty object.
  const auto doc = convert(
      "<KAVRO><infoAsociado><NumAportes>2</NumAportes></infoAsociado><infoAporte><Aporte>1</Aporte>"
      "<Descripcion>A &amp; B</Descripcion><Id/></infoAporte><infoAporte><Aporte>2</Aporte></infoAporte>"
      "<unico>texto</unico></KAVRO>");
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["infoAsociado"]["NumAportes"], "2");
  ASSERT_TRUE(doc["infoAporte"].is_array());
  // The repetition is what makes this an array; infoAsociado above occurs once and is indexed
  // directly.
  EXPECT_EQ(doc["infoAporte"].size(), 2u);
  EXPECT_EQ(doc["infoAporte"][0]["Descripcion"], "A & B");
  EXPECT_TRUE(doc["infoAporte"][0]["Id"].is_object() && doc["infoAporte"][0]["Id"].empty())
      << "empty element";
  EXPECT_EQ(doc["unico"], "texto");
  EXPECT_FALSE(doc.contains("KAVRO")) << "the root gives no key";
}

// Failure is reported as an empty object, not as an error status or partial content. Both
// documents with a type declaration are otherwise well formed, one with an external entity and one
// with nested entities; the converter gives nothing for them instead of expanding either.
TEST_F(ProductScripts, TheConverterHasNothingForBrokenXmlOrADocumentType) {
  for (const char* xml :
       {"<KAVRO><</KAVRO>", "<KAVRO></KAVRO>", "no xml at all",
        "<!DOCTYPE KAVRO [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><KAVRO><a>&x;</a></KAVRO>",
        "<!DOCTYPE KAVRO [<!ENTITY b \"bbbbbbbb\"><!ENTITY c \"&b;&b;&b;&b;\">]><KAVRO><a>&c;</a></KAVRO>"}) {
    // The line break after the braces is part of the reply, so the comparison includes it.
    EXPECT_EQ(script("conversor.php", {{"string1", xml}}).body, "{}\n") << xml;
  }
}

TEST_F(ProductScripts, TheBarcodeServiceDrawsCode128AsPngAndLogsTheQuery) {
  // PNG and parsefnc are bare words without "=", which the query parser has to accept.
  const auto image =
      http("GET", url("/barcode/?bcid=code128&text=4157709998&scale=3&PNG&parsefnc&alttext=4157709998"));
  EXPECT_EQ(image.status, 200);
  ASSERT_GT(image.body.size(), 8u);
  EXPECT_EQ(image.body.substr(1, 3), "PNG");
  // Read before the two refused requests below, which would otherwise follow it in the log.
  const auto last = log_lines().back();
  EXPECT_EQ(last["text"], "4157709998");
  // The query is logged exactly as sent, bare words and order included, next to the extracted
  // text.
  EXPECT_EQ(last["query"], "bcid=code128&text=4157709998&scale=3&PNG&parsefnc&alttext=4157709998");
  // Another symbology is refused even with a text, and the right one is refused without a text.
  EXPECT_EQ(http("GET", url("/barcode/?bcid=qrcode&text=1")).status, 400);
  EXPECT_EQ(http("GET", url("/barcode/?bcid=code128&text=")).status, 400);
}

TEST_F(ProductScripts, ThePaymentPagesArePlainPages) {
  // One page sits at the server's root and the other under the scripts' prefix; both must answer a
  // plain GET without any form.
  EXPECT_EQ(http("GET", url("/GeneracionRecibosPago/")).status, 200);
  EXPECT_EQ(http("GET", url("/Tesmarol/TesmarolPagos/")).status, 200);
}

}  // namespace
}  // namespace velmora::backend
