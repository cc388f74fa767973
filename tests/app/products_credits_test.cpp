// The credits list, one credit's detail with its debtor and its receipt, and the payment options
// on the whole app, with the receipt and converter scripts answered by the test.
#include <gtest/gtest.h>

#include "engine/query.hpp"
#include "marco/navegacion.hpp"
#include "products/tag_reply.hpp"
#include "shell/Chat.hpp"
#include "tests/app/products_fixture.hpp"

namespace {

using nlohmann::json;
using productstest::form;
using velmora::creditos;
using velmora::v_creditos;

// ---- which credits the list shows ----

struct Row {
  // 0 marks the member's own credit, 1 a co-signed one and 2 a QOR one.
  int codeudor;
  int estado;
  const char* nombre;
};

struct Choice {
  const char* name;
  std::vector<Row> rows;
  // True when no row is an own or a QOR credit, which includes the case of no rows at all.
  bool soloCodeudor;
  // Depends on a QOR row being stored, not on its being shown: QorOnlyIsNoCoSignerView expects
  // true with an empty list.
  bool hayQor;
  std::vector<std::string> shown;
  // One-based positions among the stored rows, not among the shown ones. With A, B and C stored
  // and B left out, A and C keep 1 and 3, so a touched entry still leads to its own row.
  std::vector<std::size_t> seleccion;
  // How many entries come before the separator. In the co-signer view, which has no separator, it
  // counts the whole list, so three co-signed rows give 3.
  std::size_t propias;
  bool separador;
};

// gtest finds this by the type of its argument and prints the case name where it would otherwise
// dump the bytes of the struct. It has to stay in the same namespace as the type.
void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }

class CreditChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(CreditChoice, OwnFirstThenCoSignedAndQorUnderTheSeparator) {
  const auto& c = GetParam();
  // Starts as an array so that NoRows passes an empty list; a default-constructed json would be
  // null.
  json rows = json::array();
  // The store gives numeric columns back as numbers.
  for (const auto& r : c.rows)
    rows.push_back({{"CODEUDOR", r.codeudor}, {"ESTADO", r.estado}, {"NOMBRE", r.nombre}});
  const auto v = creditos::elegir(rows);
  EXPECT_EQ(v.soloCodeudor, c.soloCodeudor);
  EXPECT_EQ(v.hayQor, c.hayQor);
  std::vector<std::string> shown;
  std::vector<std::size_t> pos;
  for (const auto& e : v.entradas) {
    shown.push_back(e.NOMBRE);
    pos.push_back(e.SELECCION);
  }
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(pos, c.seleccion);
  EXPECT_EQ(v.propias, c.propias);
  EXPECT_EQ(v.separador, c.separador);
}

