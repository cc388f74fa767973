// Every road of the products, services, points and quota screens with every request answered badly
// (an empty text, a malformed text, status 500, a dropped connection): no identical request more
// than three times, repeats 500 ms or more apart, the busy indicator off at the end and a way on;
// where the member's tap creates something (an enrolment, a cancellation), one request for the tap,
// however often the member taps while it is under way.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Pantallas/Catalogo.hpp"
#include "Pantallas/MovimientosDetalle.hpp"
#include "Pantallas/consultaMisPuntos.hpp"
#include "Pantallas/inscripcion.hpp"
#include "Pantallas/marco_puntos.hpp"
#include "Vista/Librerias/icono.hpp"
#include "core/screen_base.hpp"
#include "products/certificados.hpp"
#include "products/pago_aportes.hpp"
#include "products/pago_creditos.hpp"
#include "products/solicitud_productos.hpp"
#include "quotas/mis_cupos.hpp"
#include "services/convenios.hpp"
#include "services/encuestas.hpp"
#include "services/sedes.hpp"
#include "tests/app/bad_replies.hpp"
#include "tests/app/points_screens_fixture.hpp"
#include "tests/app/products_fixture.hpp"

namespace {

using badreplies::Bad;

// Opens the road's screen as its menu entry would and goes along it; `arm` makes every request
// from then on answer badly (a road deep in a flow walks its first steps on good replies). Returns
// the first-generation screen, or nullptr for a kit screen.
using Opener = std::function<velmora::Screen*(velmora::App&, velmoratest::AppHarness&,
                                              const std::function<void()>& arm)>;

struct RoadCase {
  const char* name;
  Bad bad;
  Opener open;
  // A body part of the request the member's tap creates something with: sent once however often the
  // member taps. nullptr: the road creates nothing.
  const char* creates = nullptr;
};
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class BadReplies : public ::testing::TestWithParam<RoadCase>, public productstest::ProductsFixture {
 protected:
  void SetUp() override { begin(); }
};

TEST_P(BadReplies, BoundedRepeatsNoBusyLeftAndAWayOn) {
  const RoadCase& c = GetParam();
  // When each request went out, by its address and body.
  badreplies::Sent sent;
  const Bad bad = c.bad;
  bool armed = false;
  auto reply = [bad] { return badreplies::badReply(bad); };
  h.net().autoRespond(
      "", [this, &sent, &armed, reply](const engine::HttpRequest& r) -> std::optional<engine::NetworkEvent> {
        if (!armed) return std::nullopt;
        sent[r.url + "\n" + r.body].push_back(h.rt().now());
        return reply();
      });
  // From now on every request is answered badly, those already out too.
  auto arm = [this, &sent, &armed, reply] {
    armed = true;
    const std::deque<engine::HttpRequest> out = h.net().pending();
    for (const auto& r : out) {
      sent[r.url + "\n" + r.body].push_back(h.rt().now());
      const engine::NetworkEvent ev = reply();
      if (ev.isError) {
        EXPECT_TRUE(h.net().failId(r.id, ev.errorMessage));
      } else {
        EXPECT_TRUE(h.net().respondTo(r.id, ev.response, ev.status));
      }
    }
    h.settle();
  };
  app->properties->Destroy();
  velmora::Screen* s = c.open(*app, h, arm);
  h.waitMs(12000);
  badreplies::expectBoundedRepeats(sent);
  std::size_t creates = 0;
  for (const auto& [request, times] : sent)
    if (c.creates && request.find(c.creates) != std::string::npos) creates += times.size();
  if (c.creates) {
    EXPECT_EQ(creates, 1u) << "one request for the member's tap";
  }
  EXPECT_FALSE(busy());
  // A way on: the failure box, whose button gives the screen back, the screen live, or on a kit
  // screen its notice or the kit screen itself with its back arrow.
  const bool box = h.hasText("No fue posible completar la solicitud");
  auto* first = dynamic_cast<velmora::ScreenBase*>(s);
  const bool kit = !s && (!app->icono->dialogos().empty() || velmora::points::hayPantallaPuntos(*app));
  EXPECT_TRUE(box || (first && first->enabled()) || h.currentAlert() || kit) << "screen " << screen();
  h.net().clearAutoResponses();
}

velmora::Screen& convenios(velmora::App& a) {
  a.convenios->main();
  return *a.convenios;
}
velmora::Screen& sedes(velmora::App& a) {
  a.sedes->main();
  return *a.sedes;
}
velmora::Screen& encuestas(velmora::App& a) {
  a.encuestas->main();
  return *a.encuestas;
}
velmora::Screen& aportes(velmora::App& a) {
  a.pago_aportes->main();
  return *a.pago_aportes;
}
velmora::Screen& creditos(velmora::App& a) {
  a.pago_creditos->main();
  return *a.pago_creditos;
}
velmora::Screen& productos(velmora::App& a) {
  a.solicitud_productos->main();
  return *a.solicitud_productos;
}
velmora::Screen& certificado(velmora::App& a) {
  a.properties->Cer(1);
  a.certificados->main();
  return *a.certificados;
}

// A first-generation road: bad replies from its opening on.
Opener desde(velmora::Screen& (*open)(velmora::App&)) {
  return [open](velmora::App& a, velmoratest::AppHarness&, const std::function<void()>& arm) {
    arm();
    return &open(a);
  };
}

// The points roads: kit screens, bad replies from their opening on.
velmora::Screen* hub(velmora::App& a, velmoratest::AppHarness& h, const std::function<void()>& arm) {
  // The hub's opening check finds the enrolment active; the member's statement query then fails.
  a.consultaMisPuntos->inicio();
  EXPECT_TRUE(h.respond(pointstest::kPuntos, pointstest::kResumen));
  h.waitMs(600);
  EXPECT_TRUE(h.tapText("Estado de cuenta"));
  arm();
  return nullptr;
}
velmora::Screen* movimientos(velmora::App& a, velmoratest::AppHarness&, const std::function<void()>& arm) {
  arm();
  a.MovimientosDetalle->inicio(2);
  return nullptr;
}
velmora::Screen* catalogo(velmora::App& a, velmoratest::AppHarness&, const std::function<void()>& arm) {
  arm();
  a.Catalogo->inicio();
  return nullptr;
}
velmora::Screen* sedesPuntos(velmora::App& a, velmoratest::AppHarness&, const std::function<void()>& arm) {
  arm();
  a.Catalogo->inicio();
  a.Catalogo->Seleccion("5");
  return nullptr;
}
// Enrolment and cancellation: the member taps "Continuar" again and again while the first is out.
Opener inscribir(bool cancelar) {
  return [cancelar](velmora::App& a, velmoratest::AppHarness& h, const std::function<void()>& arm) {
    if (cancelar)
      a.inscripcion->cancelar();
    else
      a.inscripcion->aceptar();
    h.settle();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(h.tapText("Continuar"));
    arm();
    return static_cast<velmora::Screen*>(nullptr);
  };
}

// The quota roads: the search of a type's lines from the type choice; the universities and
// periods of the Educativo form and the destinations of the Consumo form, after a good search.
velmora::Screen* pasoActual(velmoratest::AppHarness& h) { return &h.app().pantalla(h.screenId()); }
void tipoDeCupo(velmora::App& a, velmoratest::AppHarness& h, const char* tipo) {
  a.properties->Destroy();
  a.mis_cupos->main();
  h.settle();
  EXPECT_TRUE(h.tapText(tipo));
  h.waitMs(150);
}
velmora::Screen* lineas(velmora::App& a, velmoratest::AppHarness& h, const std::function<void()>& arm) {
  arm();
  tipoDeCupo(a, h, "CONSUMO");
  return pasoActual(h);
}
velmora::Screen* educativo(velmora::App& a, velmoratest::AppHarness& h, const std::function<void()>& arm) {
  tipoDeCupo(a, h, "EDUCATIVO");
  EXPECT_TRUE(h.tapText("Rotativo"));
  h.waitMs(150);
  EXPECT_TRUE(
      h.respond("index.php",
                R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":1},"infoProducto":)"
                R"({"NombreLinea":"R","MontoAprobado":2000000,"Saldo":1250000,"Linea":"11"}}})"));
  h.waitMs(150);
  arm();
  EXPECT_TRUE(h.tapImage("ultilizar_cupo.png"));
  h.waitMs(150);
  return pasoActual(h);
}
velmora::Screen* consumo(velmora::App& a, velmoratest::AppHarness& h, const std::function<void()>& arm) {
  tipoDeCupo(a, h, "CONSUMO");
  EXPECT_TRUE(
      h.respond("index.php",
                R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":1},"infoProducto":)"
                R"({"NombreLinea":"Consumo Libre","MontoAprobado":800000,"Saldo":"800000","Linea":"20"}}})"));
  h.waitMs(150);
  EXPECT_TRUE(h.tapText("Consumo Libre"));
  h.waitMs(150);
  arm();
  EXPECT_TRUE(h.tapImage("ultilizar_cupo.png"));
  h.waitMs(150);
  return pasoActual(h);
}

std::vector<RoadCase> casos() {
  const std::pair<const char*, Opener> roads[] = {
      {"Agreements", desde(convenios)},    {"Branches", desde(sedes)},
      {"Surveys", desde(encuestas)},       {"PayContributions", desde(aportes)},
      {"PayCredits", desde(creditos)},     {"ProductRequests", desde(productos)},
      {"Certificate", desde(certificado)}, {"PointsStatement", hub},
      {"PointsMovements", movimientos},    {"PointsCities", catalogo},
      {"PointsBranches", sedesPuntos},     {"QuotaLines", lineas},
      {"QuotaEducation", educativo},       {"QuotaConsumption", consumo}};
  std::vector<RoadCase> out = badreplies::crossed<RoadCase>(roads);
  // The member's tap creates something: the enrolment and its cancellation.
  const std::pair<const char*, Opener> enrolment[] = {{"Enrolment", inscribir(false)}};
  const std::pair<const char*, Opener> cancellation[] = {{"Cancellation", inscribir(true)}};
  for (RoadCase c : badreplies::crossed<RoadCase>(enrolment)) {
    c.creates = "aceptarMisPuntos";
    out.push_back(c);
  }
  for (RoadCase c : badreplies::crossed<RoadCase>(cancellation)) {
    c.creates = "cancelarMisPuntos";
    out.push_back(c);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Roads, BadReplies, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<RoadCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
