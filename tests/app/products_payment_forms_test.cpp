// The contribution and credit payment forms on the virtual clock with the scripted network: the
// lists and instalments through the converter, the chosen entry, the amount field, the receipts
// with their repeats, the rebuilds and the late replies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util.hpp"
#include "products/pago_aportes.hpp"
#include "products/pago_creditos.hpp"
#include "tests/app/products_fixture.hpp"

namespace {

using productstest::form;
using velmora::FormularioPago;
using velmora::pago_creditos;

// Any reply that carries a document: the converter's answer is what the tests give.
const std::string kWrapped = "<string>&lt;KAVRO&gt;&lt;x&gt;1&lt;/x&gt;&lt;/KAVRO&gt;</string>";

std::string padded(std::string reply, std::size_t bytes) {
  reply.resize(std::max(reply.size(), bytes), ' ');
  return reply;
}

struct Entry {
  std::string id, numero, nombre;
};

class PaymentForm : public ::testing::Test, public productstest::ProductsFixture {
 protected:
  void SetUp() override { begin(); }

  // Opens the contribution form and answers its list with `entries` and the instalments `cuotas`.
  void openAportes(const std::vector<Entry>& entries, const std::vector<std::string>& cuotas) {
    app->properties->Destroy();
    app->pago_aportes->main();
    h.settle();
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : entries)
      list.push_back({{"Id", e.id}, {"Aporte", e.numero}, {"Descripcion", "APO01 " + e.nombre}});
    nlohmann::json doc = {{"infoAsociado", {{"NumAportes", std::to_string(entries.size())}}},
                          {"infoAporte", entries.size() == 1 ? list[0] : list}};
    ASSERT_TRUE(h.respond("ReciboPagoAportes.php", kWrapped));
    ASSERT_TRUE(h.respond("conversor.php", padded(doc.dump(), 190)));
    for (const auto& c : cuotas) {
      ASSERT_TRUE(h.respond("ReciboPagoAportesCuotas.php", kWrapped));
      ASSERT_TRUE(h.respond("conversor.php", R"({"aporteCuotas":{"Resultado":")" + c + R"(,00"}})"));
      // No data: the same instalment is asked for again after the road's wait.
      if (c == "-1") h.waitMs(600);
    }
  }

  void openCreditos(const std::vector<Entry>& entries, const std::vector<std::string>& cuotas) {
    app->properties->Destroy();
    app->pago_creditos->main();
    h.settle();
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : entries)
      list.push_back({{"Id", e.id},
                      {"Radicado", e.numero},
                      {"NombreLinea", e.nombre},
                      {"Destino", "1"},
                      {"Plazo", "36"}});
    nlohmann::json doc = {{"infoEstudiante", {{"NumRadicados", std::to_string(entries.size())}}},
                          {"infoRadicado", entries.size() == 1 ? list[0] : list}};
    ASSERT_TRUE(h.respond("RecibosPago.php", kWrapped));
    ASSERT_TRUE(h.respond("conversor.php", padded(doc.dump(), 100)));
    for (const auto& c : cuotas) {
      ASSERT_TRUE(h.respond("ReciboPagoCuota.php", kWrapped));
      ASSERT_TRUE(h.respond("conversor.php", R"({"deudaCuotas":{"Resultado":")" + c + R"(,00"}})"));
      if (c == "-1") h.waitMs(600);
    }
  }

  // The member goes home and opens the contribution form again: a new visit.
  void comeBackToAportes() {
    app->properties->Destroy();
    app->inicio->main();
    h.settle();
    app->properties->Destroy();
    app->pago_aportes->main();
    h.settle();
  }
  void choose(const std::string& picker, const std::string& item) {
    ASSERT_TRUE(h.tapText(picker));
    h.waitMs(400);
    ASSERT_TRUE(h.tapText(item));
    h.waitMs(400);
  }
  // Types into the amount field and closes the keyboard with a tap elsewhere.
  void typeAmount(const std::string& text) {
    ASSERT_TRUE(h.tapImage("text_t.png"));
    ASSERT_TRUE(h.type(text));
    h.tapAt(384, 120);
    h.settle();
  }
  std::size_t pending(const std::string& part) {
    std::size_t n = 0;
    for (const auto& r : h.net().pending()) n += r.url.find(part) != std::string::npos;
    return n;
  }
  std::string amountShown(FormularioPago& f) { return f.figuraMonto() ? f.figuraMonto()->text() : ""; }
  static std::string converted(const std::string& code) {
    return padded(R"({"generaRecibo":{"codbarras":")" + code + R"("}})", 61);
  }
};

