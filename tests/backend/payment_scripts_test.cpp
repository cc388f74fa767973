// The scripts behind the payment forms and the certificates: each tag-wrapped reply unwrapped and
// converted as the app does, the receipts, the generated PDF and its address, the tax-certificate
// permission and the request e-mail.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/backend/backend_fixture.hpp"

namespace velmora::backend {
namespace {

using testing::BackendFixture;

constexpr const char* kBase = "/Tesmarol/";

// The search resumes after the inserted text, so a replacement is never scanned again. The string
// to find must not be empty, or the loop would match forever.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Today by the local clock, as the seed's relative dates are.
std::string today(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Both formats used here give ten characters, which fit with the terminating null.
  char text[16];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Wraps the two steps that the app needs to read a reply: call the script, then send the unwrapped
// XML to conversor.php for JSON. One call to document therefore makes two requests, and both
// appear in the log.
class PaymentScripts : public BackendFixture {
 protected:
  testing::HttpResult script(const std::string& name, const std::vector<FormField>& fields) {
    return form(std::string(kBase) + name, fields);
  }
  // The reply's document, unwrapped and converted.
  nlohmann::json document(const std::string& name, const std::vector<FormField>& fields) {
    // Only the angle brackets are restored; an "&amp;" stays escaped so that the XML given to the
    // converter remains well formed.
    const std::string body = replace_all(replace_all(script(name, fields).body, "&lt;", "<"), "&gt;", ">");
    const auto from = body.find("<KAVRO>"), to = body.find("</KAVRO>");
    // A reply without the wrapping tags gives a null document, and no second request is sent.
    if (from == std::string::npos || to == std::string::npos) return nullptr;
    // The 8 is the length of "</KAVRO>", so the cut includes the closing tag.
    const std::string xml = body.substr(from, to + 8 - from);
    // Parsing with exceptions off turns a reply that is not JSON into a discarded value instead of
    // a throw.
    return nlohmann::json::parse(script("conversor.php", {{"string1", xml}}).body, nullptr, false);
  }
};

TEST_F(PaymentScripts, MariaHasThreePayableContributionsWithTheirInstalments) {
  const auto list = document("ReciboPagoAportes.php", {{"id", "43512876"}});
  EXPECT_EQ(list["infoAsociado"]["NumAportes"], "3");
  ASSERT_EQ(list["infoAporte"].size(), 3u);
  EXPECT_EQ(list["infoAporte"][1]["Aporte"], "310871");
  // Skips the six characters in front of the name, so the check doesn't depend on that prefix.
  EXPECT_EQ(std::string(list["infoAporte"][1]["Descripcion"]).substr(6), "AHORRO PERMANENTE");
  EXPECT_EQ(document("ReciboPagoAportesCuotas.php",
                     {{"id", "43512876"}, {"radicado", "310871"}})["aporteCuotas"]["Resultado"],
            "120000,00");
  // Not payable, or not hers: below zero.
  EXPECT_EQ(document("ReciboPagoAportesCuotas.php",
                     {{"id", "43512876"}, {"radicado", "330871"}})["aporteCuotas"]["Resultado"],
            "-1,00");
  // An unknown document number is answered with a count of zero rather than an error status.
  EXPECT_EQ(document("ReciboPagoAportes.php", {{"id", "1"}})["infoAsociado"]["NumAportes"], "0");
  const auto receipt =
      document("ReciboPagoAportesRecibo.php",
               {{"id", "43512876"}, {"radicado", "310871"}, {"pago", "150000"}, {"fecha", "0"}});
  // The code is a fixed ten-digit prefix, then the contribution number and the amount, each padded
  // to twelve digits: 4157709998, 000000310871, 000000150000.
  EXPECT_EQ(receipt["generaRecibo"]["codbarras"], "4157709998000000310871000000150000");
  // The same contribution asked for with another person's document still yields a receipt element,
  // but one without a payment code.
  EXPECT_FALSE(
      document("ReciboPagoAportesRecibo.php",
               {{"id", "1"}, {"radicado", "310871"}, {"pago", "150000"}, {"fecha", "0"}})["generaRecibo"]
          .contains("codbarras"));
}

TEST_F(PaymentScripts, MariasCreditsByInstalmentDateAndTotal) {
  const auto list = document("RecibosPago.php", {{"id", "43512876"}});
  EXPECT_EQ(list["infoEstudiante"]["NumRadicados"], "3");
  EXPECT_EQ(list["infoRadicado"][0]["Radicado"], "2023010456");
  const std::vector<FormField> credit = {{"id", "43512876"}, {"radicado", "2023010456"}, {"destino", "1"}};
  // Works on a copy, so each call adds one key after the three shared ones and credit itself stays
  // fit for the total below, which takes no extra key.
  auto with = [&](FormField extra) {
    auto f = credit;
    f.push_back(std::move(extra));
    return f;
  };
  // The base for the next check: one instalment is 498300, so two due today make 996600.
  EXPECT_EQ(document("ReciboPagoCuota.php", with({"cuotas", "1"}))["deudaCuotas"]["Resultado"], "498300,00");
  // Her instalment is overdue: two are due today.
  EXPECT_EQ(document("ReciboPagoFecha.php", with({"fecha", today("%d-%m-%Y")}))["deudaFecha"]["Resultado"],
            "996600,00");
  EXPECT_EQ(document("ReciboPagoTotal.php", credit)["deudaTotal"]["Resultado"], "9875400,00");
  // The same day written year first is refused outright, not read as some other date.
  EXPECT_EQ(script("ReciboPagoFecha.php", with({"fecha", today("%Y-%m-%d")})).status, 400) << "day first";
  // The receipt takes the form's date after the detail's keys.
  const auto receipt = document("ReciboPagoRecibos.php", {{"id", "43512876"},
                                                          {"radicado", "2023010456"},
                                                          {"destino", "1"},
                                                          {"pago", "996600"},
                                                          {"cuotas", "nil"},
                                                          {"fecha", "2026-12-26"}});
  EXPECT_FALSE(std::string(receipt["generaRecibo"]["codbarras"]).empty());
  // Covers every request of this test, the converter calls included. It shows that a trailing date
  // key on the receipt counts as expected order.
  for (const auto& line : log_lines()) EXPECT_FALSE(line.contains("deviation")) << line.dump();
}

TEST_F(PaymentScripts, TheCertificateIsARealPdfNamingTheMember) {
  // This request creates the file that the GET below fetches, so it has to come first.
  const auto doc = document("pdfrecibos.php", {{"id", "43512876"}, {"tipo", "2"}});
  EXPECT_EQ(doc["GeneraPDF"]["Resultado"], "1");
  const auto pdf = testing::http("GET", url("/kavro/SalidaPDF/CertificadoProductos_43512876.pdf"));
  ASSERT_EQ(pdf.status, 200);
  EXPECT_EQ(pdf.body.rfind("%PDF-1.", 0), 0u);
  EXPECT_NE(pdf.body.find("Restrepo"), std::string::npos);
  EXPECT_NE(pdf.body.find("%%EOF"), std::string::npos);
  // Every cross-reference offset points at its object.
  const auto xref = std::stoul(pdf.body.substr(pdf.body.rfind("startxref") + 10));
  ASSERT_EQ(pdf.body.compare(xref, 4, "xref"), 0);
  for (int n = 1; n <= 5; ++n) {
    // From the end of the subsection header each entry is 20 bytes, and entry 0 is the free-list
    // head. Object 3 is thus found 60 bytes in, and the first ten digits of its entry are its
    // offset.
    const auto off = std::stoul(pdf.body.substr(pdf.body.find("\n", xref + 5) + 1 + 20 * n, 10));
    // Six is the length of " 0 obj", so for object 1 seven characters are compared with "1 0 obj".
    EXPECT_EQ(pdf.body.compare(off, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
  }
  // Asking for one kind of certificate must not produce the other kind for the same member.
  EXPECT_EQ(testing::http("GET", url("/kavro/SalidaPDF/PazySalvo_43512876.pdf")).status, 404)
      << "not generated yet";
  // An escaped slash must not let the name climb out of the folder of generated files.
  EXPECT_EQ(testing::http("GET", url("/kavro/SalidaPDF/..%2Fbackend.db")).status, 404);
  // An unknown member gets a result of "0" in the document, where a made certificate gives "1".
  EXPECT_EQ(document("pdfrecibos.php", {{"id", "1"}, {"tipo", "1"}})["GeneraPDF"]["Resultado"], "0");
}

TEST_F(PaymentScripts, TheTaxCertificateIsAllowedToOneAndRefusedWithATextToAnother) {
  // Builds the body by hand so that it starts without an ampersand. The reply is read directly as
  // JSON, with no tags to unwrap.
  auto ask = [&](const std::string& code) {
    return nlohmann::json::parse(
        post(std::string(kBase) + "validacionCertificadoRetencion.php", "codUser=" + code).body, nullptr,
        false);
  };
  // Both flag and error are arrays, so the answer is their first element.
  EXPECT_EQ(ask("10234")["flag"][0], true);
  const auto refused = ask("10310");
  EXPECT_EQ(refused["flag"][0], false);
  EXPECT_FALSE(std::string(refused["error"][0]).empty());
  const auto sent =
      form("/Lumatra_Tesmarol/EnviarEmail.php",
           {{"email", "certificados@cooperativavelmora.coop"}, {"mensaje", "La persona María"}});
  EXPECT_EQ(sent.status, 200);
  std::size_t mails = 0;
  // Reads every file in the backend's mailbox folder and counts those holding the message text;
  // the comparison adds 0 or 1 per file.
  for (const auto& f : std::filesystem::directory_iterator(dir_ / "mailbox")) {
    std::ifstream in(f.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    mails += text.find("La persona María") != std::string::npos;
  }
  // Exactly one, so a mail stored twice fails as well as a lost one. The accented name also has to
  // survive the form encoding.
  EXPECT_EQ(mails, 1u);
}

}  // namespace
}  // namespace velmora::backend
