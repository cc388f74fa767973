/*
 * Drives the app shell frame by frame, with the network replies and the host probe under the
 * tests' control, and checks how screens are found, opened, torn down and left. The table tests
 * compare the screen table, the destroy order and the destination slots with the modules the app
 * holds. Most screen tests take down what is showing with Destroy() and then call a module's
 * main(), the same two steps by which one screen replaces another. They read the outcome from
 * screen(), the display groups and the state kept in properties.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "products/aportes.hpp"
#include "products/creditos.hpp"
#include "products/solicitud_productos.hpp"
#include "quotas/mis_cupos_3.hpp"
#include "services/convenios.hpp"
#include "services/sedes.hpp"
#include "tests/app/shell_fixture.hpp"

namespace {

using shelltest::ShellFixture;

// The app past the version gate, on the log-in screen, with the probe host reachable.
class Registry : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { toLogin(); }
  velmora::properties& props() { return *app->properties; }
};

TEST(ScreenTable, HoldsEveryScreenIdOnceAndTheDestroyOrderNamesRealModules) {
  const auto table = velmora::screenTable();
  ASSERT_EQ(table.size(), 25u);
  int content = 0;
  for (const auto& row : table) {
    // Addresses are compared, not ids: of two rows sharing an id, at least one would find the
    // other and fail here. This also needs screenTable() to hand out the very rows findScreen()
    // searches, since copies would have other addresses.
    EXPECT_EQ(velmora::findScreen(row.id), &row);
    content += row.content ? 1 : 0;
    // Three flags follow content exactly: a content row has barRemove and a shifted overlay but no
    // log-in road, and any other row the reverse. With 25 rows and 21 of them content, four take
    // the log-in road.
    EXPECT_EQ(row.loginRoad, !row.content) << row.id;
    EXPECT_EQ(!row.barRemove, !row.content) << row.id;
    EXPECT_EQ(row.overlayShifted, row.content) << row.id;
  }
  EXPECT_EQ(content, 21);
  // chat has a destination slot but no row in this table, so a search by id gives null for it, as
  // for an empty id.
  EXPECT_EQ(velmora::findScreen("chat"), nullptr);
  EXPECT_EQ(velmora::findScreen(""), nullptr);
}

TEST_F(Registry, DestroyOrderReachesAllTwentyEightModules) {
  for (auto name : velmora::kDestroyOrder) EXPECT_NE(velmora::moduleByName(*app, name), nullptr) << name;
}

// Each slot the floors below the screens lead through reaches the module the registry holds under
// that screen's name: a slot wired to the wrong module opens the wrong screen from a dialog or bar.
using Slot = velmora::Destino velmora::Destinos::*;
class DestinoWiring : public ::testing::TestWithParam<std::pair<Slot, const char*>>, public ShellFixture {};

TEST_P(DestinoWiring, LeadsToTheModuleRegisteredUnderItsName) {
  // start() is enough here: the slots are wired before the version reply arrives, so no log-in is
  // needed.
  start();
  const auto& [slot, name] = GetParam();
  // buscar() returns a pointer that may be null, while calling the slot returns a reference. Both
  // have to end at the very object the lookup by name gives.
  velmora::Screen* wired = (app->destinos.*slot).buscar();
  ASSERT_NE(wired, nullptr) << name;
  EXPECT_EQ(wired, app->buscarPantalla(name)) << name;
  EXPECT_EQ(&(app->destinos.*slot)(), wired) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Slots, DestinoWiring,
    ::testing::Values(std::pair<Slot, const char*>{&velmora::Destinos::login, "login"},
                      std::pair<Slot, const char*>{&velmora::Destinos::c_pass, "c_pass"},
                      std::pair<Slot, const char*>{&velmora::Destinos::inicio, "inicio"},
                      std::pair<Slot, const char*>{&velmora::Destinos::menu, "menu"},
                      std::pair<Slot, const char*>{&velmora::Destinos::chat, "chat"},
                      std::pair<Slot, const char*>{&velmora::Destinos::terminos, "terminos"},
                      std::pair<Slot, const char*>{&velmora::Destinos::actualizar, "actualizar"},
                      std::pair<Slot, const char*>{&velmora::Destinos::encuestas, "encuestas"},
                      std::pair<Slot, const char*>{&velmora::Destinos::r_encuestas, "r_encuestas"},
                      std::pair<Slot, const char*>{&velmora::Destinos::sedes, "sedes"},
                      std::pair<Slot, const char*>{&velmora::Destinos::solicitud_productos,
                                                   "solicitud_productos"},
                      std::pair<Slot, const char*>{&velmora::Destinos::mis_cupos, "mis_cupos"},
                      std::pair<Slot, const char*>{&velmora::Destinos::mis_cupos_2, "mis_cupos_2"}));

// A slot can be empty in two ways: with no finder at all, or with a finder that returns null. Both
// give null from buscar() and a logic_error from the call, so code that may run during shutdown
// has to use buscar() and test the result.
TEST(Destino, UnwiredFindsNothingAndIsAFaultWhenUsed) {
  const velmora::Destino unwired;
  EXPECT_EQ(unwired.buscar(), nullptr);
  EXPECT_THROW(unwired(), std::logic_error);
  // A module already gone (the app being taken down) is found as nothing, not as a dangling screen.
  const velmora::Destino gone([]() -> velmora::Screen* { return nullptr; });
  EXPECT_EQ(gone.buscar(), nullptr);
  EXPECT_THROW(gone(), std::logic_error);
}

class OpenById : public ::testing::TestWithParam<std::pair<std::string, std::string>>, public ShellFixture {};

TEST_P(OpenById, OpensTheListOrFirstStepOrNothing) {
  toLogin();
  // Opening convenios first sets a known name. Destroy() leaves that name in place, so an id that
  // opens nothing shows up as "convenios" still being current.
  app->properties->Destroy();
  app->convenios->main();
  ASSERT_EQ(screen(), "convenios");
  app->properties->Destroy();
  app->properties->cargarPantalla(GetParam().first);
  EXPECT_EQ(screen(), GetParam().second);
}

// Ids of later screens lead to the one their series begins with: mis_cupos_4 opens mis_cupos and
// v_aportes opens aportes. The last three ids open nothing, among them actualizar, although it is
// a wired slot.
INSTANTIATE_TEST_SUITE_P(Ids, OpenById,
                         ::testing::Values(std::pair<std::string, std::string>{"v_aportes", "aportes"},
                                           std::pair<std::string, std::string>{"aportes", "aportes"},
                                           std::pair<std::string, std::string>{"r_encuestas", "encuestas"},
                                           std::pair<std::string, std::string>{"mis_cupos_3", "mis_cupos"},
                                           std::pair<std::string, std::string>{"mis_cupos_4", "mis_cupos"},
                                           std::pair<std::string, std::string>{"certificados",
                                                                               "certificados"},
                                           std::pair<std::string, std::string>{"sedes", "sedes"},
                                           std::pair<std::string, std::string>{"actualizar", "convenios"},
                                           std::pair<std::string, std::string>{"bogus", "convenios"},
                                           std::pair<std::string, std::string>{"", "convenios"}));

// Destroy() takes display groups down but leaves the current name, the previous screen, the Cer
// value and the menu state alone, because the next screen still reads them.
TEST_F(Registry, DestroyAllKeepsTheStateAndCanRunTwice) {
  props().Destroy();
  app->aportes->main();
  // Fetched before Destroy(), so that the same group can be asked afterwards whether it was
  // removed.
  auto group = app->aportes->group();
  ASSERT_TRUE(group && group->onStage());
  props().Pantalla_Anterior("creditos");
  props().Cer(2);
  props().Cambiar_Estado_Menu();
  props().Destroy();
  EXPECT_TRUE(group->removed());
  EXPECT_EQ(screen(), "aportes");
  EXPECT_EQ(props().ReturnPantalla(), "creditos");
  EXPECT_EQ(props().returnCer(), 2);
  EXPECT_EQ(props().Ver_Menu(), 1);
  props().Destroy();
  EXPECT_EQ(screen(), "aportes");
}

TEST_F(Registry, StateStartsAsTheScreensExpect) {
  EXPECT_EQ(props().ReturnPantalla(), "inicio");
  EXPECT_EQ(props().Ver_Menu(), 0);
  props().Cambiar_Estado_Menu0();
  EXPECT_EQ(props().Ver_Menu(), 0);
  // Each call flips the state between 0 and 1, so two calls come back to 0.
  props().Cambiar_Estado_Menu();
  props().Cambiar_Estado_Menu();
  EXPECT_EQ(props().Ver_Menu(), 0);
  EXPECT_EQ(props().returnCer(), 0);
  EXPECT_EQ(props().versionAndroid(), 3);
  EXPECT_EQ(props().versionIOS(), 3);
  EXPECT_EQ(props().nombreAplicacion(), "Cooperativa Velmora");
  EXPECT_EQ(props().servidor(), props().servidor_base());
  EXPECT_EQ(props().servidor(), props().servidor_mispuntos());
  EXPECT_EQ(props().top(), 0);
  EXPECT_DOUBLE_EQ(props().right() - props().left(), eng->metrics().visibleWidth());
}

TEST_F(Registry, ContentScreenRegistersWithBothBarsAndSetsTheMenuStateToZero) {
  // Raises the menu state to 1 first; from 0, the check below would pass even if main() left the
  // state untouched.
  props().Cambiar_Estado_Menu();
  props().Destroy();
  app->aportes->main();
  EXPECT_EQ(screen(), "aportes");
  EXPECT_EQ(props().Ver_Menu(), 0);
  // One probe for one opening: port 80, with 3000 ms to answer.
  ASSERT_EQ(probe().calls.size(), 1u);
  EXPECT_EQ(probe().calls[0].port, 80);
  EXPECT_EQ(probe().calls[0].timeoutMs, 3000);
  for (const char* image :
       {"sedes.png", "solicitud productos.png", "chat.png", "informacion_productos.png", "pqrsf.png"})
    EXPECT_EQ(engine::findByImage(*app->aportes->group(), image).size(), 1u) << image;
  auto chat = engine::findByImage(*app->aportes->group(), "chat.png").front();
  // 2.2 font sizes, but never wider than the room its neighbours leave (116 units).
  EXPECT_FLOAT_EQ(chat->width(), std::min(static_cast<float>(2.2 * app->fontsize), 116.f));
  const engine::Point c = engine::centreOf(*chat);
  EXPECT_FLOAT_EQ(c.x, 384);
  // The 100 units run from the bottom edge to the button's centre, so a change of its size with
  // the font does not move that centre.
  EXPECT_FLOAT_EQ(c.y, static_cast<float>(props().bottom() - 100));
}

TEST_F(Registry, FailedProbeShowsTheNoConnectionScreenAndRegistersNothing) {
  props().Destroy();
  app->aportes->main();
  // Counted after aportes has sent its own requests, so the later comparison shows that creditos
  // added none once its probe had failed.
  const std::size_t before = net().requests().size();
  probe().up = false;
  props().Destroy();
  app->creditos->main();
  EXPECT_EQ(screen(), "aportes");
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_TRUE(engine::findByImage(root(), "sedes.png").empty());
  EXPECT_EQ(net().requests().size(), before);
  // Its Aceptar is the only way on: back to log-in.
  probe().up = true;
  ASSERT_TRUE(tapImage("aceptar.png"));
  frames(2);
  EXPECT_EQ(screen(), "login");
  EXPECT_FALSE(shows("No cuentas con una conexión"));
}

// Remove() takes effect at once, Add() only after a delay. At 133 ms a touch still goes
// unanswered, and after the next 20 ms it opens the branches screen. The touch itself succeeds in
// both cases, so the screen name is what tells whether it was acted on.
TEST_F(Registry, DisabledScreenAnswersOnlyAfterItsDelayPlusTheBarsWait) {
  props().Destroy();
  app->aportes->main();
  app->aportes->Remove();
  ASSERT_TRUE(touchImage("sedes.png"));
  EXPECT_EQ(screen(), "aportes");
  app->aportes->Add();
  advance(130);  // 8 frames: 133 ms
  ASSERT_TRUE(touchImage("sedes.png"));
  EXPECT_EQ(screen(), "aportes");
  advance(20);
  ASSERT_TRUE(tapImage("sedes.png"));
  EXPECT_EQ(screen(), "sedes");
  EXPECT_EQ(app->sedes->Respuesta_Pantalla(), "aportes");
}

TEST_F(Registry, DelayedAddOfADestroyedScreenDoesNothing) {
  props().Destroy();
  app->aportes->main();
  app->aportes->Remove();
  app->aportes->Add();
  props().Destroy();
  app->mis_cupos_3->main();
  // This screen is disabled with no Add() to follow, so the touch below could be answered only if
  // the pending Add() of aportes had switched something on. The 500 ms are well past the delay
  // measured in the test above.
  app->mis_cupos_3->Remove();
  advance(500);
  EXPECT_FALSE(app->aportes->enabled());
  EXPECT_FALSE(app->mis_cupos_3->enabled());
  ASSERT_TRUE(touchImage("sedes.png"));
  EXPECT_EQ(screen(), "mis_cupos_3");
}

TEST_F(Registry, OverlayOnContentScreensLeavesTheTopBandBright) {
  props().Destroy();
  app->aportes->main();
  const auto group = app->aportes->group();
  const std::size_t n = group->numChildren();
  app->aportes->Addline();
  ASSERT_EQ(group->numChildren(), n + 1);
  EXPECT_FLOAT_EQ(group->child(n)->contentBounds().yMin, 100);
  app->aportes->Destroyline();
  // A second call has no overlay left to remove and must not take another child: the count stays n
  // rather than falling to n - 1.
  app->aportes->Destroyline();
  EXPECT_EQ(group->numChildren(), n);
}

TEST_F(Registry, BottomBarLinksOpenTheLinkTableAddresses) {
  props().Destroy();
  // The credits list's bottom bar is live as soon as it is built (the lines list waits for its reply).
  app->creditos->main();
  ASSERT_TRUE(tapImage("chat.png"));
  ASSERT_TRUE(tapImage("informacion_productos.png"));
  EXPECT_EQ(eng->device().openedUrls(),
            (std::vector<std::string>{"https://chat.example/c", "https://info.example/p"}));
  EXPECT_EQ(screen(), "creditos");
  // Here chat holds a number instead of an address, and creditos, the key the information button
  // looks up on this screen, is absent. Neither tap opens anything, so the count of opened
  // addresses stays at 2 and each failed lookup is logged by its key.
  app->RutasGlobales = {{"chat", 42}};
  ASSERT_TRUE(tapImage("chat.png"));
  ASSERT_TRUE(tapImage("informacion_productos.png"));
  EXPECT_EQ(eng->device().openedUrls().size(), 2u);
  EXPECT_TRUE(logged("no address for link chat"));
  EXPECT_TRUE(logged("no address for link creditos"));
}

TEST_F(Registry, ProductRequestAndBranchesRememberWhereTheyCameFrom) {
  props().Destroy();
  app->creditos->main();
  ASSERT_TRUE(tapImage("sedes.png"));
  // The branches directory's bar answers once its lists are in.
  ASSERT_TRUE(
      h.respond("consulta.php", R"(["1","Sede","D","T","C","H","c@x","5001","0","0"])", 200, "Dato0=8"));
  // The three queries go to the same consulta.php, so the Dato0 value in the body decides which of
  // them a reply answers.
  ASSERT_TRUE(h.respond("consulta.php", R"(["5001","MEDELLIN","5"])", 200, "Dato0=3"));
  ASSERT_TRUE(h.respond("consulta.php", R"(["5","ANTIOQUIA"])", 200, "Dato0=5"));
  advance(200);
  ASSERT_TRUE(tapImage("solicitud productos.png"));
  EXPECT_EQ(screen(), "solicitud_productos");
  // The place to return to is creditos although the tap came from sedes: passing through the
  // branches directory does not replace the screen remembered before it.
  EXPECT_EQ(app->solicitud_productos->Respuesta_Pantalla(), "creditos");
}

class CommaValue : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(CommaValue, GroupsTheLeadingDigits) {
  // The explicit string_view picks the overload for text among those that take numbers.
  EXPECT_EQ(velmora::properties::comma_value(std::string_view(GetParam().first)), GetParam().second);
}

// Only the run of digits at the start, after an optional minus, is grouped. In "12ab3456" that run
// is "12", too short for a comma, and the later 3456 is left alone; in "1234.5" the run ends at
// the point, which gives "1,234.5".
INSTANTIATE_TEST_SUITE_P(Texts, CommaValue,
                         ::testing::Values(std::pair<std::string, std::string>{"1234567", "1,234,567"},
                                           std::pair<std::string, std::string>{"-1234", "-1,234"},
                                           std::pair<std::string, std::string>{"123", "123"},
                                           std::pair<std::string, std::string>{"1234.5", "1,234.5"},
                                           std::pair<std::string, std::string>{"12ab3456", "12ab3456"},
                                           std::pair<std::string, std::string>{"1000000abc", "1,000,000abc"},
                                           std::pair<std::string, std::string>{"", ""},
                                           std::pair<std::string, std::string>{"-", "-"}));

TEST(CommaValueNumbers, NumbersAreWrittenAsTheirDecimalTextFirst) {
  EXPECT_EQ(velmora::properties::comma_value(1234567LL), "1,234,567");
  EXPECT_EQ(velmora::properties::comma_value(-1234LL), "-1,234");
  // The decimal text of the double carries no padding zeros, so the result is "1,234.5" and not
  // "1,234.500000".
  EXPECT_EQ(velmora::properties::comma_value(1234.5), "1,234.5");
}

}  // namespace
