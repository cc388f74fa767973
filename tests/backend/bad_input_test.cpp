// Bodies the app never sends, to the scripts of the payment forms, the certificates, the request
// mail and the member-services queries: a value of 5 MB, a missing key, keys out of order, text
// where a number is due, unknown query numbers. Each is answered as documented (a reply, or 400
// with an error in the log), logged once, marked as a deviation when it is not what the app must
// send, never answered with the big value echoed, and the server goes on answering.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/backend/backend_fixture.hpp"

namespace velmora::backend {
namespace {

using testing::BackendFixture;

// One request and the outcome expected of it. `status` and `deviation` vary independently: a body
// with the right keys but an unusable value is 400 without a deviation (`pago=12a`), while keys in
// the wrong order can still be answered with 200 and be marked (`&tipo=2&id=43512876`). A new case
// has to settle both.
struct BadInput {
  const char* name;
  std::string path;
  std::string body;
  int status;             // 200: answered; 400: refused, with an error in the log line
  bool deviation;         // the log line marks it as a body the app must not send
  std::string reply_has;  // a piece of the answer (empty: not checked)
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `BadInput`. Printing the name alone keeps a 5 MB body out of the test listing and the failure
// messages.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }
// The result becomes the tail of the test's name, so each `name` must be unique within its suite
// and made of letters, digits and underscores. `KeysOutOfOrder` can appear under both certificates
// and mail because those are separate suites.
std::string name_of(const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; }

// Five megabytes of digits: a number by its look, far too long for any field.
std::string big() { return std::string(5u << 20, '7'); }

// `kCreditos` (`RecibosPago.php`) and `kRecibo` (`ReciboPagoRecibos.php`) differ by little but are
// separate scripts taking different keys: the first is sent only an id below, the second a credit,
// a destination, an amount and instalments.
constexpr const char* kAportes = "/Tesmarol/ReciboPagoAportes.php";
constexpr const char* kAportesCuotas = "/Tesmarol/ReciboPagoAportesCuotas.php";
constexpr const char* kAportesRecibo = "/Tesmarol/ReciboPagoAportesRecibo.php";
constexpr const char* kCreditos = "/Tesmarol/RecibosPago.php";
constexpr const char* kCuota = "/Tesmarol/ReciboPagoCuota.php";
constexpr const char* kFecha = "/Tesmarol/ReciboPagoFecha.php";
constexpr const char* kTotal = "/Tesmarol/ReciboPagoTotal.php";
constexpr const char* kRecibo = "/Tesmarol/ReciboPagoRecibos.php";
constexpr const char* kPdf = "/Tesmarol/pdfrecibos.php";
constexpr const char* kRetencion = "/Tesmarol/validacionCertificadoRetencion.php";
// The one script here under another folder, `/Lumatra_Tesmarol`, so the prefix cannot be factored
// out of these paths.
constexpr const char* kCorreo = "/Lumatra_Tesmarol/EnviarEmail.php";
constexpr const char* kConsulta = "/Tesmarol/consulta.php";
constexpr const char* kInsert = "/Tesmarol/insert_delete.php";

// Common base of the four suites. It holds the shared check but no TEST_P, so that each derived
// class can have its own list of cases and, as the certificates do, add checks after `run()`.
class BadInputTest : public BackendFixture, public ::testing::WithParamInterface<BadInput> {
 protected:
  // Sends the case's body once and compares the reply, then the log line. The order matters: the
  // log is read before the closing query is posted, because that query would leave a line of its
  // own and break the count of one. For the same reason the log must be empty when the test
  // starts.
  void run() {
    const BadInput& c = GetParam();
    const auto reply = post(c.path, c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body.substr(0, 200);
    // The limit is 1,048,576 bytes, while `big()` alone is 5,242,880, so a reply quoting the value
    // goes over it whatever text surrounds it.
    EXPECT_LT(reply.body.size(), 1u << 20) << "the reply carries the body back";
    if (!c.reply_has.empty()) {
      EXPECT_NE(reply.body.find(c.reply_has), std::string::npos) << reply.body.substr(0, 400);
    }
    const auto lines = log_lines();
    // An ASSERT, since the checks below index `lines[0]`. When it fails it leaves `run()` only;
    // the calling test carries on with its next statement.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["status"], c.status);
    // Compared as booleans, so both directions are checked: a 400 without an error fails, and so
    // does an error beside a 200. The dump is cut to 400 characters to keep a failure readable.
    EXPECT_EQ(lines[0].contains("error"), c.status == 400) << lines[0].dump().substr(0, 400);
    EXPECT_EQ(lines[0].contains("deviation"), c.deviation) << lines[0].dump().substr(0, 400);
    // The server goes on.
    EXPECT_EQ(post(kConsulta, "&Dato0=6").status, 200);
  }
};

// Empty on purpose: the type gives the payment cases a suite name and an instantiation separate
// from the others.
class PaymentBadInput : public BadInputTest {};
TEST_P(PaymentBadInput, IsAnsweredAsDocumented) { run(); }
// The outcomes fall into three groups. A missing key gives 400 and a deviation; repeated or
// reordered keys give 200 and a deviation; the expected keys with an unusable amount, date or
// count give 400 without one. An id or credit number that matches nothing is no error: the list
// reports zero and the total reports `-1,00`, for five million digits and for `abc` alike. Replies
// carry escaped markup, so `NumAportes&gt;0&lt;` has a delimiter on both sides of the 0 and a
// count of 10 would not match.
INSTANTIATE_TEST_SUITE_P(
    Bodies, PaymentBadInput,
    ::testing::Values(
        BadInput{"HugeIdListsNothing", kAportes, "&id=" + big(), 200, false, "NumAportes&gt;0&lt;"},
        BadInput{"HugeAmountIsNoAmount", kAportesRecibo,
                 "&id=43512876&radicado=310871&pago=" + big() + "&fecha=0", 400, false, ""},
        BadInput{"HugeCreditNumberOwesNothing", kTotal, "&id=43512876&radicado=" + big() + "&destino=1", 200,
                 false, "-1,00"},
        BadInput{"ListWithoutId", kCreditos, "&documento=43512876", 400, true, ""},
        BadInput{"InstalmentWithoutContribution", kAportesCuotas, "&id=43512876", 400, true, ""},
        BadInput{"ReceiptWithoutAmount", kRecibo, "&id=43512876&radicado=2023010456&destino=1&cuotas=nil",
                 400, true, ""},
        BadInput{"RepeatedId", kAportes, "&id=43512876&id=587341", 200, true, ""},
        BadInput{"InstalmentKeysOutOfOrder", kCuota, "&radicado=2023010456&id=43512876&destino=1&cuotas=1",
                 200, true, "498300,00"},
        BadInput{"ReceiptKeysOutOfOrder", kAportesRecibo, "&id=43512876&pago=150000&radicado=310871&fecha=0",
                 200, true, "codbarras"},
        BadInput{"AmountInWords", kAportesRecibo, "&id=43512876&radicado=310871&pago=cien%20mil&fecha=0", 400,
                 false, ""},
        BadInput{"AmountWithLetters", kRecibo,
                 "&id=43512876&radicado=2023010456&destino=1&pago=12a&cuotas=nil", 400, false, ""},
        BadInput{"NegativeAmount", kRecibo, "&id=43512876&radicado=2023010456&destino=1&pago=-5&cuotas=nil",
                 400, false, ""},
        BadInput{"InstalmentsInWords", kCuota, "&id=43512876&radicado=2023010456&destino=1&cuotas=uno", 400,
                 false, ""},
        BadInput{"DestinationInWords", kRecibo,
                 "&id=43512876&radicado=2023010456&destino=x&pago=1&cuotas=nil", 400, false, ""},
        BadInput{"DateYearFirst", kFecha, "&id=43512876&radicado=2023010456&destino=1&fecha=2027-03-07", 400,
                 false, ""},
        BadInput{"DateInLetters", kFecha, "&id=43512876&radicado=2023010456&destino=1&fecha=dd-mm-aaaa", 400,
                 false, ""},
        BadInput{"ContributionReceiptWithADate", kAportesRecibo,
                 "&id=43512876&radicado=310871&pago=150000&fecha=2027-3-7", 400, false, ""},
        // A real converter request over 8 KiB (a long list's document) is read like any other.
        BadInput{"ConverterDocumentOver8KiB", "/Tesmarol/conversor.php",
                 "&string1=%3CKAVRO%3E%3Cnota%3E" + std::string(9000, 'a') + "%3C%2Fnota%3E%3C%2FKAVRO%3E",
                 200, false, "\"nota\":\"aaa"},
        BadInput{"CreditNumberInWords", kTotal, "&id=43512876&radicado=abc&destino=1", 200, false, "-1,00"}),
    name_of);

// Has its own test body because these requests can name a document by a member's id, so the folder
// is inspected as well as the reply.
class CertificateBadInput : public BadInputTest {};
TEST_P(CertificateBadInput, IsAnsweredAsDocumented) {
  // The loop after this call lists only the top level of `dir_`, the folder that also holds the
  // request log. The iterator does not descend, so a PDF in a subfolder is not reported, while one
  // directly beside the log is.
  run();
  // Nothing is ever written outside the documents' own folder.
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().extension() == ".pdf", false) << e.path();
}
// The two scripts differ in form. `kPdf` takes bodies with a leading `&`, whereas for `kRetencion`
// that same `&` is the deviation. A code that is not accepted gets 200 with `"flag":[false]`, and
// only a missing `codUser` is a 400. In the path case `%2F` decodes to a slash, giving
// `../../43512876`, which must count as an unknown id and not find member 43512876.
INSTANTIATE_TEST_SUITE_P(
    Bodies, CertificateBadInput,
    ::testing::Values(
        BadInput{"HugeIdIsNobody", kPdf, "&id=" + big() + "&tipo=2", 200, false, "Resultado&gt;0&lt;"},
        BadInput{"PathInTheIdIsNobody", kPdf, "&id=..%2F..%2F43512876&tipo=1", 200, false,
                 "Resultado&gt;0&lt;"},
        BadInput{"WithoutKind", kPdf, "&id=43512876", 400, true, ""},
        BadInput{"UnknownKind", kPdf, "&id=43512876&tipo=3", 400, false, ""},
        BadInput{"KindInWords", kPdf, "&id=43512876&tipo=dos", 400, false, ""},
        BadInput{"KeysOutOfOrder", kPdf, "&tipo=2&id=43512876", 200, true, "Resultado&gt;1&lt;"},
        BadInput{"HugeCodeIsRefusedWithItsText", kRetencion, "codUser=" + big(), 200, false,
                 "\"flag\":[false]"},
        BadInput{"CodeInWordsIsRefusedWithItsText", kRetencion, "codUser=diez", 200, false,
                 "\"flag\":[false]"},
        BadInput{"PermissionWithoutCode", kRetencion, "codigo=10234", 400, true, ""},
        BadInput{"PermissionWithALeadingAmpersand", kRetencion, "&codUser=10234", 200, true, ""}),
    name_of);

// Mail needs nothing beyond the shared check, so its test body is `run()` alone.
class MailBadInput : public BadInputTest {};
TEST_P(MailBadInput, IsAnsweredAsDocumented) { run(); }
// The expected order is `email`, then `mensaje`. In the header case `%0D%0A` decodes to a line
// break, after which `Bcc: ...` would stand as a mail header of its own, so the address is refused
// although it begins with a well-formed one.
INSTANTIATE_TEST_SUITE_P(
    Bodies, MailBadInput,
    ::testing::Values(
        // Kept like a stored record: no longer than an inbox notice's text.
        BadInput{"HugeMessageIsRefused", kCorreo, "&email=certificados%40velmora.coop&mensaje=" + big(), 400,
                 false, ""},
        BadInput{"WithoutMessage", kCorreo, "&email=certificados%40velmora.coop", 400, true, ""},
        BadInput{"WithoutAddress", kCorreo, "&mensaje=hola", 400, true, ""},
        BadInput{"AddressWithoutAt", kCorreo, "&email=certificados.velmora.coop&mensaje=hola", 400, false,
                 ""},
        BadInput{"AddressCarryingAHeader", kCorreo,
                 "&email=certificados%40velmora.coop%0D%0ABcc%3A%20otro%40x.co&mensaje=hola", 400, false, ""},
        BadInput{"KeysOutOfOrder", kCorreo, "&mensaje=hola&email=certificados%40velmora.coop", 200, true,
                 "message"}),
    name_of);

// Covers the two scripts that choose their action by the number in `Dato0`, one for queries and
// one for records.
class ServiceQueryBadInput : public BadInputTest {};
TEST_P(ServiceQueryBadInput, IsAnsweredAsDocumented) { run(); }
// Here an unusable `Dato0` is a deviation as well as a 400, unlike a bad amount in the payment
// forms. The whole text must be the number: `7a`, ` 7` and `5.0` are refused though 7 and 5 are
// known, and the twenty nines exceed any 64-bit integer. Numbers belong to one script: 13 is
// refused by `kConsulta` but accepted by `kInsert`, and 6 the other way round. A huge or worded
// value in `Dato1` is only an id that matches nothing, so it gets 200.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ServiceQueryBadInput,
    ::testing::Values(
        BadInput{"HugeMemberHasAnEmptyInbox", kConsulta, "&Dato0=7&Dato1=" + big(), 200, false, ""},
        BadInput{"HugeSurveyHasNoQuestions", kConsulta, "&Dato0=10&Dato1=" + big(), 200, false, ""},
        BadInput{"HugeNoticeIdDeletesNothing", kInsert, "&Dato0=5&Dato1=" + big(), 200, false, "ok"},
        BadInput{"HugeQueryNumber", kConsulta, "&Dato0=" + big(), 400, true, ""},
        BadInput{"QuestionsWithoutSurvey", kConsulta, "&Dato0=10", 400, true, ""},
        BadInput{"AnswersWithoutQuestion", kConsulta, "&Dato0=11", 400, true, ""},
        BadInput{"RatingCheckWithoutMember", kConsulta, "&Dato0=14", 400, true, ""},
        BadInput{"DeleteWithoutNotice", kInsert, "&Dato0=5", 400, true, ""},
        BadInput{"RatingWithoutMember", kInsert, "&Dato0=11", 400, true, ""},
        BadInput{"WithoutQueryNumber", kConsulta, "&Dato1=10234", 400, true, ""},
        BadInput{"QuestionKeysOutOfOrder", kConsulta, "&Dato1=1&Dato0=10", 200, true, ""},
        BadInput{"AnswerKeysOutOfOrder", kInsert, "&Dato0=13&Dato2=10234&Dato1=3&Dato3=2026-12-26", 200, true,
                 "ok"},
        BadInput{"QueryNumberInWords", kConsulta, "&Dato0=siete&Dato1=10234", 400, true, ""},
        BadInput{"QueryNumberWithATail", kConsulta, "&Dato0=7a&Dato1=10234", 400, true, ""},
        BadInput{"QueryNumberWithABlank", kConsulta, "&Dato0=%207&Dato1=10234", 400, true, ""},
        BadInput{"QueryNumberWithAFraction", kInsert, "&Dato0=5.0&Dato1=3", 400, true, ""},
        BadInput{"QueryNumberPastAnyInteger", kInsert, "&Dato0=99999999999999999999&Dato1=3", 400, true, ""},
        BadInput{"EmptyQueryNumber", kConsulta, "&Dato0=&Dato1=10234", 400, true, ""},
        BadInput{"NoticeIdInWordsDeletesNothing", kInsert, "&Dato0=5&Dato1=tres", 200, false, "ok"},
        BadInput{"UnknownQueryZero", kConsulta, "&Dato0=0", 400, true, ""},
        BadInput{"UnknownQueryFour", kConsulta, "&Dato0=4&Dato1=1", 400, true, ""},
        BadInput{"UnknownQueryThirteen", kConsulta, "&Dato0=13&Dato1=1", 400, true, ""},
        BadInput{"UnknownQueryNegative", kConsulta, "&Dato0=-7&Dato1=10234", 400, true, ""},
        BadInput{"UnknownRecordSix", kInsert, "&Dato0=6&Dato1=1", 400, true, ""},
        BadInput{"UnknownRecordTwelve", kInsert, "&Dato0=12&Dato1=1", 400, true, ""},
        BadInput{"UnknownRecordFourteen", kInsert, "&Dato0=14&Dato1=1", 400, true, ""}),
    name_of);

}  // namespace
}  // namespace velmora::backend