const std::vector<Entry> kTres = {{"7", "300871", "APORTES SOCIALES"},
                                  {"3", "310871", "AHORRO PERMANENTE"},
                                  {"9", "320871", "AHORRO PROGRAMADO"}};

// The receipt names the contribution the member picked, whatever Ids the backend gave.
TEST_F(PaymentForm, TheReceiptNamesThePickedContributionWhateverItsId) {
  openAportes(kTres, {"85000", "120000", "50000"});
  EXPECT_FALSE(busy());
  const auto cuotas = h.requestsTo("ReciboPagoAportesCuotas.php");
  ASSERT_EQ(cuotas.size(), 3u);
  EXPECT_EQ(form(cuotas[2]), "id=1020304050&radicado=320871");
  choose("Producto", "PERMANENTE");
  EXPECT_EQ(app->pago_aportes->figuraProducto()->text(), "310871");
  EXPECT_EQ(amountShown(*app->pago_aportes), "120.000");
  ASSERT_TRUE(h.tapImage("enviar.png"));
  const auto sent = h.requestsTo("ReciboPagoAportesRecibo.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(form(sent[0]), "id=1020304050&radicado=310871&pago=120000&fecha=0");
  ASSERT_TRUE(h.respond("ReciboPagoAportesRecibo.php", kWrapped));
  ASSERT_TRUE(h.respond("conversor.php", converted("41577")));
  EXPECT_EQ(screen(), "pago_productos");
  EXPECT_EQ(app->pago_aportes->returnCodigo(), "41577");
  EXPECT_FALSE(busy());
}

struct Typed {
  const char* name;
  std::string typed, field, figure;
};
void PrintTo(const Typed& t, std::ostream* os) { *os << t.name; }

class ContributionAmount : public PaymentForm, public ::testing::WithParamInterface<Typed> {};

// A typed amount at or below the instalment becomes the instalment; the sent amount is the field's.
TEST_P(ContributionAmount, TypedAmountAgainstTheInstalment) {
  openAportes(kTres, {"85000", "120000", "50000"});
  choose("Por cuota", "Por valor");
  choose("Producto", "PERMANENTE");
  EXPECT_TRUE(app->pago_aportes->campoActivo());
  // The field holds the instalment: start from an empty one.
  app->pago_aportes->campo()->ponerTexto("");
  typeAmount(GetParam().typed);
  EXPECT_EQ(app->pago_aportes->campo()->texto(), GetParam().field);
  EXPECT_EQ(amountShown(*app->pago_aportes), GetParam().figure);
  ASSERT_TRUE(h.tapImage("enviar.png"));
  const auto sent = h.requestsTo("ReciboPagoAportesRecibo.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(form(sent[0]), "id=1020304050&radicado=310871&pago=" + GetParam().field + "&fecha=0");
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, ContributionAmount,
    ::testing::Values(Typed{"Below", "50000", "120000", "120.000"},
                      Typed{"Equal", "120000", "120000", "120.000"},
                      Typed{"Above", "150000", "150000", "150.000"}, Typed{"Cleared", "", "0", "0"},
                      Typed{"LettersAndSigns", "-1a2b0000c0", "1200000", "1.200.000"},
                      Typed{"ElevenDigits", "12345678901", "12345678901", "12.345.678..."}),
    [](const ::testing::TestParamInfo<Typed>& info) { return std::string(info.param.name); });

TEST_F(PaymentForm, TheFieldLiftsTheFormWhileEditingAndOnlyByValue) {
  openAportes(kTres, {"85000", "120000", "50000"});
  choose("Producto", "SOCIALES");
  EXPECT_FALSE(app->pago_aportes->campoActivo()) << "by instalment the amount is not typed";
  choose("Por cuota", "Por valor");
  ASSERT_TRUE(h.tapImage("text_t.png"));
  h.settle();
  EXPECT_EQ(app->pago_aportes->area()->contentY(), FormularioPago::kElevacion);
  EXPECT_FALSE(app->pago_aportes->figuraMonto()->isVisible);
  h.tapAt(384, 120);
  h.settle();
  EXPECT_EQ(app->pago_aportes->area()->contentY(), 0);
  EXPECT_TRUE(app->pago_aportes->figuraMonto()->isVisible);
}

TEST_F(PaymentForm, SendWithNothingChosenAsksForAProductAndGivesTheFormBack) {
  openAportes(kTres, {"85000", "120000", "50000"});
  ASSERT_TRUE(h.tapImage("enviar.png"));
  EXPECT_TRUE(h.hasText("Selecciona un producto."));
  EXPECT_EQ(requestsTo("ReciboPagoAportesRecibo.php"), 0u);
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  h.waitMs(200);
  EXPECT_FALSE(h.hasText("Selecciona un producto."));
  EXPECT_TRUE(app->pago_aportes->enabled());
}

// A well-formed count of 0 means nothing to pay, however short the reply: no repeat, no failure.
struct NoProducts {
  const char* name;
  bool creditos;
  std::size_t padTo;  // the reply's length (0: as it stands, about 40 bytes)
};
void PrintTo(const NoProducts& n, std::ostream* os) { *os << n.name; }
class NoPayableProducts : public PaymentForm, public ::testing::WithParamInterface<NoProducts> {};

TEST_P(NoPayableProducts, LeadHome) {
  const auto& c = GetParam();
  app->properties->Destroy();
  if (c.creditos) {
    app->pago_creditos->main();
  } else {
    app->pago_aportes->main();
  }
  h.settle();
  const std::string reply =
      c.creditos ? R"({"infoEstudiante":{"NumRadicados":"0"}})" : R"({"infoAsociado":{"NumAportes":"0"}})";
  ASSERT_TRUE(h.respond(c.creditos ? "RecibosPago.php" : "ReciboPagoAportes.php", kWrapped));
  ASSERT_TRUE(h.respond("conversor.php", padded(reply, c.padTo)));
  h.waitMs(3000);
  EXPECT_EQ(requestsTo(c.creditos ? "RecibosPago.php" : "ReciboPagoAportes.php"), 1u);
  EXPECT_FALSE(busy());
  EXPECT_FALSE(failureShown());
  EXPECT_TRUE(h.hasText("No cuentas con productos."));
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  h.settle();
  EXPECT_EQ(screen(), "inicio");
}

INSTANTIATE_TEST_SUITE_P(Counts, NoPayableProducts,
                         ::testing::Values(NoProducts{"ContributionsLong", false, 200},
                                           NoProducts{"ContributionsShort", false, 0},
                                           NoProducts{"CreditsShort", true, 0}),
                         [](const ::testing::TestParamInfo<NoProducts>& info) {
                           return std::string(info.param.name);
                         });

// A receipt goes once per tap: a second tap while it is under way sends nothing, and a reply
// without a receipt is not asked for again (the backend may have issued one): the failure box
// gives the form back, and a new tap asks again.
TEST_F(PaymentForm, AShortReceiptIsNotAskedForAgainWithoutANewTap) {
  openAportes(kTres, {"85000", "120000", "50000"});
  choose("Por cuota", "Por valor");
  choose("Producto", "PERMANENTE");
  app->pago_aportes->campo()->ponerTexto("");
  typeAmount("300000");
  ASSERT_TRUE(h.tapImage("enviar.png"));
  ASSERT_TRUE(h.tapImage("enviar.png"));
  EXPECT_EQ(requestsTo("ReciboPagoAportesRecibo.php"), 1u);
  ASSERT_TRUE(h.respond("ReciboPagoAportesRecibo.php", kWrapped));
  ASSERT_TRUE(h.respond("conversor.php", padded(R"({"generaRecibo":{"codbarras":"1"}})", 60)));
  h.waitMs(3000);
  EXPECT_EQ(requestsTo("ReciboPagoAportesRecibo.php"), 1u);
  EXPECT_TRUE(failureShown());
  EXPECT_FALSE(busy());
  EXPECT_EQ(screen(), "pago_aportes");
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  h.waitMs(200);
  ASSERT_TRUE(h.tapImage("enviar.png"));
  const auto sent = h.requestsTo("ReciboPagoAportesRecibo.php");
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& r : sent) EXPECT_EQ(form(r), "id=1020304050&radicado=310871&pago=300000&fecha=0");
}

TEST_F(PaymentForm, AReceiptReplyAfterTheFormWasLeftChangesNothing) {
  openAportes(kTres, {"85000", "120000", "50000"});
  choose("Producto", "SOCIALES");
  ASSERT_TRUE(h.tapImage("enviar.png"));
  app->properties->Destroy();
  app->inicio->main();
  h.settle();
  ASSERT_TRUE(h.respond("ReciboPagoAportesRecibo.php", kWrapped));
  EXPECT_EQ(requestsTo("conversor.php"), 4u) << "the list and three instalments only";
  EXPECT_EQ(screen(), "inicio");
  EXPECT_TRUE(app->pago_aportes->returnCodigo().empty());
}

struct Broken {
  const char* name;
  bool network;  // a network error rather than a reply without data
};
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }
class ListFailures : public PaymentForm, public ::testing::WithParamInterface<Broken> {};

