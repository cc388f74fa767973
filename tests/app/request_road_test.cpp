// Every road of the products and services screens with every request answered badly (an empty
// text, a malformed text, status 500, a dropped connection): no identical request more than three
// times, repeats 500 ms or more apart, the busy indicator off at the end and a way on. Then the
// road's own rules on a screen: a request that creates something goes once per tap.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/screen_base.hpp"
#include "products/certificados.hpp"
#include "products/pago_aportes.hpp"
#include "products/pago_creditos.hpp"
#include "products/solicitud_productos.hpp"
#include "services/convenios.hpp"
#include "services/encuestas.hpp"
#include "services/sedes.hpp"
#include "tests/app/bad_replies.hpp"
#include "tests/app/products_fixture.hpp"

namespace {

using badreplies::Bad;

struct RoadCase {
  const char* name;
  Bad bad;
  // Opens the road's screen as its menu entry would; returns the screen.
  std::function<velmora::Screen&(velmora::App&)> open;
};
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class BadReplies : public ::testing::TestWithParam<RoadCase>, public productstest::ProductsFixture {
 protected:
  void SetUp() override { begin(); }
};

TEST_P(BadReplies, BoundedRepeatsNoBusyLeftAndAWayOn) {
  const RoadCase& c = GetParam();
  badreplies::Sent sent;
  badreplies::answerAllBadly(h, c.bad, sent);
  app->properties->Destroy();
  velmora::Screen& s = c.open(*app);
  h.waitMs(12000);
  badreplies::expectBoundedRepeats(sent);
  EXPECT_FALSE(busy());
  // A way on: the failure box, whose button gives the screen back, or the screen live.
  const bool box = h.hasText("No fue posible completar la solicitud");
  auto* first = dynamic_cast<velmora::ScreenBase*>(&s);
  EXPECT_TRUE(box || (first && first->enabled()) || h.currentAlert()) << "screen " << screen();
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

std::vector<RoadCase> casos() {
  const std::pair<const char*, std::function<velmora::Screen&(velmora::App&)>> roads[] = {
      {"Agreements", convenios},     {"Branches", sedes},      {"Surveys", encuestas},
      {"PayContributions", aportes}, {"PayCredits", creditos}, {"ProductRequests", productos},
      {"Certificate", certificado}};
  return badreplies::crossed<RoadCase>(roads);
}

INSTANTIATE_TEST_SUITE_P(Roads, BadReplies, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<RoadCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