// The same co-signed row can be shown or hidden depending on the others: B in state 0 is listed
// among co-signed rows only, but left out once an own credit exists. In OwnCoSignedAndQor, B is an
// own credit in state 2 and drops out; A and C make propias 2, then D and Q follow under the
// separator with positions 4 and 5.
INSTANTIATE_TEST_SUITE_P(
    Members, CreditChoice,
    ::testing::Values(
        Choice{"NoRows", {}, true, false, {}, {}, 0, false},
        Choice{"OnlyCoSignedFinishedIncluded",
               {{1, 1, "A"}, {1, 0, "B"}, {1, 2, "C"}},
               true,
               false,
               {"A", "B", "C"},
               {1, 2, 3},
               3,
               false},
        Choice{"OwnOnlyInactiveLeftOut",
               {{0, 1, "A"}, {0, 2, "B"}, {0, 1, "C"}},
               false,
               false,
               {"A", "C"},
               {1, 3},
               2,
               false},
        Choice{"OwnWithFinishedCoSigned", {{0, 1, "A"}, {1, 0, "B"}}, false, false, {"A"}, {1}, 1, false},
        Choice{"OwnCoSignedAndQor",
               {{0, 1, "A"}, {0, 2, "B"}, {0, 1, "C"}, {1, 1, "D"}, {2, 1, "Q"}},
               false,
               true,
               {"A", "C", "D", "Q"},
               {1, 3, 4, 5},
               2,
               true},
        Choice{"QorOnlyIsNoCoSignerView", {{2, 0, "Q"}}, false, true, {}, {}, 0, false}),
    [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

// ---- the list on screen ----

class Credits : public ::testing::Test, public productstest::ProductsFixture {
 protected:
  void SetUp() override { begin(); }
  void openCredits() {
    app->properties->Destroy();
    app->creditos->main();
    h.settle();
  }
};

TEST_F(Credits, LiveAtOnceAndATouchedCreditOpensItsDetail) {
  // After the name come estado, codeudor and the credit number; the optional last argument is the
  // code of the person who holds the credit.
  credito("LIBRE", "1", "0", "11");
  credito("VIEJO", "2", "0", "12");
  credito("AJENO", "1", "1", "13", "777");
  app->navegacion->main("inicio");
  openCredits();
  EXPECT_EQ(visits(), (std::vector<std::string>{"2"}));
  EXPECT_FALSE(busy());
  EXPECT_TRUE(shows("LIBRE"));
  EXPECT_FALSE(shows("VIEJO"));
  EXPECT_FALSE(shows("Créditos QOR")) << "no QOR credit: the co-signed picture heads the rest";
  // LIBRE, the separator and AJENO: the separator takes a row of its own, and VIEJO has none.
  EXPECT_EQ(app->creditos->lista()->numRows(), 3u);
  ASSERT_TRUE(h.tapText("AJENO"));
  EXPECT_EQ(screen(), "v_creditos");
  // AJENO's place among the three stored credits, with the hidden VIEJO counted. The credit's own
  // number is 13, which the detail shows.
  EXPECT_EQ(app->creditos->returnRadicado(), 3u);
  EXPECT_TRUE(shows("13"));
}

TEST_F(Credits, EightRowsWithTheSeparatorScroll) {
  for (int i = 0; i < 6; ++i) credito("PROPIO " + std::to_string(i), "1", "0");
  credito("QOR", "1", "2");
  openCredits();
  // Six own credits, the separator and one QOR credit.
  ASSERT_EQ(app->creditos->vista().filas(), 8u);
  EXPECT_TRUE(shows("Créditos QOR"));
  ASSERT_TRUE(app->creditos->barra());
  EXPECT_FLOAT_EQ(app->creditos->barra()->vista()->contentY(), -505);
  EXPECT_FALSE(app->creditos->lista()->isLocked());
  app->creditos->Remove();
  EXPECT_TRUE(app->creditos->lista()->isLocked());
  app->creditos->Add();
  // The lock is read 100 ms after Add, so the test leaves room for the list to be released by a
  // timer and not within the call.
  advance(100);
  EXPECT_FALSE(app->creditos->lista()->isLocked());
}

TEST_F(Credits, BackFromTheDetailKeepsTheEarlierBackTarget) {
  credito("LIBRE", "1", "0");
  app->navegacion->main("certificados");
  openCredits();
  ASSERT_TRUE(h.tapText("LIBRE"));
  ASSERT_TRUE(tapImage("volver_aportes.png"));
  EXPECT_EQ(screen(), "creditos");
  // Had the detail stored creditos as the target, the list would now name itself as its own way
  // back.
  EXPECT_EQ(app->properties->ReturnPantalla(), "certificados");
}

// ---- what the detail shows ----

struct Shown {
  const char* name;
  json credit;
  // Compared as an ordered list, so a row out of place fails as much as a wrong text does.
  std::vector<std::pair<std::string, std::string>> rows;
  bool pagable;
};

void PrintTo(const Shown& s, std::ostream* os) { *os << s.name; }

// The default date carries a time of day that must not reach the screen: the expected row holds
// 01/01/2027 alone. Amounts are plain numbers, so the detail has to add the currency sign and the
// dots, turning 9875400 into $9.875.400.
json creditRow(int estado, int codeudor, const char* proximo = "01/01/2027 00:00:00") {
  return {{"RADICADO", 2023010456}, {"CODIGO", "10310"},   {"MONTO", 15000000}, {"SALDO", 9875400},
          {"CUOTA", 498300},        {"F_P_PAGO", proximo}, {"PLAZO", 36},       {"ESTADO", estado},
          {"CODEUDOR", codeudor},   {"NOMBRE", "LIBRE"}};
}

// The seven rows of the layout without a debtor, which own and QOR credits share. Only the state,
// the next payment and the amount due vary between the cases.
std::vector<std::pair<std::string, std::string>> own(const std::string& estado, const std::string& proximo,
                                                     const std::string& cuota) {
  return {{"N° de crédito", "2023010456"},
          {"Monto aprobado", "$15.000.000"},
          {"Plazo", "36 Meses"},
          {"Saldo total", "$9.875.400"},
          {"Estado", estado},
          {"Proximo pago", proximo},
          {"Valor a pagar", cuota}};
}

class CreditShown : public ::testing::TestWithParam<Shown> {};

TEST_P(CreditShown, RowsByLayoutAndState) {
  // The day is passed in and not read from a clock, so the cases stay due today, tomorrow or
  // yesterday whenever the suite runs.
  engine::CalendarFields today;
  today.year = 2027;
  today.month = 1;
  today.day = 1;
  const auto d = v_creditos::detalle(GetParam().credit, today);
  EXPECT_EQ(d.filas, GetParam().rows);
  EXPECT_EQ(d.pagable, GetParam().pagable);
}

// In state 1 the label follows from the due date, compared year first: 12/31/2026 is overdue on
// 01/01/2027 although its month is the greater number. A date in another form gives a dash as the
// label but is still shown as it came, and the credit stays payable. The states other than 1 blank
// the date, set the amount to $0 and close payment; an unknown one, 7, is printed as its number.
// The co-signed layout has a debtor row in place of the state row.
INSTANTIATE_TEST_SUITE_P(
    States, CreditShown,
    ::testing::Values(
        Shown{"DueToday", creditRow(1, 0), own("mismo año", "01/01/2027", "$498.300"), true},
        Shown{"DueTomorrow", creditRow(1, 0, "01/02/2027"), own("Al dia", "01/02/2027", "$498.300"), true},
        Shown{"DueYesterday", creditRow(1, 0, "12/31/2026"), own("En mora", "12/31/2026", "$498.300"), true},
        Shown{"DueNextYearEarlierMonth", creditRow(1, 0, "01/01/2028"),
              own("Al dia", "01/01/2028", "$498.300"), true},
        Shown{"DateThatDoesNotRead", creditRow(1, 0, "2027-01-01"), own("-", "2027-01-01", "$498.300"), true},
        Shown{"Cancelled", creditRow(0, 0), own("Cancelado", "-", "$0"), false},
        Shown{"Finished", creditRow(2, 0), own("Terminado", "-", "$0"), false},
        Shown{"UnknownState", creditRow(7, 0), own("7", "-", "$0"), false},
        Shown{"QorNeverPays", creditRow(1, 2), own("mismo año", "01/01/2027", "$498.300"), false},
        Shown{"CoSigned",
              creditRow(1, 1),
              {{"N° de crédito", "2023010456"},
               {"Deudor", "NOMBRE"},
               {"Monto aprobado", "$15.000.000"},
               {"Plazo", "36 Meses"},
               {"Saldo total", "$9.875.400"},
               {"Proximo pago", "01/01/2027"},
               {"Valor a pagar", "$498.300"}},
              true},
        Shown{"CoSignedFinished",
              creditRow(2, 1),
              {{"N° de crédito", "2023010456"},
               {"Deudor", "NOMBRE"},
               {"Monto aprobado", "$15.000.000"},
               {"Plazo", "36 Meses"},
               {"Saldo total", "$9.875.400"},
               {"Proximo pago", "-"},
               {"Valor a pagar", "$0"}},
              false}),
    [](const ::testing::TestParamInfo<Shown>& info) { return std::string(info.param.name); });

// ---- the detail on screen: debtor, receipt, payment options ----

const std::string kReceipt =
    "<?xml version=\"1.0\"?><string>&lt;KAVRO&gt;&lt;generaRecibo&gt;&lt;codbarras&gt;41577099980020230104"
    "56&lt;/codbarras&gt;&lt;/generaRecibo&gt;&lt;/KAVRO&gt;</string>";
// The code ends in two more zeros than the one in kReceipt, so a test that reads it back knows it
// came from the converter's reply and not from the receipt.
const std::string kConverted =
    R"({"generaRecibo":{"codbarras":"415770999800202301045600","valor":"9875400"}})";
// A converter reply padded with blanks to exactly `bytes` bytes.
std::string padded(std::string reply, std::size_t bytes) {
  // The maximum keeps a reply that is already longer from being cut. Trailing blanks are legal
  // after a JSON value, so padding changes the length and nothing the parser sees.
  reply.resize(std::max(reply.size(), bytes), ' ');
  return reply;
}

const std::string kPerson =
    R"({"I_Codigo":"10310","C_Nombres":"Jorge Iván","C_Apellidos":"Ramírez Quintero"})";

class CreditDetail : public ::testing::Test, public productstest::ProductsFixture {
 protected:
  void SetUp() override { begin(); }
  void openDetail(const std::string& estado, const std::string& codeudor) {
    // A co-signed credit belongs to someone else, so it is stored under 10310, the code that
    // kPerson answers for; the other kinds are stored under 4455.
    credito("LIBRE", estado, codeudor, "2023010456", codeudor == "1" ? "10310" : "4455");
    app->properties->Destroy();
    app->creditos->main();
    h.settle();
    ASSERT_TRUE(h.tapText("LIBRE"));
    h.settle();
    // A fatal failure in this helper returns from the helper only. The calling test goes on with
    // its next line, with the failure already recorded.
    ASSERT_EQ(screen(), "v_creditos");
  }
  ::testing::AssertionResult pay() { return h.tapImage("btn_pagar.png"); }
  ::testing::AssertionResult receipt(const std::string& body = kReceipt) {
    return h.respond("ReciboPagoRecibos.php", body);
  }
  ::testing::AssertionResult converted(const std::string& body = kConverted) {
    return h.respond("conversor.php", body);
  }
};

TEST_F(CreditDetail, PayingSendsTheShownBalanceThenTheConverterThenOpensTheOptions) {
  openDetail("1", "0");
  EXPECT_EQ(requestsTo("PersonasII.php"), 0u) << "an own credit has no debtor to look up";
  ASSERT_TRUE(pay());
  EXPECT_TRUE(busy());
  const auto sent = h.requestsTo("ReciboPagoRecibos.php");
  ASSERT_EQ(sent.size(), 1u);
  // The amount goes out as the screen shows it, with currency sign and dots, not as the stored
  // number 9875400.
  EXPECT_EQ(form(sent[0]), "id=1020304050&radicado=2023010456&destino=1&pago=$9.875.400&cuotas=nil");
  ASSERT_TRUE(receipt());
  const auto conv = h.requestsTo("conversor.php");
  ASSERT_EQ(conv.size(), 1u);
  // The converter gets the inner document only: the XML declaration and the string element are
  // gone, and the escaped brackets are real ones again.
  EXPECT_EQ(
      form(conv[0]),
      "string1=<KAVRO><generaRecibo><codbarras>4157709998002023010456</codbarras></generaRecibo></KAVRO>");
  ASSERT_TRUE(converted());
  EXPECT_FALSE(busy());
  EXPECT_EQ(screen(), "pago_productos");
  EXPECT_EQ(app->v_creditos->returnCodigo(), "415770999800202301045600");
  // The options screen keeps the name of its opener, which is where its back arrow leads.
  EXPECT_EQ(app->pago_productos->returnPantalla(), "v_creditos");
}

TEST_F(CreditDetail, ASecondTapWhileAReceiptIsUnderWaySendsNothing) {
  openDetail("1", "0");
  ASSERT_TRUE(pay());
  // The tap itself succeeds, since the button is still there and can be hit; what must not grow is
  // the number of requests.
  ASSERT_TRUE(pay());
  EXPECT_EQ(requestsTo("ReciboPagoRecibos.php"), 1u);
  ASSERT_TRUE(receipt());
  // The block spans both steps. Once the receipt is answered no receipt request is pending, but
  // the converter still is, and a tap now must not ask for another receipt.
  ASSERT_TRUE(pay());
  EXPECT_EQ(requestsTo("ReciboPagoRecibos.php"), 1u) << "still waiting for the converter";
}

struct NoData {
  const char* name;
  std::string receipt;    // what the receipt script answers
  std::string converter;  // what the converter answers (unused when the receipt holds no document)
};

void PrintTo(const NoData& n, std::ostream* os) { *os << n.name; }

class ReceiptNoData : public ::testing::TestWithParam<NoData>, public productstest::ProductsFixture {};

// A receipt is asked for once per tap: a reply without one is never repeated (the backend may have
// issued it), the failure box says so and a new tap asks again.
TEST_P(ReceiptNoData, AskedOncePerTapThenTheFailureBox) {
  // This suite has no SetUp of its own, so the app has to be started here before a credit can be
  // stored.
  begin();
  credito("LIBRE", "1", "0");
  app->creditos->main();
  h.settle();
  ASSERT_TRUE(h.tapText("LIBRE"));
  ASSERT_TRUE(h.tapImage("btn_pagar.png"));
  EXPECT_TRUE(busy());
  ASSERT_TRUE(h.respond("ReciboPagoRecibos.php", GetParam().receipt));
  // With no document in the receipt there is nothing to convert, so no converter request is
  // pending and answering one would fail the test. That is the path of ReceiptWithoutDocument and
  // ReceiptEmpty.
  if (velmora::tag_reply::convertirDato(GetParam().receipt)) {
    ASSERT_TRUE(h.respond("conversor.php", GetParam().converter));
  }
  // Long enough for a delayed repeat to show up; the debtor lookup, by contrast, repeats after
  // about 500 ms.
  advance(3000);
  EXPECT_EQ(requestsTo("ReciboPagoRecibos.php"), 1u);
  EXPECT_FALSE(busy());
  EXPECT_TRUE(failureShown());
  EXPECT_EQ(screen(), "v_creditos");
  // The failure box is closed before the pay button is tapped again.
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  advance(200);
  ASSERT_TRUE(h.tapImage("btn_pagar.png")) << "the member can try again";
  EXPECT_EQ(requestsTo("ReciboPagoRecibos.php"), 2u);
  const auto sent = h.requestsTo("ReciboPagoRecibos.php");
  // The new tap sends the same body, so the failed attempt has left nothing behind in the request.
  EXPECT_EQ(sent[1].body, sent[0].body);
}

// Length alone does not make a receipt. LongWithoutCode and ConverterNotJson are both over 60
// bytes, yet the first holds an empty object where the code belongs and the second does not parse.
// SixtyBytes is the reverse: its code is readable, but the reply is one byte too short.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReceiptNoData,
    ::testing::Values(NoData{"ConverterNothing", kReceipt, "{}\n"},
                      // 60 bytes are still no data, even with a code in them.
                      NoData{"SixtyBytes", kReceipt, padded(R"({"generaRecibo":{"codbarras":"1234"}})", 60)},
                      NoData{"LongWithoutCode", kReceipt,
                             R"({"generaRecibo":{"codbarras":{}},"mensaje":"radicado no encontrado"})"},
                      NoData{"ConverterNotJson", kReceipt, std::string(100, 'x')},
                      NoData{"ReceiptWithoutDocument", "<html>Error</html>", ""},
                      NoData{"ReceiptEmpty", "", ""}),
    [](const ::testing::TestParamInfo<NoData>& info) { return std::string(info.param.name); });

TEST_F(CreditDetail, SixtyOneByteReplyCarriesTheReceipt) {
  // The text of the SixtyBytes case with one more blank: 37 bytes of JSON and 24 of padding.
  // Together the two cases fix the limit at more than 60 bytes, not 60 or more.
  const std::string reply = padded(R"({"generaRecibo":{"codbarras":"1234"}})", 61);
  ASSERT_EQ(reply.size(), 61u);
  openDetail("1", "0");
  ASSERT_TRUE(pay());
  ASSERT_TRUE(receipt());
  ASSERT_TRUE(converted(reply));
  EXPECT_EQ(screen(), "pago_productos");
}

struct NetFailure {
  const char* name;
  const char* script;
};

class ReceiptNetworkError : public ::testing::TestWithParam<NetFailure>,
                            public productstest::ProductsFixture {};

TEST_P(ReceiptNetworkError, ShowsTheFailureBoxAndLeavesNoIndicatorOn) {
  begin();
  credito("LIBRE", "1", "0");
  app->creditos->main();
  h.settle();
  ASSERT_TRUE(h.tapText("LIBRE"));
  ASSERT_TRUE(h.tapImage("btn_pagar.png"));
  // The converter is asked only after a receipt with a document has come in, so its failure can be
  // scripted only once the first step has been answered.
  if (std::string(GetParam().script) == "conversor.php") {
    ASSERT_TRUE(h.respond("ReciboPagoRecibos.php", kReceipt));
  }
  ASSERT_TRUE(h.fail(GetParam().script));
  EXPECT_FALSE(busy());
  EXPECT_TRUE(failureShown());
  // A network error is not repeated either; another receipt takes another tap.
  EXPECT_EQ(requestsTo("ReciboPagoRecibos.php"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReceiptNetworkError,
                         ::testing::Values(NetFailure{"Receipt", "ReciboPagoRecibos.php"},
                                           NetFailure{"Converter", "conversor.php"}),
                         [](const ::testing::TestParamInfo<NetFailure>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(CreditDetail, TheDebtorsNameReplacesThePlaceholder) {
  openDetail("1", "1");
  const auto sent = h.requestsTo("PersonasII.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(form(sent[0]), "codigo=10310");
  // Opening the co-signed credit starts the lookup by itself, so the indicator is on before
  // anything in the detail is tapped.
  EXPECT_TRUE(busy());
  EXPECT_TRUE(shows("NOMBRE"));
  ASSERT_TRUE(h.respond("PersonasII.php", kPerson));
  EXPECT_FALSE(busy());
  EXPECT_FALSE(shows("NOMBRE"));
  EXPECT_TRUE(shows("Jorge Iván"));
  EXPECT_TRUE(shows("Ramírez Quintero"));
}

// The debtor's two lines stay inside the "Deudor" row, one under the other, clear of the row's
// separator and of the one above it.
TEST_F(CreditDetail, TheDebtorsLinesStayInsideTheirRow) {
  openDetail("1", "1");
  ASSERT_TRUE(h.respond("PersonasII.php", kPerson));
  auto& root = eng->stage().root();
  const auto first = engine::findByText(root, "Jorge Iván", true);
  const auto last = engine::findByText(root, "Ramírez Quintero", true);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(last.size(), 1u);
  // Both lines must have the same parent, which is taken as the row that the bounds below are
  // measured against.
  const auto* row = last[0]->parent();
  ASSERT_TRUE(row);
  ASSERT_EQ(first[0]->parent(), row);
  const engine::DisplayObject* separator = nullptr;
  // The separator is found by its kind among the row's children. The cast relies on a parent being
  // a Group, and if the row held several lines the last one would be taken.
  for (const auto& child : static_cast<const engine::Group*>(row)->children())
    if (child->kind() == engine::ObjectKind::Line) separator = child.get();
  ASSERT_TRUE(separator);
  const auto a = first[0]->contentBounds();
  const auto b = last[0]->contentBounds();
  const float rowTop = row->localToContent(0, 0).y;
  EXPECT_GE(a.yMin, rowTop) << "the first names below the row's top";
  // The lines may touch but not overlap; the hundredth allows for float rounding.
  EXPECT_LE(a.yMax, b.yMin + 0.01f) << "the last names under the first names";
  EXPECT_LT(b.yMax, separator->contentBounds().yMin) << "the last names above the separator";
  EXPECT_NEAR(a.xMax, b.xMax, 0.5f) << "right-aligned together";
  EXPECT_GE(dynamic_cast<const engine::Text&>(*last[0]).fontSize(), 12);
}

TEST_F(CreditDetail, AnEmptyDebtorReplyIsAskedAgainTwiceThenTheFailureBox) {
  openDetail("1", "1");
  // Three rounds: the first request and two repeats. Each empty reply is followed by 400 ms in
  // which nothing may be sent, then by 700 ms more, which takes the clock past the 500 ms pause.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(requestsTo("PersonasII.php"), static_cast<std::size_t>(i + 1));
    EXPECT_TRUE(busy());
    ASSERT_TRUE(h.respond("PersonasII.php", ""));
    h.waitMs(400);
    EXPECT_EQ(requestsTo("PersonasII.php"), static_cast<std::size_t>(i + 1)) << "repeats wait 500 ms";
    h.waitMs(700);
  }
  // Time for a fourth request, which must not come.
  h.waitMs(2000);
  EXPECT_EQ(requestsTo("PersonasII.php"), 3u);
  EXPECT_FALSE(busy());
  EXPECT_TRUE(failureShown());
  EXPECT_TRUE(shows("NOMBRE"));
}

TEST_F(CreditDetail, BusyUntilBothTheDebtorAndTheReceiptAreDone) {
  openDetail("1", "1");
  ASSERT_TRUE(pay());
  ASSERT_TRUE(h.respond("PersonasII.php", kPerson));
  // The indicator stands for two independent jobs, so the end of the lookup alone must not switch
  // it off.
  EXPECT_TRUE(busy()) << "the receipt is still under way";
  EXPECT_TRUE(shows("Jorge Iván"));
  ASSERT_TRUE(receipt());
  // The receipt has arrived but its conversion has only just begun, so there is no gap in the busy
  // state between the two steps.
  EXPECT_TRUE(busy());
  ASSERT_TRUE(converted());
  EXPECT_FALSE(busy());
  EXPECT_EQ(screen(), "pago_productos");
}

TEST_F(CreditDetail, RepliesAfterTheScreenWasLeftChangeNothing) {
  openDetail("1", "1");
  ASSERT_TRUE(pay());
  ASSERT_TRUE(tapImage("volver_aportes.png"));
  EXPECT_EQ(screen(), "creditos");
  EXPECT_FALSE(busy()) << "leaving dropped the lookup and the receipt";
  // The scripted network still holds both requests and can answer them. What the test checks is
  // that the answers no longer reach the screen: no debtor name is stored and no converter request
  // follows.
  ASSERT_TRUE(h.respond("PersonasII.php", kPerson));
  ASSERT_TRUE(receipt());
  EXPECT_EQ(requestsTo("conversor.php"), 0u);
  EXPECT_EQ(app->v_creditos->nombresDeudor(), "");
  EXPECT_EQ(screen(), "creditos");
  EXPECT_FALSE(busy());
}

TEST_F(CreditDetail, NoPayButtonForAFinishedCredit) {
  // The credit has to be co-signed: a finished own credit is left out of the list, so there would
  // be nothing to tap to reach its detail.
  openDetail("2", "1");
  ASSERT_TRUE(app->v_creditos->botonPagar());
  EXPECT_FALSE(app->v_creditos->botonPagar()->isVisible);
  // The button exists but is hidden, so the tap finds no target and reports failure.
  EXPECT_FALSE(pay());
}

// ---- the payment options ----

class PaymentOptions : public CreditDetail {
 protected:
  // Reaches the options by the member's own path, so the code and the opener's name are set by the
  // detail and not planted by the test. A fatal failure in here makes gtest skip the test body.
  void SetUp() override {
    CreditDetail::SetUp();
    openDetail("1", "0");
    ASSERT_TRUE(pay());
    ASSERT_TRUE(receipt());
    ASSERT_TRUE(converted());
    advance(100);
    ASSERT_EQ(screen(), "pago_productos");
  }
};

TEST_F(PaymentOptions, PortalAndReceiptPageOpenInTheBrowser) {
  EXPECT_EQ(visits().back(), "6");
  ASSERT_TRUE(tapImage("pagar_pse.png"));
  ASSERT_FALSE(eng->device().openedUrls().empty());
  EXPECT_EQ(eng->device().openedUrls().back(),
            "https://pagos.cooperativavelmora.coop:444/Tesmarol/TesmarolPagos/#/pagos/1020304050");
  const auto before = visits().size();
  ASSERT_TRUE(tapImage("recibo_pdf.png"));
  // One tap records exactly one visit, counted from after the portal was opened, so a record left
  // by the portal cannot be mistaken for it.
  EXPECT_EQ(visits().size(), before + 1);
  EXPECT_EQ(visits().back(), "14");
  EXPECT_EQ(eng->device().openedUrls().back(), "http://127.0.0.1:82/GeneracionRecibosPago/");
  EXPECT_EQ(screen(), "pago_productos");
}

TEST_F(PaymentOptions, BarcodeThenBackTwiceReturnsToTheCreditDetail) {
  ASSERT_TRUE(tapImage("codigo_barras.png"));
  EXPECT_TRUE(busy());
  // The image request is found by a piece of its query string, since it is a GET whose parameters
  // stand in the address.
  const auto asked = h.requestsTo("bcid=code128");
  ASSERT_EQ(asked.size(), 1u);
  // The code is the converter's, with its two closing zeros, and it goes out twice: once to be
  // drawn as bars and once as the text under them.
  EXPECT_NE(asked[0].url.find(
                "text=415770999800202301045600&scale=3&PNG&parsefnc&alttext=415770999800202301045600"),
            std::string::npos);
  // The web view is left while the image is still unanswered, so going back must not depend on a
  // reply.
  ASSERT_TRUE(tapImage("volver.png"));
  h.settle();
  EXPECT_EQ(screen(), "pago_productos");
  EXPECT_EQ(app->pago_productos->returnPantalla(), "v_creditos") << "the web view's return keeps the opener";
  advance(100);
  ASSERT_TRUE(tapImage("volver_aportes.png"));
  EXPECT_EQ(screen(), "v_creditos");
}

}  // namespace