// A list that keeps failing rebuilds the form twice in a row at most, then the failure box.
TEST_P(ListFailures, RebuildTwiceThenTheFailureBox) {
  app->properties->Destroy();
  app->pago_aportes->main();
  h.settle();
  for (int round = 0; round < 8 && !failureShown(); ++round) {
    if (GetParam().network) {
      ASSERT_TRUE(h.fail("ReciboPagoAportes.php"));
    } else {
      ASSERT_TRUE(h.respond("ReciboPagoAportes.php", ""));
    }
    h.waitMs(400);
    EXPECT_EQ(pending("ReciboPagoAportes.php"), 0u) << "the same request again waits 500 ms or more";
    h.waitMs(700);
  }
  EXPECT_TRUE(failureShown());
  EXPECT_FALSE(busy());
  EXPECT_EQ(requestsTo("ReciboPagoAportes.php"), 3u);
  // The section visit is sent once per visit: the rebuilds are the same visit.
  const auto v = visits();
  EXPECT_EQ(std::count(v.begin(), v.end(), "7"), 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListFailures,
                         ::testing::Values(Broken{"NetworkError", true}, Broken{"Empty", false}),
                         [](const ::testing::TestParamInfo<Broken>& info) {
                           return std::string(info.param.name);
                         });

// Rebuilds are counted within one visit: a member who left while a rebuilt form was loading gets
// the full two rebuilds on the next visit before the failure box.
TEST_F(PaymentForm, ALeftVisitLeavesItsRebuildsBehind) {
  app->properties->Destroy();
  app->pago_aportes->main();
  h.settle();
  ASSERT_TRUE(h.fail("ReciboPagoAportes.php"));
  h.waitMs(600);
  ASSERT_EQ(requestsTo("ReciboPagoAportes.php"), 2u) << "rebuilt once";
  comeBackToAportes();
  for (int round = 0; round < 8 && !failureShown(); ++round) {
    ASSERT_TRUE(h.fail("ReciboPagoAportes.php"));
    h.waitMs(1100);
  }
  EXPECT_TRUE(failureShown());
  EXPECT_EQ(requestsTo("ReciboPagoAportes.php"), 2u + 3u);
}

// The repeat flag is the module's: a repeat that the last instalment of one visit needed is still
// pending on the next visit, whose first short list reply then rebuilds the form at once.
TEST_F(PaymentForm, TheRepeatLeftByOneVisitRebuildsTheNextAtItsFirstShortList) {
  openAportes(kTres, {"85000", "120000", "-1", "50000"});
  ASSERT_FALSE(busy());
  ASSERT_EQ(requestsTo("ReciboPagoAportesCuotas.php"), 4u);
  comeBackToAportes();
  ASSERT_TRUE(h.respond("ReciboPagoAportes.php", ""));
  h.waitMs(600);
  const auto v = visits();
  EXPECT_EQ(std::count(v.begin(), v.end(), "7"), 2) << "one record per visit, none for the rebuild";
  EXPECT_EQ(requestsTo("ReciboPagoAportes.php"), 3u);
  EXPECT_EQ(screen(), "pago_aportes");
}

// ---- credits ----

const std::vector<Entry> kCreditos = {{"4", "2023010456", "CREDITO LIBRE INVERSION"},
                                      {"5", "2024030912", "EDUCATIVO"},
                                      {"6", "2025070233", "CREDITO VEHICULO"}};

TEST_F(PaymentForm, CreditItemNamesAndTheProductFrameHidesWithThreeCredits) {
  openCreditos(kCreditos, {"498300", "312400", "1125800"});
  EXPECT_EQ(app->pago_creditos->productos()[0].nombre, " INVERSION");
  EXPECT_EQ(app->pago_creditos->productos()[1].nombre, "EDUCATIVO");
  ASSERT_TRUE(h.tapText("Producto"));
  h.waitMs(400);
  EXPECT_FALSE(app->pago_creditos->marcoProducto()->isVisible);
  ASSERT_TRUE(h.tapText("VEHICULO"));
  h.waitMs(400);
  EXPECT_TRUE(app->pago_creditos->marcoProducto()->isVisible);
  EXPECT_EQ(app->pago_creditos->figuraProducto()->text(), "2025070233");
  EXPECT_EQ(amountShown(*app->pago_creditos), "1.125.800");
}

// By date: every credit's amount due is fetched once, in order, with the day first; the receipt
// carries the date year first without leading zeros.
TEST_F(PaymentForm, ByDateFetchesEveryAmountDueOnceThenTheReceiptCarriesTheDate) {
  openCreditos(kCreditos, {"498300", "312400", "1125800"});
  choose("Producto", "VEHICULO");
  choose("Por cuota", "Por fecha");
  EXPECT_TRUE(busy());
  const auto hoy = engine::localFields(eng->runtime().clock().epochSeconds());
  const std::vector<std::string> due = {"996600", "312400", "2251600"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto sent = h.requestsTo("ReciboPagoFecha.php");
    ASSERT_EQ(sent.size(), i + 1);
    EXPECT_EQ(form(sent[i]), "id=1020304050&radicado=" + kCreditos[i].numero + "&destino=1&fecha=" +
                                 pago_creditos::fechaConsulta(hoy.year, hoy.month, hoy.day));
    ASSERT_TRUE(h.respond("ReciboPagoFecha.php", kWrapped));
    ASSERT_TRUE(h.respond("conversor.php", R"({"deudaFecha":{"Resultado":")" + due[i] + R"(,00"}})"));
  }
  EXPECT_FALSE(busy());
  EXPECT_EQ(amountShown(*app->pago_creditos), "2.251.600");
  choose("VEHICULO", "INVERSION");
  EXPECT_EQ(amountShown(*app->pago_creditos), "996.600");
  EXPECT_EQ(requestsTo("ReciboPagoFecha.php"), 3u);
  ASSERT_TRUE(h.tapImage("enviar.png"));
  const auto sent = h.requestsTo("ReciboPagoRecibos.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(form(sent[0]), "id=1020304050&radicado=2023010456&destino=1&pago=996600&cuotas=nil&fecha=" +
                               pago_creditos::fechaRecibo(hoy.year, hoy.month, hoy.day));
}

TEST_F(PaymentForm, DateFormsOfTheAmountDueAndOfTheReceipt) {
  EXPECT_EQ(pago_creditos::fechaConsulta(2027, 3, 7), "07-03-2027");
  EXPECT_EQ(pago_creditos::fechaRecibo(2027, 3, 7), "2027-3-7");
}

// By value the credit form takes any amount, never raised to the instalment.
TEST_F(PaymentForm, CreditByValueTakesAnyAmount) {
  openCreditos(kCreditos, {"498300", "312400", "1125800"});
  choose("Producto", "INVERSION");
  choose("Por cuota", "Por valor");
  EXPECT_EQ(app->pago_creditos->campo()->texto(), "498300");
  app->pago_creditos->campo()->ponerTexto("");
  typeAmount("1000");
  EXPECT_EQ(amountShown(*app->pago_creditos), "1.000");
  ASSERT_TRUE(h.tapImage("enviar.png"));
  const auto sent = h.requestsTo("ReciboPagoRecibos.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(form(sent[0]), "id=1020304050&radicado=2023010456&destino=1&pago=1000&cuotas=nil&fecha=0");
}

// Whatever repeat an instalment left pending, a short receipt is never followed by a rebuild or a
// repeat: the failure box gives the form back as it was.
TEST_F(PaymentForm, AShortReceiptAfterAnInstalmentRepeatRebuildsNothing) {
  app->properties->Destroy();
  app->pago_creditos->main();
  h.settle();
  nlohmann::json doc = {
      {"infoEstudiante", {{"NumRadicados", "1"}}},
      {"infoRadicado",
       {{"Id", "1"}, {"Radicado", "2023010456"}, {"NombreLinea", "LIBRE"}, {"Destino", "1"}}}};
  ASSERT_TRUE(h.respond("RecibosPago.php", kWrapped));
  ASSERT_TRUE(h.respond("conversor.php", padded(doc.dump(), 100)));
  ASSERT_TRUE(h.respond("ReciboPagoCuota.php", kWrapped));
  ASSERT_TRUE(h.respond("conversor.php", R"({"deudaCuotas":{"Resultado":"-1,00"}})"));
  h.waitMs(600);
  ASSERT_TRUE(h.respond("ReciboPagoCuota.php", kWrapped));
  ASSERT_TRUE(h.respond("conversor.php", R"({"deudaCuotas":{"Resultado":"498300,00"}})"));
  choose("Producto", "LIBRE");
  ASSERT_TRUE(h.tapImage("enviar.png"));
  ASSERT_TRUE(h.respond("ReciboPagoRecibos.php", kWrapped));
  ASSERT_TRUE(h.respond("conversor.php", padded("{}", 60)));
  h.waitMs(3000);
  EXPECT_EQ(requestsTo("ReciboPagoRecibos.php"), 1u);
  EXPECT_EQ(requestsTo("RecibosPago.php"), 1u) << "not rebuilt";
  EXPECT_TRUE(failureShown());
  EXPECT_FALSE(busy());
  EXPECT_EQ(screen(), "pago_creditos");
}

// The back arrow of a form first opened from a screen leads there, even after the payment options.
TEST_F(PaymentForm, BackTargetSurvivesTheTripToThePaymentOptions) {
  const std::string opener = screen();
  openAportes(kTres, {"85000", "120000", "50000"});
  EXPECT_EQ(app->properties->ReturnPantalla(), opener);
  choose("Producto", "SOCIALES");
  ASSERT_TRUE(h.tapImage("enviar.png"));
  ASSERT_TRUE(h.respond("ReciboPagoAportesRecibo.php", kWrapped));
  ASSERT_TRUE(h.respond("conversor.php", converted("4")));
  ASSERT_EQ(screen(), "pago_productos");
  ASSERT_TRUE(h.tapImage("volver_aportes.png"));
  h.settle();
  EXPECT_EQ(screen(), "pago_aportes");
  EXPECT_EQ(app->properties->ReturnPantalla(), opener);
}

}  // namespace
