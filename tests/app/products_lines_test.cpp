// The contribution lines and one line's detail on the whole app: the request, the list and its
// scroll bar, the empty and failed replies, the back target, the movements and the two panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marco/navegacion.hpp"
#include "tests/app/products_fixture.hpp"

namespace {

using productstest::form;
using productstest::lines;
using productstest::movement;
using productstest::movements;
using velmora::v_aportes;

// Drives the whole app through the list of lines and the detail of one line, using canned replies
// and a clock the tests advance. begin signs the member in, openLines shows the list and sends its
// request, and answerLines delivers the reply; the rows take touches 100 ms later. Touching a row
// opens the detail, which sends a request of its own for the movements. Separate fixtures vary the
// list size, the kind of failure and the device, while some checks call the reply readers
// directly.
class Lines : public ::testing::Test, public productstest::ProductsFixture {
 protected:
  void SetUp() override { begin(); }
  bool rowsLive() { return app->aportes->enabled(); }
};

TEST_F(Lines, AsksForProductTwoOfTheMembersDocumentAndWaitsForIt) {
  // Opening the home screen first makes it the back target that the end of the test expects.
  app->navegacion->main("inicio");
  openLines();
  const auto sent = h.requestsTo("Estado_cuenta.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(form(sent[0]), "id=1020304050&tipo_id=1&producto=2");
  EXPECT_EQ(visits(), (std::vector<std::string>{"2"}));
  EXPECT_TRUE(busy());
  // Until the lines come only the top bar answers: the back arrow does nothing.
  ASSERT_TRUE(touchImage("volver_aportes.png"));
  // The touch reached the arrow, yet the screen stays, because the list is still waiting for its
  // reply.
  EXPECT_EQ(screen(), "aportes");
  ASSERT_TRUE(answerLines(lines(3)));
  EXPECT_FALSE(busy());
  EXPECT_FALSE(rowsLive()) << "the rows take touches only 100 ms after the reply";
  advance(100);
  EXPECT_TRUE(rowsLive());
  ASSERT_TRUE(tapImage("volver_aportes.png"));
  EXPECT_EQ(screen(), "inicio");
}

// One list length and whether it needs the scroll bar; the bar starts at eight lines.
struct ListSize {
  int lines;
  bool bar;
};

class LinesScroll : public ::testing::TestWithParam<ListSize>, public productstest::ProductsFixture {
 protected:
  void SetUp() override { begin(); }
};

TEST_P(LinesScroll, MoreThanSevenLinesScrollWithTheBar) {
  openLines();
  ASSERT_TRUE(answerLines(lines(GetParam().lines)));
  advance(100);
  const auto& list = app->aportes->lista();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->numRows(), static_cast<std::size_t>(GetParam().lines));
  // The list is locked exactly when it has no bar, so a short list cannot be dragged.
  EXPECT_EQ(list->isLocked(), !GetParam().bar);
  const auto& bar = app->aportes->barra();
  ASSERT_EQ(static_cast<bool>(bar), GetParam().bar);
  if (!bar) return;
  // The thumb's track runs from -505 at the top of the list to 0 at its end.
  EXPECT_FLOAT_EQ(bar->vista()->contentY(), -505);
  // The list at its end puts the thumb at the track's end, and back.
  const float end = -31.0f - 80.0f * static_cast<float>(GetParam().lines - 8);
  // The end position moves 80 further for each line past the eighth: 8 lines end at -31, 200 lines
  // at -31 - 80 * 192 = -15391.
  list->scrollToPosition(end);
  h.settle();
  EXPECT_NEAR(bar->vista()->contentY(), 0, 0.01);
}

// 7 and 8 lie on either side of the limit; 200 checks that the thumb still ends at 0 on a long
// list.
INSTANTIATE_TEST_SUITE_P(Sizes, LinesScroll,
                         ::testing::Values(ListSize{1, false}, ListSize{7, false}, ListSize{8, true},
                                           ListSize{200, true}));

// The fixture writes a single record as a plain object instead of a list of one, so the reader has
// to take both shapes. Dates lose their time and amounts get dots between thousands: 85000 becomes
// "85.000".
TEST_F(Lines, OneRecordIsAnObjectAndGivesOneLine) {
  const auto read = velmora::aportes::leerLineas(lines(1));
  ASSERT_TRUE(read.leida);
  ASSERT_EQ(read.lineas.size(), 1u);
  EXPECT_EQ(read.lineas[0].RADICADO, "LINEA 1");
  EXPECT_EQ(read.lineas[0].FECHA, "01/10/2027");
  EXPECT_EQ(read.lineas[0].V_PAGO, "85.000");
  EXPECT_EQ(read.lineas[0].V_ACOMULADO, "4.250.000");
  EXPECT_EQ(read.lineas[0].NUMERO, "300001");
  // A statement reply without records is still one; an error page is not.
  EXPECT_TRUE(velmora::aportes::leerLineas(lines(0)).leida);
  // The page has no JSON part at all; the next reply has a record tag but JSON that does not
  // parse.
  EXPECT_FALSE(velmora::aportes::leerLineas("<html><body>Error 500</body></html>").leida);
  EXPECT_FALSE(velmora::aportes::leerLineas("<r><datoDTO>x</datoDTO></r>{broken").leida);
}

TEST_F(Lines, ALongReplyAndWrongTypesStillGiveTheLines) {
  openLines();
  // The lines followed by 5 MB of blanks, as a backend that pads its reply sends them.
  ASSERT_TRUE(answerLines(lines(3) + std::string(5u << 20, ' ')));
  // The blanks after the JSON neither hide the lines nor turn the reply into a failure.
  EXPECT_EQ(app->aportes->lineas().size(), 3u);
  EXPECT_FALSE(failureShown());
  // Numbers where texts were expected read as their text; an empty element as no amount.
  const auto read = velmora::aportes::leerLineas(
      R"(<R><datoDTO>x</datoDTO></R>{"WC_CONSULTAR_ESTADOCUENTAISERVICEResult":{"datoDTO":{"Linea":7,"Valorpago":{},"Acumulado":1500.0,"Numapo":[1]}}})");
  // conValor records that the amount was missing, so {} is not mistaken for a payment of zero. A
  // list, as in Numapo, has no text and reads as empty.
  ASSERT_EQ(read.lineas.size(), 1u);
  EXPECT_EQ(read.lineas[0].RADICADO, "7");
  EXPECT_FALSE(read.lineas[0].conValor);
  EXPECT_EQ(read.lineas[0].V_ACOMULADO, "1.500");
  EXPECT_EQ(read.lineas[0].NUMERO, "");
  // A record that is no object: a statement without lines.
  const auto odd = velmora::aportes::leerLineas(
      R"(<R><datoDTO>x</datoDTO></R>{"WC_CONSULTAR_ESTADOCUENTAISERVICEResult":{"datoDTO":"x"}})");
  // The tag count promises one record, but a bare text cannot be one, so it is skipped and the
  // reply still counts as read.
  EXPECT_TRUE(odd.leida);
  EXPECT_TRUE(odd.lineas.empty());
}

// An empty body is handled apart from a failure: the indicator goes off and no box appears, but no
// list is built either.
TEST_F(Lines, AnEmptyReplyLeavesTheTopBarAsTheWayOut) {
  openLines();
  ASSERT_TRUE(answerLines(""));
  // 200 ms is past the 100 ms after which rows go live, so the rows staying off is the final state
  // and not just the delay.
  advance(200);
  EXPECT_FALSE(busy());
  EXPECT_FALSE(app->aportes->lista());
  EXPECT_FALSE(rowsLive());
  EXPECT_FALSE(failureShown());
  EXPECT_TRUE(tapImage("menu.png"));
}

// With networkError set, body and status are ignored, because no reply is delivered.
struct Broken {
  const char* name;
  std::string body;
  int status;
  bool networkError;
};

void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

class LinesFailure : public ::testing::TestWithParam<Broken>, public productstest::ProductsFixture {
 protected:
  void SetUp() override { begin(); }
};

// Home is opened first so that the back arrow has a known target once the box is closed.
TEST_P(LinesFailure, ShowsTheFailureBoxWhoseButtonGivesTheScreenBack) {
  app->navegacion->main("inicio");
  openLines();
  if (GetParam().networkError) {
    ASSERT_TRUE(h.fail("Estado_cuenta.php"));
  } else {
    ASSERT_TRUE(answerLines(GetParam().body, GetParam().status));
  }
  EXPECT_FALSE(busy());
  EXPECT_TRUE(failureShown());
  ASSERT_TRUE(tapImage("aceptar.png"));
  advance(200);
  EXPECT_FALSE(failureShown());
  ASSERT_TRUE(tapImage("volver_aportes.png")) << "the screen is live again";
  EXPECT_EQ(screen(), "inicio");
}

// The last three replies come with status 200, so their body alone must give them away. The first
// 400 characters of lines(3) end inside the third XML record, which leaves no JSON part.
INSTANTIATE_TEST_SUITE_P(
    Replies, LinesFailure,
    ::testing::Values(Broken{"NetworkError", "", 200, true},
                      Broken{"ServerError", "Internal Server Error", 500, false},
                      Broken{"ErrorPage", "<html><body>Service Unavailable</body></html>", 200, false},
                      Broken{"CutShort", lines(3).substr(0, 400), 200, false},
                      Broken{"InvalidUtf8", "<r><datoDTO/></r>{\"r\":{\"datoDTO\":\"\xff\xfe\"}}", 200,
                             false}),
    [](const ::testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

// The request outlives its screen. Its late reply must not fill the lines or bring the list back
// over the screen opened since.
TEST_F(Lines, AReplyAfterTheScreenWentChangesNothing) {
  openLines();
  app->properties->Destroy();
  app->creditos->main();
  ASSERT_TRUE(answerLines(lines(3)));
  EXPECT_TRUE(app->aportes->lineas().empty());
  EXPECT_FALSE(busy()) << "leaving the loading list switched the indicator off";
  EXPECT_EQ(screen(), "creditos");
}

// The back target is the last opener outside the family of v_aportes, aportes and pago_productos.
// Taking an opener from inside it could send the back arrow round in circles between these
// screens.
TEST_F(Lines, BackTargetSkipsItsOwnFamily) {
  // First opened from the payment options, with no outside opener known yet: home.
  app->navegacion->main("pago_productos");
  openLines();
  EXPECT_EQ(app->properties->ReturnPantalla(), "inicio");
  app->navegacion->main("certificados");
  openLines();
  EXPECT_EQ(app->properties->ReturnPantalla(), "certificados");
  // None of the three replaces "certificados", which was remembered from the opening before.
  for (const char* own : {"v_aportes", "aportes", "pago_productos"}) {
    app->navegacion->main(own);
    openLines();
    EXPECT_EQ(app->properties->ReturnPantalla(), "certificados") << own;
  }
}

// Each test starts on the detail of LINEA 2 with its movements request still unanswered, so the
// test itself chooses the reply.
class Detail : public ::testing::Test, public productstest::ProductsFixture {
 protected:
  void SetUp() override {
    begin();
    openLines();
    ASSERT_TRUE(answerLines(lines(2)));
    // Without this wait the rows would not take the touch and the detail would not open.
    advance(100);
    ASSERT_TRUE(h.tapText("LINEA 2"));
    h.settle();
  }
  ::testing::AssertionResult answerMovements(const std::string& body) {
    return h.respond("Estado_cuentaII.php", body);
  }
};

TEST_F(Detail, ATouchedLineOpensItsDetailWithItsBalanceAndAsksForItsMovements) {
  EXPECT_EQ(screen(), "v_aportes");
  ASSERT_TRUE(app->aportes->returnRadicado());
  // line(2) carries the number 300000 + 2, which then goes out as num_producto in the movements
  // request.
  EXPECT_EQ(app->aportes->returnRadicado()->NUMERO, "300002");
  const auto sent = h.requestsTo("Estado_cuentaII.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(form(sent[0]), "num_producto=300002&producto=2");
  // Opening the list recorded section "2", and opening the detail added section "1".
  EXPECT_EQ(visits(), (std::vector<std::string>{"2", "1"}));
  EXPECT_TRUE(busy());
  EXPECT_EQ(app->properties->ReturnPantalla(), "aportes");
  ASSERT_TRUE(tapImage("saldos.png"));
  advance(400);
  // The balance comes from the touched line, so it shows before the movements have arrived.
  EXPECT_TRUE(shows("$85.000"));
  EXPECT_TRUE(shows("$4.250.000"));
  EXPECT_TRUE(shows("01/10/2027"));
  ASSERT_TRUE(answerMovements(movements(2)));
  EXPECT_FALSE(busy());
}

TEST_F(Detail, OnePanelAtATime) {
  auto& d = *app->v_aportes;
  ASSERT_TRUE(tapImage("saldos.png"));
  advance(400);
  EXPECT_EQ(d.abierto(), v_aportes::Panel::Saldos);
  EXPECT_TRUE(d.panelSaldos()->isVisible);
  EXPECT_FLOAT_EQ(d.botonMovimientos()->y, 800) << "the movements toggle slid out of the panel's way";
  // The movements toggle, touched before the movements came: the panel opens with no rows.
  ASSERT_TRUE(tapImage("ultimos_movimientos.png"));
  advance(400);
  EXPECT_EQ(d.abierto(), v_aportes::Panel::Movimientos);
  EXPECT_FALSE(d.panelSaldos()->isVisible);
  EXPECT_TRUE(d.panelMovimientos()->isVisible);
  // The toggle stands at 380 while its own panel is open and at 800 while the balance panel takes
  // that space.
  EXPECT_FLOAT_EQ(d.botonMovimientos()->y, 380);
  EXPECT_FALSE(d.lista());
  ASSERT_TRUE(answerMovements(movements(2)));
  h.settle();
  // The reply builds the list inside the panel that is already open, with no second touch needed.
  ASSERT_TRUE(d.lista());
  EXPECT_EQ(d.lista()->numRows(), 2u);
  EXPECT_TRUE(d.panelMovimientos()->isVisible) << "the open panel fills in";
  ASSERT_TRUE(tapImage("ultimos_movimientos.png"));
  advance(400);
  // Touching the toggle of the open panel closes it and leaves none open.
  EXPECT_EQ(d.abierto(), v_aportes::Panel::Ninguno);
  EXPECT_FALSE(d.panelMovimientos()->isVisible);
}

// With no movements the panel still opens and shows its reminder text, only without a list.
TEST_F(Detail, AnEmptyReplyLeavesTheMovementsPanelEmpty) {
  ASSERT_TRUE(answerMovements(""));
  EXPECT_FALSE(busy());
  ASSERT_TRUE(tapImage("ultimos_movimientos.png"));
  advance(400);
  EXPECT_TRUE(app->v_aportes->panelMovimientos()->isVisible);
  EXPECT_TRUE(shows("Recuerda que tus pagos se verán reflejados"));
  EXPECT_FALSE(app->v_aportes->lista());
}

// Once the box is closed the back arrow works again and leads to the list of lines.
TEST_F(Detail, ANetworkErrorShowsTheFailureBox) {
  ASSERT_TRUE(h.fail("Estado_cuentaII.php"));
  EXPECT_FALSE(busy());
  EXPECT_TRUE(failureShown());
  ASSERT_TRUE(tapImage("aceptar.png"));
  ASSERT_TRUE(tapImage("volver_aportes.png"));
  EXPECT_EQ(screen(), "aportes");
}

TEST_F(Detail, AReplyThatIsNoStatementShowsTheFailureBox) {
  ASSERT_TRUE(answerMovements("<html><body>Service Unavailable</body></html>"));
  EXPECT_FALSE(busy());
  EXPECT_TRUE(failureShown());
}

// Four movements fit without a bar and the fifth brings it.
TEST_F(Detail, MoreThanFourMovementsGetTheBar) {
  ASSERT_TRUE(answerMovements(movements(4)));
  EXPECT_FALSE(app->v_aportes->barra());
  ASSERT_TRUE(tapImage("volver_aportes.png"));
  // Going back loads the list anew, so the lines need a second reply before a row can be touched.
  ASSERT_TRUE(answerLines(lines(2)));
  advance(100);
  ASSERT_TRUE(h.tapText("LINEA 1"));
  ASSERT_TRUE(answerMovements(movements(5)));
  ASSERT_TRUE(app->v_aportes->barra());
  EXPECT_FLOAT_EQ(app->v_aportes->barra()->vista()->contentY(), -275);
}

// The movements' bar and its caps stand within what the device shows: beside the list where the
// screen is wide enough, just inside its right edge where it is narrower.
class MovementsBar : public ::testing::TestWithParam<std::string>, public productstest::ProductsFixture {
 protected:
  // The profile goes through the base constructor because the device has to be chosen before SetUp
  // starts the app on it.
  MovementsBar() : ProductsFixture(device(GetParam())) {}
  static shelltest::DeviceKind device(const std::string& profile) {
    shelltest::DeviceKind kind;
    kind.profile = profile;
    return kind;
  }
  void SetUp() override { begin(); }
};

TEST_P(MovementsBar, StandsWithinTheVisibleArea) {
  openLines();
  ASSERT_TRUE(answerLines(lines(2)));
  advance(100);
  ASSERT_TRUE(h.tapText("LINEA 2"));
  h.settle();
  // Five movements are the fewest that bring up the bar.
  ASSERT_TRUE(h.respond("Estado_cuentaII.php", movements(5)));
  h.settle();
  const auto& bar = app->v_aportes->barra();
  ASSERT_TRUE(bar);
  const auto& m = eng->metrics();
  // The visible area need not begin at x = 0, so both edges are worked out from the screen's
  // origin.
  const float left = m.screenOriginX(), right = left + m.visibleWidth();
  const std::vector<const engine::DisplayObject*> parts{bar->vista().get(), bar->tapaSuperior().get(),
                                                        bar->tapaInferior().get()};
  for (const engine::DisplayObject* part : parts) {
    ASSERT_NE(part, nullptr);
    const engine::Bounds b = part->contentBounds();
    EXPECT_GE(b.xMin, left) << GetParam();
    EXPECT_LE(b.xMax, right) << GetParam();
  }
}

// Takes the names from the engine, so a newly added device profile is tested without a change
// here.
INSTANTIATE_TEST_SUITE_P(Profiles, MovementsBar, ::testing::ValuesIn(engine::DeviceProfile::names()));

// saldos holds the expected balance after each record, in the order of the records.
struct Running {
  const char* name;
  std::vector<productstest::Fields> records;
  std::vector<std::string> saldos;
};

void PrintTo(const Running& r, std::ostream* os) { *os << r.name; }

class RunningBalance : public ::testing::TestWithParam<Running> {};

// Calls the reader directly, without starting the app.
TEST_P(RunningBalance, FollowsTheConcepts) {
  const auto read = v_aportes::leerMovimientos(movements(GetParam().records));
  ASSERT_TRUE(read.leida);
  std::vector<std::string> saldos;
  for (const auto& m : read.movimientos) saldos.push_back(m.saldo);
  EXPECT_EQ(saldos, GetParam().saldos);
}

// The first record's own Saldo is the starting point and its Valor is not applied; the Saldo of
// later records is ignored, hence the "1". From 4.250.000 a Pago of 85.000 gives 4.165.000, a
// Cierre of 120.000 gives 4.285.000, and Ajuste leaves it there. A balance may go below zero:
// 1.000 less 2.500 is shown as "$-1.500".
INSTANTIATE_TEST_SUITE_P(
    Concepts, RunningBalance,
    ::testing::Values(
        Running{"OneRecordKeepsItsOwnBalance", {movement("Pago cuota", "85000", "4250000")}, {"$4.250.000"}},
        Running{"PagoSubtractsCierAddsOthersCarry",
                {movement("Pago cuota", "85000", "4250000"), movement("Pago cuota", "85000", "1"),
                 movement("Cierre anual", "120000", "1"), movement("Ajuste", "15000", "1")},
                {"$4.250.000", "$4.165.000", "$4.285.000", "$4.285.000"}},
        Running{"BelowZeroKeepsItsSign",
                {movement("Retiro", "0", "1000"), movement("Pago extra", "2500", "1")},
                {"$1.000", "$-1.500"}},
        Running{"AValueThatIsNoNumberMovesNothing",
                {movement("Pago", "500", "1000"), movement("Pago", "n/a", "1")},
                {"$1.000", "$1.000"}}),
    [](const ::testing::TestParamInfo<Running>& info) { return std::string(info.param.name); });

}  // namespace
