// The quota wizard's type choice, lines and figures.

#include <ostream>

#include "marco/navegacion.hpp"
#include "tests/app/quota_fixture.hpp"

namespace quotastest {
namespace {

// Walks the quota wizard from the type choice (mis_cupos) through the lines (mis_cupos_1) and the
// figures (mis_cupos_2) to the use form (mis_cupos_3), checking screens, requests and kept values
// on the way. The tests begin on the type choice, opened from inicio, and ReturnPantalla in the
// shared properties holds its back target. CONSUMO and BIENES Y SERVICIOS search as soon as the
// type is tapped; EDUCATIVO offers fixed lines and searches only once a line is tapped. A search
// stays out until the test answers it with cupos or h.fail, so what the reply shows can be checked
// only after that.
TEST_F(CuposTest, BackTargetIsTheOpenerAcrossReturnsFromInside) {
  EXPECT_EQ(h.screenId(), "mis_cupos");
  EXPECT_EQ(app().properties->ReturnPantalla(), "inicio");
  ASSERT_TRUE(tocar("EDUCATIVO"));
  EXPECT_EQ(h.screenId(), "mis_cupos_1");
  ASSERT_TRUE(imagen("volver_aportes.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos");
  // Coming back from mis_cupos_1 must not make that step the target, or the two screens would lead
  // to each other and the back arrow would never reach inicio.
  EXPECT_EQ(app().properties->ReturnPantalla(), "inicio");
  EXPECT_EQ(app().mis_cupos->returnSeleccion(), 1);
  ASSERT_TRUE(imagen("volver_aportes.png"));
  EXPECT_EQ(h.screenId(), "inicio");
}

// The lines step keeps its opener as the back target, unless the opener is a step of the wizard.
struct Abridor {
  const char* opener;
  const char* target;
};
void PrintTo(const Abridor& a, std::ostream* os) { *os << a.opener; }
class CuposLineasAbridor : public CuposTest, public ::testing::WithParamInterface<Abridor> {};

TEST_P(CuposLineasAbridor, StoresTheOpenerFromOutsideTheWizard) {
  ASSERT_EQ(app().properties->ReturnPantalla(), "inicio");
  app().properties->Destroy();
  (void)app().navegacion->main(GetParam().opener);
  // The opener has to be given to the navigation before this call, since the step settles its back
  // target while it is built. With aportes the target becomes aportes; with mis_cupos_2 it stays
  // the inicio asserted at the start.
  app().mis_cupos_1->main();
  EXPECT_EQ(h.screenId(), "mis_cupos_1");
  EXPECT_EQ(app().properties->ReturnPantalla(), GetParam().target);
}

// The last three openers are steps of the wizard, the lines step itself among them, so inicio has
// to stay the target for them.
INSTANTIATE_TEST_SUITE_P(Openers, CuposLineasAbridor,
                         ::testing::Values(Abridor{"aportes", "aportes"}, Abridor{"encuestas", "encuestas"},
                                           Abridor{"mis_cupos", "inicio"}, Abridor{"mis_cupos_2", "inicio"},
                                           Abridor{"mis_cupos_1", "inicio"}),
                         [](const auto& info) { return std::string(info.param.opener); });

TEST_F(CuposTest, EveryBuildOfTheTypeChoiceSendsOneVisitRecord) {
  // Counts over everything sent so far, so the number can only grow. The ampersand after Dato2=9
  // keeps longer values such as 90 out of the count.
  auto visitas = [this] {
    std::size_t n = 0;
    for (const auto& r : h.requestsTo("query.test"))
      if (r.body.find("Dato0=10") != std::string::npos && r.body.find("Dato2=9&") != std::string::npos) ++n;
    return n;
  };
  // The opening before the test body has already sent one record. Coming back from the lines
  // builds the type choice again and brings the count to 2.
  EXPECT_EQ(visitas(), 1u);
  ASSERT_TRUE(tocar("EDUCATIVO"));
  ASSERT_TRUE(imagen("volver_aportes.png"));
  EXPECT_EQ(visitas(), 2u);
}

TEST_F(CuposTest, TypeChoiceSurvivesLeavingTheWizard) {
  ASSERT_TRUE(tocar("BIENES Y SERVICIOS"));
  // Destroy and the way through inicio and the menu rebuild the wizard from outside, so the 3 of
  // BIENES Y SERVICIOS has to be kept where Destroy does not reach.
  app().properties->Destroy();
  app().inicio->main();
  app().menu->EventBoton_mc();
  h.waitMs(200);
  EXPECT_EQ(app().mis_cupos->returnSeleccion(), 3);
}

TEST_F(CuposTest, EducativoHasTwoFixedLinesAndAsksNothing) {
  // The count before the tap is the baseline, so the check holds whatever the opening has already
  // sent to this address.
  const auto antes = h.requestsTo(kIndex).size();
  ASSERT_TRUE(tocar("EDUCATIVO"));
  EXPECT_TRUE(muestra("Educativo"));
  EXPECT_TRUE(muestra("Rotativo"));
  EXPECT_EQ(h.requestsTo(kIndex).size(), antes);
  ASSERT_TRUE(tocar("Rotatorio"));
  EXPECT_EQ(app().mis_cupos_1->returnProducto(), "Rotatorio");
  EXPECT_EQ(h.screenId(), "mis_cupos_2");
}

struct Respuesta {
  const char* name;
  std::string body;
  std::vector<std::string> botones;
};
class CuposLineas : public CuposTest, public ::testing::WithParamInterface<Respuesta> {};

TEST_P(CuposLineas, ButtonsFollowTheReplyWhateverItHolds) {
  ASSERT_TRUE(tocar("CONSUMO"));
  EXPECT_TRUE(ocupado());
  ASSERT_TRUE(cupos(GetParam().body, "Consumo"));
  EXPECT_FALSE(ocupado());
  // Counting the button images catches a surplus button, which the search by name below would
  // miss: with a count of 1 over A and B, a stray B fails here.
  EXPECT_EQ(engine::findByImage(h.stage().root(), "boton_productos1.png").size(), GetParam().botones.size());
  for (const auto& b : GetParam().botones) EXPECT_TRUE(muestra(b)) << b;
  const bool vacio = GetParam().botones.empty();
  EXPECT_EQ(!engine::findByImage(h.stage().root(), "sin_cupos.png").empty(), vacio);
  // The step is live either way: the back arrow leads to step 1.
  ASSERT_TRUE(imagen("volver_aportes.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos");
}

// The buttons number the smaller of NumProductos and the lines held: 5 over two lines gives A and
// B, 1 over two gives only A. A negative count, a count in words, or lines that are missing or no
// list give none, and the step then shows sin_cupos.png.
INSTANTIATE_TEST_SUITE_P(
    Replies, CuposLineas,
    ::testing::Values(
        Respuesta{
            "OneLineAsARecord", unaLinea("Consumo Libre", "900000", "\"100\"", "20"), {"Consumo Libre"}},
        Respuesta{
            "ThreeLinesInOrder", kTresLineas, {"Consumo Libre", "Consumo Tecnología", "Consumo Vacaciones"}},
        Respuesta{"NoLine", kSinLineas, {}},
        Respuesta{
            "CountAboveTheList",
            R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":"5"},"infoProducto":[)"
            R"({"NombreLinea":"A"},{"NombreLinea":"B"}]}})",
            {"A", "B"}},
        Respuesta{
            "CountBelowTheList",
            R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":1},"infoProducto":[)"
            R"({"NombreLinea":"A"},{"NombreLinea":"B"}]}})",
            {"A"}},
        Respuesta{
            "NegativeCount",
            R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":-2},"infoProducto":[)"
            R"({"NombreLinea":"A"}]}})",
            {}},
        Respuesta{
            "CountAsWords",
            R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":"dos"},"infoProducto":[)"
            R"({"NombreLinea":"A"}]}})",
            {}},
        Respuesta{"LinesMissing",
                  R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":2}}})",
                  {}},
        Respuesta{
            "LinesOfTheWrongType",
            R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":2},"infoProducto":"x"}})",
            {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Fallo {
  const char* name;
  std::string body;
  // 0 stands for a connection that fails without a reply; body is then unused.
  int status;
};
class CuposReenvio : public CuposTest, public ::testing::WithParamInterface<Fallo> {};

// Twice sent again with the same line kind, then the failure box, whose button starts the wizard.
TEST_P(CuposReenvio, AtMostTwoResendsThenTheFailureBoxLeadsToStepOne) {
  ASSERT_TRUE(tocar("BIENES Y SERVICIOS"));
  // Three rounds: the first search and its two resends, each answered with the same failure.
  for (int i = 0; i < 3; ++i) {
    if (GetParam().status == 0) {
      ASSERT_TRUE(h.fail(kIndex));
    } else {
      ASSERT_TRUE(cupos(GetParam().body, "Servicios", GetParam().status));
    }
    // 300 ms after a failure the next search must not be out yet, so the count is still i + 1. The
    // further 800 ms make it 1100 ms, by when the resend must be out for the next round to have a
    // request to answer.
    h.waitMs(300);
    EXPECT_EQ(busquedas("Servicios"), static_cast<std::size_t>(i + 1)) << "a resend waits 500 ms or more";
    h.waitMs(800);
  }
  // The third failure has had its 1100 ms too, so a count of 3 proves that no fourth search
  // follows.
  EXPECT_EQ(busquedas("Servicios"), 3u);
  EXPECT_EQ(busquedas("Consumo"), 0u);
  EXPECT_FALSE(ocupado());
  EXPECT_TRUE(h.hasText("No fue posible completar la"));
  ASSERT_TRUE(imagen("aceptar.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos");
  EXPECT_TRUE(muestra("EDUCATIVO"));
}

// The last two failures come with status 200: a good status is not enough, the body must also
// parse and report SUCCESS.
INSTANTIATE_TEST_SUITE_P(
    Failures, CuposReenvio,
    ::testing::Values(Fallo{"NetworkError", "", 0}, Fallo{"ServerError", "oops", 500},
                      Fallo{"NotSuccess", R"({"resultQuota":{"saldoLinea":{"MensajeError":"X"}}})", 200},
                      Fallo{"NotJson", "<html>", 200}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CuposTest, ASuccessAfterOneResendShowsTheLines) {
  ASSERT_TRUE(tocar("CONSUMO"));
  ASSERT_TRUE(h.fail(kIndex));
  // Long enough for the resend to go out, which cupos needs as a request to answer. The busy
  // indicator has to stay on across the failure.
  h.waitMs(600);
  EXPECT_TRUE(ocupado());
  ASSERT_TRUE(cupos(kTresLineas, "Consumo"));
  EXPECT_TRUE(muestra("Consumo Vacaciones"));
  EXPECT_EQ(busquedas("Consumo"), 2u);
}

TEST_F(CuposTest, ALateSearchReplyChangesNothingOnceTheStepWasLeft) {
  ASSERT_TRUE(tocar("CONSUMO"));
  // The search is still unanswered when the step is torn down. Its reply then arrives while
  // mis_cupos is showing and must neither draw line buttons there nor cause another search.
  app().properties->Destroy();
  app().mis_cupos->main();
  h.waitMs(200);
  ASSERT_TRUE(cupos(kTresLineas, "Consumo"));
  EXPECT_EQ(h.screenId(), "mis_cupos");
  EXPECT_FALSE(muestra("Consumo Libre"));
  EXPECT_EQ(busquedas("Consumo"), 1u);
}

TEST_F(CuposTest, TappedLineGivesItsNameAndFiguresWithDots) {
  hastaCifras("CONSUMO", "Consumo", kTresLineas, "Consumo Tecnología");
  EXPECT_EQ(app().mis_cupos_1->returnProducto(), "Consumo Tecnología");
  EXPECT_EQ(app().mis_cupos_1->return_cupos(),
            (nlohmann::json{{"monto", "1500000"}, {"saldo", "500000"}, {"linea", "21"}}));
  EXPECT_TRUE(muestra("$1.500.000"));
  // The amount in use is derived: 1500000 approved less 500000 available gives 1000000.
  EXPECT_TRUE(muestra("$1.000.000"));
  EXPECT_TRUE(muestra("$500.000"));
  EXPECT_EQ(app().mis_cupos_2->returnLinea(), "21");
  EXPECT_EQ(app().mis_cupos_2->returnSaldo(), 500000);
}

TEST_F(CuposTest, NothingAvailableStopsTheMemberWithCupoInsuficiente) {
  hastaCifras("BIENES Y SERVICIOS", "Servicios", unaLinea("Cupo Bienes", "1200000", "\"0\"", "31"),
              "Cupo Bienes");
  ASSERT_TRUE(imagen("ultilizar_cupo.png"));
  EXPECT_TRUE(muestra("Cupo insuficiente"));
  EXPECT_EQ(h.screenId(), "mis_cupos_2");
  // The notice's button leads back to the type choice, not to the figures behind it.
  ASSERT_TRUE(imagen("aceptar.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos");
}

class CuposEducativo : public CuposTest {
 protected:
  // Leaves the figures step open with its search unanswered, showing the $00000 placeholder, so
  // the caller has to answer next. A failed ASSERT here returns from this helper only, and the
  // calling test runs on.
  void figuras(const char* linea) {
    ASSERT_TRUE(tocar("EDUCATIVO"));
    ASSERT_TRUE(tocar(linea));
    EXPECT_TRUE(ocupado());
    EXPECT_TRUE(muestra("$00000"));
  }
};

TEST_F(CuposEducativo, FiguresWithCommasFromTheFirstRecord) {
  figuras("Rotativo");
  ASSERT_TRUE(cupos(
      R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":2},"infoProducto":[)"
      R"({"NombreLinea":"R","MontoAprobado":2000000,"Saldo":1250000,"Linea":"11"},{"NombreLinea":"S","MontoAprobado":5,"Saldo":1,"Linea":"12"}]}})",
      "Rotativo"));
  EXPECT_FALSE(ocupado());
  EXPECT_TRUE(muestra("$2,000,000"));
  EXPECT_TRUE(muestra("$750,000"));
  EXPECT_TRUE(muestra("$1,250,000"));
  EXPECT_EQ(app().mis_cupos_2->returnSaldo(), 1250000);
  EXPECT_EQ(app().mis_cupos_2->returnLinea(), "11");
  ASSERT_TRUE(imagen("ultilizar_cupo.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos_3");
}

TEST_F(CuposEducativo, NoLineShowsZerosAndAnInertButton) {
  figuras("Rotatorio");
  ASSERT_TRUE(cupos(kSinLineas, "Rotatorio"));
  EXPECT_EQ(engine::findByText(h.stage().root(), "$0", true).size(), 3u);
  EXPECT_FALSE(h.tapImage("ultilizar_cupo.png"));
  // Gives a tap that was wrongly accepted time to open mis_cupos_3 before the screen is checked.
  h.waitMs(150);
  EXPECT_EQ(h.screenId(), "mis_cupos_2");
  ASSERT_TRUE(imagen("volver_aportes.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos_1");
}

// An earlier Consumo line with nothing available must not stop an Educativo line.
TEST_F(CuposEducativo, ZeroAvailableStillOpensTheUseForm) {
  hastaCifras("CONSUMO", "Consumo", kTresLineas, "Consumo Vacaciones");
  app().properties->Destroy();
  app().mis_cupos->main();
  h.waitMs(200);
  figuras("Rotativo");
  // 100 approved and 0 available still open the form here, while the same zero under BIENES Y
  // SERVICIOS brings up Cupo insuficiente.
  ASSERT_TRUE(cupos(unaLinea("R", "100", "0", "11"), "Rotativo"));
  ASSERT_TRUE(imagen("ultilizar_cupo.png"));
  EXPECT_EQ(h.screenId(), "mis_cupos_3");
}

}  // namespace
}  // namespace quotastest
