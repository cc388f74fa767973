// The points hub, the movements menu, the statement and the movements detail.

#include "tests/app/points_screens_fixture.hpp"

namespace pointstest {
namespace {

using velmora::points::kFalloConsulta;

class PuntosHub : public PuntosTest {
 protected:
  // Opens the hub and, by default, answers its check as active, so that a test starts with that
  // check settled. Passing nullptr leaves it pending, for tests about a late reply.
  void abrirHub(const char* chequeo = kResumen) {
    app().consultaMisPuntos->inicio();
    EXPECT_TRUE(ocupado());
    if (chequeo) {
      ASSERT_TRUE(operacion("consultarMisPuntos", chequeo));
    }
  }
};

TEST_F(PuntosHub, ActiveEnrolmentOpensQuietly) {
  abrirHub();
  h.waitMs(250);
  EXPECT_FALSE(ocupado());
  EXPECT_EQ(dialogos(), 0u);
  EXPECT_TRUE(muestra("Estado de cuenta"));
  EXPECT_TRUE(muestra("Redimir puntos"));
}

struct ChequeoFallido {
  const char* name;
  const char* reply;
  int status;
  const char* notice;
};
class PuntosHubChequeo : public PuntosHub, public ::testing::WithParamInterface<ChequeoFallido> {};

// However late the answer, it shows over the points screen the member reached and accepting it
// leaves every points screen for home.
TEST_P(PuntosHubChequeo, LateInactiveNoticeClosesEveryPointsScreen) {
  const auto& c = GetParam();
  abrirHub(nullptr);
  ASSERT_TRUE(tocar("Movimientos"));
  ASSERT_TRUE(tocar("Puntos Vigentes"));
  EXPECT_TRUE(app().MovimientosDetalle->enPantalla());
  // The movements request waits on the same address; picking by operation answers the hub's check
  // and leaves the movements pending.
  ASSERT_TRUE(operacion("consultarMisPuntos", c.reply, c.status));
  h.waitMs(250);
  EXPECT_TRUE(muestra(c.notice));
  EXPECT_TRUE(ocupado()) << "the movements are still on their way";
  aceptar();
  EXPECT_FALSE(app().MovimientosDetalle->enPantalla());
  EXPECT_FALSE(app().consultaMisPuntos->enPantalla());
  EXPECT_TRUE(h.expectScreen("inicio"));
  // This reply carries escaped XML, which an open detail screen would send on to conversor.php; no
  // such request shows that the reply was dropped.
  ASSERT_TRUE(operacion("movimientosMisPuntos", std::string(kResumen) + "&lt;a&gt;"));
  EXPECT_EQ(enviadas("conversor.php"), 0u) << "a reply for a screen already left changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, PuntosHubChequeo,
                         ::testing::Values(ChequeoFallido{"NotEnrolled", "2", 200,
                                                          "Tu inscripción no se encuentra activa."},
                                           ChequeoFallido{"OtherDigit", "7", 200, kFalloConsulta},
                                           ChequeoFallido{"HttpError", "3", 503, kFalloConsulta}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuntosHub, CheckThatArrivesAfterLeavingThePlanSaysNothing) {
  abrirHub(nullptr);
  auto volver = engine::findByImage(h.stage().root(), "volver.png");
  ASSERT_FALSE(volver.empty());
  const auto c = engine::centreOf(*volver.front());
  h.tapAt(c.x, c.y);
  h.waitMs(50);
  EXPECT_TRUE(app().consultaMisPuntos->enPantalla()) << "home only after 100 ms";
  h.waitMs(100);
  EXPECT_FALSE(app().consultaMisPuntos->enPantalla());
  // With a points screen open, digit 2 brings up the notice of an inactive enrolment, so the
  // silence here comes from having left.
  ASSERT_TRUE(operacion("consultarMisPuntos", "2"));
  h.waitMs(250);
  EXPECT_EQ(dialogos(), 0u);
}

TEST_F(PuntosHub, InactiveMemberCannotRedeemButTheOtherBarsWork) {
  // The hub's check still answers active, so the refusal below comes from the profile and not from
  // the enrolment.
  perfil("3");
  abrirHub();
  ASSERT_TRUE(tocar("Redimir puntos"));
  h.waitMs(250);
  EXPECT_TRUE(muestra("Usuario inactivo"));
  EXPECT_FALSE(app().Catalogo->enPantalla());
  aceptar();
  ASSERT_TRUE(tocar("Movimientos"));
  EXPECT_TRUE(muestra("Puntos Redimidos"));
}

TEST_F(PuntosHub, RedeemOpensTheCityStepForAnActiveMember) {
  abrirHub();
  ASSERT_TRUE(tocar("Redimir puntos"));
  EXPECT_TRUE(app().Catalogo->enPantalla());
  EXPECT_FALSE(app().consultaMisPuntos->enPantalla());
  EXPECT_EQ(pendientes(kConsulta, "Dato0=23"), 1u);
}

struct EstadoCase {
  const char* name;
  const char* reply;
  const char* notice;  // nullptr: the statement opens
};
class PuntosHubEstado : public PuntosHub, public ::testing::WithParamInterface<EstadoCase> {};

// The tap sends a second check, separate from the one abrirHub answered, so an enrolment that was
// active on opening is not taken for granted. A refusal here leaves the member on the hub, unlike
// the opening check, whose notice leads home.
TEST_P(PuntosHubEstado, StatementOpensOnlyOnAnActiveEnrolment) {
  const auto& c = GetParam();
  abrirHub();
  ASSERT_TRUE(tocar("Estado de cuenta"));
  EXPECT_TRUE(ocupado());
  ASSERT_TRUE(operacion("consultarMisPuntos", c.reply));
  h.waitMs(250);
  if (c.notice) {
    EXPECT_FALSE(ocupado());
    EXPECT_TRUE(muestra(c.notice));
    aceptar();
    EXPECT_TRUE(app().consultaMisPuntos->enPantalla());
  } else {
    EXPECT_TRUE(app().MisPuntosEstadoDeCuenta->enPantalla());
    EXPECT_FALSE(app().consultaMisPuntos->enPantalla());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PuntosHubEstado,
                         ::testing::Values(EstadoCase{"Active", kResumen, nullptr},
                                           EstadoCase{"NotEnrolled", "2",
                                                      "No cuentas con una inscripción activa."},
                                           EstadoCase{"Other", "x", kFalloConsulta}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuntosHub, MovementsMenuBackReturnsToTheHubAtOnce) {
  // Opens the menu without going through the hub's inicio, so the pending check counted at the end
  // is the one that Back sets off.
  app().consultaMisPuntos->movimientos();
  auto volver = engine::findByImage(h.stage().root(), "volver.png");
  ASSERT_FALSE(volver.empty());
  const auto c = engine::centreOf(*volver.front());
  h.tapAt(c.x, c.y);
  h.settle();
  EXPECT_TRUE(muestra("Consultas"));
  EXPECT_EQ(pendientes(kPuntos, "consultarMisPuntos"), 1u) << "the hub checks again";
}

// ---- statement ----

struct Estado {
  const char* name;
  const char* summary;
  const char* saldo;
  const char* vencer;
  const char* fecha;
  // Set when the summary has the balance label with nothing after it; the three texts above then
  // go unread.
  bool sinPuntos;
};
class PuntosEstadoCuenta : public PuntosTest, public ::testing::WithParamInterface<Estado> {};

// The screen has two sources: balance, points to expire and date come from the summary text, used
// points from query 21. Every summary in the table says 80 as well, so finding no 80 before the
// rows arrive proves that the summary's figure is not the one shown.
TEST_P(PuntosEstadoCuenta, FiguresComeFromTheSummaryAndUsedPointsWithTheRows) {
  const auto& c = GetParam();
  app().MisPuntosEstadoDeCuenta->inicio(c.summary);
  EXPECT_TRUE(ocupado());
  h.waitMs(250);
  if (c.sinPuntos) {
    EXPECT_TRUE(muestra("No has ganado puntos aún"));
  } else {
    EXPECT_EQ(dialogos(), 0u);
    EXPECT_TRUE(muestra(c.saldo));
    EXPECT_TRUE(muestra(c.vencer));
    EXPECT_TRUE(muestra(c.fecha));
  }
  EXPECT_FALSE(muestra("80"));
  ASSERT_TRUE(consulta(21, R"([{"ESTADO":"A","PUNTOS":"80"}])"));
  // Checked before the notice is accepted, because the hub that follows turns the indicator on for
  // its own check.
  EXPECT_FALSE(ocupado());
  if (c.sinPuntos) {
    aceptar();
    EXPECT_TRUE(app().consultaMisPuntos->enPantalla());
    EXPECT_FALSE(app().MisPuntosEstadoDeCuenta->enPantalla());
  } else {
    EXPECT_TRUE(muestra("80"));
  }
}

// Dates come month first: 07/15/2022 reads as 15 de Julio and 01/02/2023 as 02 de Enero. A balance
// of 0 is a figure like the others, while a label with nothing after it means no points yet. A
// label that is absent gives N/A and raises no notice.
INSTANTIATE_TEST_SUITE_P(
    Table, PuntosEstadoCuenta,
    ::testing::Values(
        Estado{"Full", kResumen, "1200", "150", "15 de Julio de 2022", false},
        Estado{"ZeroBalance",
               "3Saldo Total Puntos: 0,Próximos Puntos a Vencer: 5,Fecha Vencimiento: 01/02/2023,Total "
               "Puntos Utilizados: 80",
               "0", "5", "02 de Enero de 2023", false},
        Estado{"EmptyBalance", "3Saldo Total Puntos: ,Total Puntos Utilizados: 80", "", "", "", true},
        Estado{"LabelsMissing", "3Total Puntos Utilizados: 80", "N/A", "N/A", "N/A", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuntosTest, StatementRowsThatFailLeaveUsedPointsEmptyAndTheIndicatorOff) {
  app().MisPuntosEstadoDeCuenta->inicio(kResumen);
  // An object where an array of rows is expected: the indicator has to go off even though there is
  // no figure to show.
  ASSERT_TRUE(consulta(21, R"({"ESTADO":"A"})"));
  EXPECT_FALSE(ocupado());
  EXPECT_FALSE(muestra("80"));
}

TEST_F(PuntosTest, PointsRowsThatArriveAfterLeavingTheStatementChangeNothing) {
  app().MisPuntosEstadoDeCuenta->inicio(kResumen);
  auto volver = engine::findByImage(h.stage().root(), "volver.png");
  ASSERT_FALSE(volver.empty());
  const auto c = engine::centreOf(*volver.front());
  h.tapAt(c.x, c.y);
  h.settle();
  EXPECT_FALSE(app().MisPuntosEstadoDeCuenta->enPantalla()) << "back at once";
  ASSERT_TRUE(app().consultaMisPuntos->enPantalla());
  // The late rows must neither draw 80 nor switch off an indicator that now belongs to the hub.
  ASSERT_TRUE(consulta(21, R"([{"ESTADO":"A","PUNTOS":"80"}])"));
  EXPECT_FALSE(muestra("80"));
  EXPECT_TRUE(ocupado()) << "the hub's own check is still under way";
  ASSERT_TRUE(operacion("consultarMisPuntos", kResumen));
  EXPECT_FALSE(ocupado());
}

// ---- movements ----

constexpr const char* kTres =
    R"({"Codigo_Variable":["1","2","3"],"Nombre_Variable":["Pago","Compra","Aporte"],"Saldo":["10","20","30"],"Fecha":["01/02/2022","03/04/2022","05/06/2022"]})";

struct Mov {
  const char* name;
  int tipo;
  const char* converted;
  const char* header;             // nullptr: the empty notice shows
  std::vector<const char*> rows;  // texts that must show
};
class PuntosMovimientos : public PuntosTest, public ::testing::WithParamInterface<Mov> {};

// Follows both hops: the points service answers with a summary and escaped XML, the XML is
// unescaped and sent to conversor.php, and the JSON that comes back fills the rows. The indicator
// stays on across both requests.
TEST_P(PuntosMovimientos, ConverterReplyFillsTheKindsScreen) {
  const auto& c = GetParam();
  app().MovimientosDetalle->inicio(c.tipo);
  EXPECT_TRUE(ocupado());
  ASSERT_EQ(enviadas(kPuntos, "tipo_consulta=" + std::to_string(c.tipo)), 1u);
  ASSERT_TRUE(
      operacion("movimientosMisPuntos", std::string(kResumen) + "&lt;Movimientos&gt;x&lt;/Movimientos&gt;"));
  EXPECT_TRUE(ocupado()) << "on until the converter answers";
  // An escaped bracket is first turned back into a bracket and then percent-encoded, so &lt;
  // travels as %3C; the slash becomes %2F.
  ASSERT_EQ(pendientes("conversor.php", "string1=%3CMovimientos%3Ex%3C%2FMovimientos%3E"), 1u);
  ASSERT_TRUE(h.respond("conversor.php", c.converted));
  EXPECT_FALSE(ocupado());
  h.waitMs(250);
  if (!c.header) {
    aceptar();
    EXPECT_FALSE(app().MovimientosDetalle->enPantalla());
    EXPECT_TRUE(muestra("Puntos Vigentes")) << "back on the movements menu";
    return;
  }
  EXPECT_TRUE(muestra(c.header));
  for (const char* r : c.rows) EXPECT_TRUE(muestra(r)) << r;
}

// The header takes a different figure of kResumen for each kind: 1200 for 1, 80 for 2 and 40 for
// 3. An empty object means no movements and brings the notice that leads back, whereas text that
// is not JSON still leaves the header up. ExpiredOne has single values in place of lists, which
// make one row.
INSTANTIATE_TEST_SUITE_P(
    Table, PuntosMovimientos,
    ::testing::Values(
        Mov{"RedeemedEmpty", 2, "{}\n", nullptr, {}},
        Mov{"InForceThree",
            1,
            kTres,
            "Saldo total puntos: 1200",
            {"Pago", "Compra", "Aporte", "30", "02 de Enero de 2022", "06 de Mayo de 2022"}},
        Mov{"ExpiredOne",
            3,
            R"({"Codigo_Variable":"1","Nombre_Variable":"Vence","Saldo":"7","Fecha":"01/02/2022"})",
            "Total puntos vencidos: 40",
            {"Vence", "7", "02 de Enero de 2022"}},
        Mov{"NotJson", 2, "<html>", "Total puntos utilizados: 80", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PuntosTest, MovementsWithoutXmlShowTheHeaderAndAskNoConverter) {
  app().MovimientosDetalle->inicio(3);
  // Without an escaped bracket there is no XML to convert. The summary lacks the expired total, so
  // the header reads N/A, and the leading 1 does not keep it from showing.
  ASSERT_TRUE(operacion("movimientosMisPuntos", "1Saldo Total Puntos: 9"));
  EXPECT_FALSE(ocupado());
  EXPECT_EQ(enviadas("conversor.php"), 0u);
  EXPECT_TRUE(muestra("Total puntos vencidos: N/A"));
}

TEST_F(PuntosTest, MovementsRequestThatFailsSaysSoAndTurnsTheIndicatorOff) {
  app().MovimientosDetalle->inicio(1);
  ASSERT_TRUE(h.fail(kPuntos));
  EXPECT_FALSE(ocupado());
  h.waitMs(250);
  EXPECT_TRUE(muestra(kFalloConsulta));
  EXPECT_EQ(enviadas("conversor.php"), 0u);
}

}  // namespace
}  // namespace pointstest
