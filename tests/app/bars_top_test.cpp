#include <string>
#include <vector>

#include "account/login.hpp"
#include "account/terminos_condiciones.hpp"
#include "base/screen_table.hpp"
#include "core/empty_screen.hpp"
#include "products/aportes.hpp"
#include "products/solicitud_productos.hpp"
#include "services/sedes.hpp"
#include "shell/menu.hpp"
#include "tests/app/bars_fixture.hpp"

namespace velmora::barstest {
namespace {

using Builder = engine::GroupPtr (navegacion_var::*)();
using Pair = void (navegacion_var::*)();

enum class Slot { Menu, Volver };
enum class Tri { None, Home, Other };

// What the own bar of each screen id must show: the left button's name and where the module keeps
// it, the log-out button's name and the label of the No button its confirmation carries.
struct OwnBar {
  const char* id;
  Builder build;
  const char* left;
  Slot slot;
  const char* logout;
  const char* noLabel;
  Tri triangle;
  bool line;
  bool logo;
};

void PrintTo(const OwnBar& row, std::ostream* os) { *os << row.id; }

constexpr const char* kMenu = "menu_solicitud_productos.png";

const OwnBar kOwnBars[] = {
    {"inicio", &navegacion_var::Botones_inicio_navegacion, "menu.png", Slot::Menu, "on_off.png", "Boton no",
     Tri::Home, false, true},
    {"aportes", &navegacion_var::Botones_aportes_navegacion, kMenu, Slot::Menu, "a_on_off.png", "A_Boton no",
     Tri::Other, true, true},
    {"v_aportes", &navegacion_var::Botones_v_aportes_navegacion, kMenu, Slot::Menu, "va_on_off.png",
     "VA_Boton no", Tri::Other, true, true},
    {"solicitud_productos", &navegacion_var::Botones_solicitud_productos_navegacion, "volver_s_p.png",
     Slot::Volver, "s_p_on_off.png", "S_P_Boton no", Tri::None, true, true},
    {"pago_productos", &navegacion_var::Botones_pago_productos_navegacion, kMenu, Slot::Menu,
     "p_p_on_off.png", "P_P_Boton no", Tri::Other, true, true},
    {"notificacion", &navegacion_var::Botones_notificacion_navegacion, kMenu, Slot::Menu, "n_on_off.png",
     "N_Boton no", Tri::Other, true, true},
    {"encuestas", &navegacion_var::Botones_encuestas_navegacion, kMenu, Slot::Menu, "e_on_off.png",
     "E_Boton no", Tri::Other, true, true},
    {"r_encuestas", &navegacion_var::Botones_r_encuestas_navegacion, kMenu, Slot::Menu, "re_on_off.png",
     "RE_Boton no", Tri::Other, true, true},
    {"sedes", &navegacion_var::Botones_sedes_navegacion, "volver_s_p.png", Slot::Menu, "s_on_off.png",
     "S_Boton no", Tri::None, true, true},
    {"convenios", &navegacion_var::Botones_convenios_navegacion, kMenu, Slot::Menu, "c_on_off.png",
     "C_Boton no", Tri::Other, true, true},
    {"creditos", &navegacion_var::Botones_creditos_navegacion, kMenu, Slot::Menu, "cr_on_off.png",
     "CR_Boton no", Tri::Other, true, true},
    {"v_creditos", &navegacion_var::Botones_v_creditos_navegacion, kMenu, Slot::Menu, "vcr_on_off.png",
     "VCR_Boton no", Tri::Other, true, true},
    {"actualizar", &navegacion_var::Botones_actualizar_navegacion, "volver_a_p.png", Slot::Menu,
     "ad_on_off.png", "AD_Boton no", Tri::None, true, true},
    {"pago_creditos", &navegacion_var::Botones_pago_creditos_navegacion, kMenu, Slot::Menu, "pc_on_off.png",
     "PC_Boton no", Tri::Other, true, true},
    {"pago_aportes", &navegacion_var::Botones_pago_aportes_navegacion, kMenu, Slot::Menu, "pa_on_off.png",
     "PA_Boton no", Tri::Other, true, true},
    {"mis_cupos", &navegacion_var::Botones_mis_cupos_navegacion, kMenu, Slot::Menu, "mc_on_off.png",
     "MC_Boton no", Tri::Other, true, true},
    {"mis_cupos_1", &navegacion_var::Botones_mis_cupos_1_navegacion, kMenu, Slot::Menu, "mc_1_on_off.png",
     "MC_1_Boton no", Tri::Other, true, true},
    {"mis_cupos_2", &navegacion_var::Botones_mis_cupos_2_navegacion, kMenu, Slot::Menu, "mc_2_on_off.png",
     "MC_2_Boton no", Tri::Other, true, true},
    {"mis_cupos_3", &navegacion_var::Botones_mis_cupos_3_navegacion, kMenu, Slot::Menu, "mc_3_on_off.png",
     "MC_3_Boton no", Tri::Other, true, true},
    {"mis_cupos_4", &navegacion_var::Botones_mis_cupos_4_navegacion, kMenu, Slot::Menu, "mc_4_on_off.png",
     "MC_4_Boton no", Tri::Other, true, true},
    {"certificados", &navegacion_var::Botones_certificados_navegacion, kMenu, Slot::Menu, "cer_on_off.png",
     "CER_Boton no", Tri::Other, true, true},
    {"o_pass", &navegacion_var::Botones_o_pass_navegacion, "volver_o_p.png", Slot::Volver, "p_on_off.png",
     "C_Boton no", Tri::None, true, false},
    {"c_pass", &navegacion_var::Botones_c_pass_navegacion, "volver_o_p.png", Slot::Volver, "p_on_off.png",
     "C_Boton no", Tri::None, true, false},
};

class OwnBarTest : public BarsFixture, public ::testing::WithParamInterface<OwnBar> {};

// The bar of each screen id: what it draws, where the buttons stand on a tall phone (inside the
// visible edges while the band keeps the content width), which references it fills and which
// flags it sets.
TEST_P(OwnBarTest, DrawsItsButtonsAndKeepsThem) {
  const OwnBar& row = GetParam();
  app->navegacion->main(row.id);
  auto bar = show((bars().*row.build)());

  auto band = bar->child(0);
  ASSERT_EQ(band->kind(), engine::ObjectKind::Rect);
  EXPECT_EQ(band->width(), 768);
  EXPECT_EQ(band->height(), 100);
  EXPECT_EQ(static_cast<engine::Rect&>(*band).paint.fill, engine::Color::rgb(1, 176, 184));
  EXPECT_EQ(imageOf(*bar, "Images/logo_little.png") != nullptr, row.logo);
  EXPECT_EQ(hasWhiteLine(*bar), row.line);

  auto leftButton = row.slot == Slot::Menu ? bars().botonMenu() : bars().botonVolver();
  ASSERT_TRUE(leftButton);
  EXPECT_EQ(leftButton->name, row.left);
  EXPECT_EQ(leftButton->parent(), bar.get());
  EXPECT_FLOAT_EQ(leftButton->x, left() + 50);
  const bool isMenu = std::string(row.left).rfind("menu", 0) == 0;
  EXPECT_EQ(leftButton->file, isMenu ? "Images/menu.png" : "Images/volver.png");

  auto logout = bars().botonOnOff();
  ASSERT_TRUE(logout);
  EXPECT_EQ(logout->name, row.logout);
  EXPECT_EQ(logout->file, "Images/on_off.png");
  EXPECT_FLOAT_EQ(logout->x, right() - 50);
  EXPECT_LT(right(), 768.0f);  // the default profile is a tall phone

  auto home = bars().trianguloInicio();
  auto other = bars().trianguloMenu();
  EXPECT_EQ(home && home->parent() == bar.get(), row.triangle == Tri::Home);
  EXPECT_EQ(other && other->parent() == bar.get(), row.triangle == Tri::Other);

  const bool content = row.logo;
  EXPECT_EQ(bars().returnvar(), content ? "Inicio" : "");
  EXPECT_FALSE(bars().Navegacion_Consulta().has_value());
}

// The log-out button hands the screen over and shows that screen's own confirmation; the bar is
// inert until the confirmation gives it back, so a second tap does nothing.
TEST_P(OwnBarTest, LogOutShowsTheScreensConfirmation) {
  const OwnBar& row = GetParam();
  app->navegacion->main(row.id);
  show((bars().*row.build)());
  auto logout = bars().botonOnOff();
  tap(logout);
  ASSERT_TRUE(dialogButton(row.noLabel)) << "no '" << row.noLabel << "' after log-out on " << row.id;
  EXPECT_FALSE(logout->hasTapListeners());
  auto leftButton = row.slot == Slot::Menu ? bars().botonMenu() : bars().botonVolver();
  EXPECT_FALSE(leftButton->hasTapListeners());
  auto dialog = app->Notificaciones->group();
  tap(logout);
  EXPECT_EQ(app->Notificaciones->group(), dialog);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, OwnBarTest, ::testing::ValuesIn(kOwnBars),
                         [](const auto& info) { return std::string(info.param.id); });

struct PairCase {
  const char* id;
  Pair remove, add;
};
void PrintTo(const PairCase& row, std::ostream* os) { *os << row.id; }

const PairCase kPairs[] = {
    {"inicio", &navegacion_var::Remove, &navegacion_var::Add},
    {"aportes", &navegacion_var::Remove_Ap, &navegacion_var::Add_Ap},
    {"v_aportes", &navegacion_var::Remove_VA, &navegacion_var::Add_VA},
    {"solicitud_productos", &navegacion_var::Remove_SP, &navegacion_var::Add_SP},
    {"pago_productos", &navegacion_var::Remove_PP, &navegacion_var::Add_PP},
    {"notificacion", &navegacion_var::Remove_N, &navegacion_var::Add_N},
    {"encuestas", &navegacion_var::Remove_E, &navegacion_var::Add_E},
    {"r_encuestas", &navegacion_var::Remove_RE, &navegacion_var::Add_RE},
    {"sedes", &navegacion_var::Remove_S, &navegacion_var::Add_S},
    {"convenios", &navegacion_var::Remove_C, &navegacion_var::Add_C},
    {"creditos", &navegacion_var::Remove_CR, &navegacion_var::Add_CR},
    {"v_creditos", &navegacion_var::Remove_VCR, &navegacion_var::Add_VCR},
    {"actualizar", &navegacion_var::Remove_AD, &navegacion_var::Add_AD},
    {"pago_creditos", &navegacion_var::Remove_PC, &navegacion_var::Add_PC},
    {"pago_aportes", &navegacion_var::Remove_PA, &navegacion_var::Add_PA},
    {"mis_cupos", &navegacion_var::Remove_MC, &navegacion_var::Add_MC},
    {"mis_cupos_1", &navegacion_var::Remove_MC_1, &navegacion_var::Add_MC_1},
    {"mis_cupos_2", &navegacion_var::Remove_MC_2, &navegacion_var::Add_MC_2},
    {"mis_cupos_3", &navegacion_var::Remove_MC_3, &navegacion_var::Add_MC_3},
    {"mis_cupos_4", &navegacion_var::Remove_MC_4, &navegacion_var::Add_MC_4},
    {"certificados", &navegacion_var::Remove_CER, &navegacion_var::Add_CER},
};

class PairTest : public BarsFixture, public ::testing::WithParamInterface<PairCase> {
 protected:
  std::shared_ptr<engine::Image> leftOf(const char* id) {
    const ScreenDescriptor* row = findScreen(id);
    return row->leftInMenuSlot ? bars().botonMenu() : bars().botonVolver();
  }
};

// Each pair detaches exactly its own bar's two handlers and gives them back at once; adding to a
// live bar keeps one handler per button.
TEST_P(PairTest, DetachesAndReattachesAtOnce) {
  const PairCase& row = GetParam();
  app->navegacion->main(row.id);
  show(findScreen(row.id)->topBar(*app));
  auto leftButton = leftOf(row.id);
  auto logout = bars().botonOnOff();

  (bars().*row.remove)();
  EXPECT_FALSE(leftButton->hasTapListeners());
  EXPECT_FALSE(logout->hasTapListeners());
  (bars().*row.add)();
  EXPECT_EQ(leftButton->tapHandlers().size(), 1u);
  EXPECT_EQ(logout->tapHandlers().size(), 1u);
  (bars().*row.add)();
  EXPECT_EQ(leftButton->tapHandlers().size(), 1u);
  EXPECT_EQ(logout->tapHandlers().size(), 1u);
}

// Under a web view's bar the same pair acts on the back button and on the log-out button.
TEST_P(PairTest, UnderAWebViewActsOnItsBar) {
  const PairCase& row = GetParam();
  app->navegacion->main(row.id);
  show(findScreen(row.id)->webBar(*app));
  auto back = bars().botonVolver();
  auto logout = bars().botonOnOff();
  ASSERT_EQ(back->name, "volver.png");

  (bars().*row.remove)();
  EXPECT_FALSE(back->hasTapListeners());
  EXPECT_FALSE(logout->hasTapListeners());
  (bars().*row.add)();
  EXPECT_TRUE(back->hasListener("EventBoton_vol"));
  EXPECT_EQ(logout->tapHandlers().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, PairTest, ::testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.id); });

using TopBarTest = BarsFixture;

TEST_F(TopBarTest, PairsWithNoBarDoNothing) {
  for (const PairCase& row : kPairs) {
    (bars().*row.remove)();
    (bars().*row.add)();
  }
  bars().Remove_Pass();
  bars().Add_Pass();
  bars().Remove_Trat();
  bars().Add_Trat();
  bars().Remove_Var();
  bars().Add_Var();
  EXPECT_FALSE(bars().botonOnOff());
}

// A pair reaching a button of a bar that has gone (the screen was destroyed) neither revives it
// nor fails.
TEST_F(TopBarTest, PairOnARemovedBarLeavesItAlone) {
  app->navegacion->main("aportes");
  auto bar = show(bars().Botones_aportes_navegacion());
  auto logout = bars().botonOnOff();
  bars().Remove_Ap();
  bar->removeSelf();
  bars().Add_Ap();
  EXPECT_FALSE(logout->hasTapListeners());
}

TEST_F(TopBarTest, BackFlagFollowsTheBarsThatSetIt) {
  EXPECT_FALSE(bars().Navegacion_Consulta().has_value());
  EXPECT_EQ(bars().returnvar(), "");

  app->navegacion->main("aportes");
  show(bars().Botones_aportes_navegacion());
  auto contentLogout = bars().botonOnOff();
  EXPECT_FALSE(bars().Navegacion_Consulta().has_value());

  // The log-in web-view bar sets the flag but neither the mode nor the log-out reference.
  show(bars().Botones_login_navegacion());
  EXPECT_EQ(bars().Navegacion_Consulta(), 1);
  EXPECT_EQ(bars().returnvar(), "Inicio");
  EXPECT_EQ(bars().botonOnOff(), contentLogout);

  bars().P_Vol_0();
  show(bars().Botones_terminos_navegacion());
  EXPECT_EQ(bars().Navegacion_Consulta(), 1);
  EXPECT_EQ(bars().returnvar(), "Inicio");
  EXPECT_EQ(bars().botonOnOff()->name, "t_on_off.png");

  show(bars().Botones_cr_navegacion_var());
  EXPECT_EQ(bars().returnvar(), "Inicio var");
  EXPECT_EQ(bars().botonOnOff()->name, "cr_on_off.png");

  // A content bar resets the mode but leaves the flag.
  show(bars().Botones_creditos_navegacion());
  EXPECT_EQ(bars().returnvar(), "Inicio");
  EXPECT_EQ(bars().Navegacion_Consulta(), 1);
}

TEST_F(TopBarTest, WebViewBarsCarryTheLogOutOfTheScreenBelow) {
  for (const auto& row : screenTable()) {
    app->navegacion->main(std::string(row.id));
    auto bar = show(row.webBar(*app));
    auto back = bars().botonVolver();
    ASSERT_TRUE(back) << row.id;
    EXPECT_EQ(back->name, "volver.png") << row.id;
    EXPECT_EQ(back->parent(), bar.get()) << row.id;
    EXPECT_TRUE(imageOf(*bar, "Images/logo_little.png")) << row.id;
    EXPECT_FALSE(hasWhiteLine(*bar)) << row.id;
    EXPECT_FALSE(imageOf(*bar, "Images/Triangulo_i.png")) << row.id;
    auto logout = bars().botonOnOff();
    if (row.content) {
      ASSERT_TRUE(logout) << row.id;
      EXPECT_EQ(logout->parent(), bar.get()) << row.id;
      EXPECT_EQ(logout->name, row.logoutButton) << row.id;
    } else {
      EXPECT_TRUE(!logout || logout->parent() != bar.get()) << row.id;
    }
    EXPECT_EQ(bars().Navegacion_Consulta(), 1) << row.id;
  }
}

TEST_F(TopBarTest, HomeTriangleTurnsHalfATurnAtEveryTap) {
  app->navegacion->main("inicio");
  show(bars().Botones_inicio_navegacion());
  auto menuButton = bars().botonMenu();
  auto triangle = bars().trianguloInicio();
  tap(menuButton);
  EXPECT_EQ(app->properties->Ver_Menu(), 1);
  EXPECT_FLOAT_EQ(triangle->rotation, 180);
  // Until the menu's slide ends the bar is inert: a second tap changes nothing.
  tap(menuButton);
  EXPECT_EQ(app->properties->Ver_Menu(), 1);
  bars().Add();  // what the menu does when its slide has ended
  tap(menuButton);
  EXPECT_EQ(app->properties->Ver_Menu(), 0);
  EXPECT_FLOAT_EQ(triangle->rotation, 360);
}

TEST_F(TopBarTest, OtherMenuTrianglesStandAtHalfATurnWhileOpen) {
  app->aportes->main();
  auto menuButton = bars().botonMenu();
  auto triangle = bars().trianguloMenu();
  ASSERT_EQ(menuButton->name, "menu_solicitud_productos.png");
  tap(menuButton);
  EXPECT_EQ(app->properties->Ver_Menu(), 1);
  EXPECT_FLOAT_EQ(triangle->rotation, 180);
  EXPECT_FALSE(menuButton->hasTapListeners());
  EXPECT_FALSE(bars().botonOnOff()->hasTapListeners());
  bars().Add_Ap();
  tap(menuButton);
  EXPECT_EQ(app->properties->Ver_Menu(), 0);
  EXPECT_FLOAT_EQ(triangle->rotation, 0);
}

// With the real menu: the bar stays inert for the 800 ms slide, then answers again.
TEST_F(TopBarTest, MenuGivesTheBarBackWhenItsSlideEnds) {
  app->aportes->main();
  auto menuButton = bars().botonMenu();
  auto triangle = bars().trianguloMenu();
  tap(menuButton);
  advance(700);
  EXPECT_FALSE(menuButton->hasTapListeners());
  advance(150);
  EXPECT_TRUE(menuButton->hasListener("EventBoton_men_s_p"));
  EXPECT_TRUE(bars().botonOnOff()->hasListener("a_EventBoton_off"));
  tap(menuButton);
  EXPECT_EQ(app->properties->Ver_Menu(), 0);
  EXPECT_FLOAT_EQ(triangle->rotation, 0);
  advance(850);
  EXPECT_TRUE(menuButton->hasTapListeners());
}

// Log-out over the open menu hands over the menu (dimmed, inert), not the screen under it.
TEST_F(TopBarTest, LogOutOverTheOpenMenuDimsTheMenu) {
  app->aportes->main();
  tap(bars().botonMenu());
  advance(850);
  ASSERT_TRUE(app->menu->onDisplay());
  EXPECT_FALSE(app->Notificaciones->group());
  tap(bars().botonOnOff());
  EXPECT_TRUE(dialogButton("A_Boton no"));
  EXPECT_FALSE(bars().botonMenu()->hasTapListeners());
  EXPECT_FALSE(app->aportes->enabled());
  tap(dialogButton("A_Boton no"));
  EXPECT_TRUE(bars().botonOnOff()->hasTapListeners());
  EXPECT_TRUE(app->menu->onDisplay());
  EXPECT_FALSE(app->aportes->enabled());  // still under the menu
}

TEST_F(TopBarTest, CoverBarTriangleShowsWhereTheMenuGoesAndTurnsBack) {
  auto cover = show(bars().var_menu_aportes());
  auto triangle = bars().trianguloCubierta();
  ASSERT_TRUE(triangle);
  EXPECT_EQ(triangle->file, "Images/Triangulo_s.png");
  EXPECT_FLOAT_EQ(triangle->rotation, 180);
  EXPECT_TRUE(hasWhiteLine(*cover));
  EXPECT_FALSE(imageOf(*cover, "Images/menu.png")->hasTapListeners());
  advance(500);
  EXPECT_NEAR(triangle->rotation, 0, 0.01);

  app->properties->Cambiar_Estado_Menu();
  auto home = show(bars().var_menu());
  EXPECT_TRUE(triangle->removed());
  EXPECT_EQ(bars().trianguloCubierta()->file, "Images/Triangulo_i.png");
  EXPECT_FALSE(hasWhiteLine(*home));
}

// The back button of the product-request list opened from the branches screen, itself opened
// from the contribution lines, returns to the contribution lines.
TEST_F(TopBarTest, ProductListBackReturnsToWhereTheBranchesCameFrom) {
  app->aportes->main();
  app->properties->Destroy();
  app->sedes->main();
  app->properties->Destroy();
  app->solicitud_productos->main();
  bars().P_Vol_1();
  tap(bars().botonVolver());
  EXPECT_EQ(app->navegacion->Respuesta_Pantalla(), "aportes");
  EXPECT_TRUE(app->aportes->onDisplay());
  EXPECT_FALSE(app->solicitud_productos->onDisplay());
  EXPECT_EQ(bars().Navegacion_Consulta(), 0);
}

// After a dialog over the branches screen was dismissed, one tap on its back button (kept as
// its menu button) goes back, once.
TEST_F(TopBarTest, BranchesBackAfterADialogGoesBackOnce) {
  app->aportes->main();
  app->properties->Destroy();
  app->sedes->main();
  bars().Remove_S();
  bars().Add_S();
  auto back = bars().botonMenu();
  ASSERT_EQ(back->name, "volver_s_p.png");
  EXPECT_EQ(back->tapHandlers().size(), 1u);
  tap(back);
  EXPECT_TRUE(app->aportes->onDisplay());
  EXPECT_FALSE(app->sedes->onDisplay());
}

TEST_F(TopBarTest, ForgottenPasswordBackOpensTheLogInScreen) {
  app->navegacion->main("o_pass");
  show(bars().Botones_o_pass_navegacion());
  bars().P_Vol_1();
  tap(bars().botonVolver());
  EXPECT_EQ(app->navegacion->Respuesta_Pantalla(), "login");
  EXPECT_EQ(bars().Navegacion_Consulta(), 1);  // this back button leaves the flag alone
}

// The read-only terms bar's back button closes the terms and rebuilds the screen of the current
// id, here the log-in screen it was opened from.
TEST_F(TopBarTest, TermsBackRebuildsTheLogInScreen) {
  app->login->main();
  app->login->Destroy();
  app->terminos->main_vol();
  ASSERT_TRUE(app->terminos->onDisplay());
  EXPECT_EQ(bars().Navegacion_Consulta(), 1);
  tap(bars().botonVolver());
  EXPECT_FALSE(app->terminos->onDisplay());
  EXPECT_TRUE(app->login->onDisplay());
  EXPECT_EQ(bars().Navegacion_Consulta(), 0);
}

// The push popup's pair acts on whichever web-view bar is up: back and log-out over a content
// screen, the back button alone over the log-in road.
TEST_F(TopBarTest, WebViewPairFollowsTheScreenBelow) {
  app->navegacion->main("creditos");
  show(bars().Botones_cr_navegacion_var());
  auto back = bars().botonVolver();
  auto logout = bars().botonOnOff();
  bars().Remove_Var();
  EXPECT_FALSE(back->hasTapListeners());
  EXPECT_FALSE(logout->hasTapListeners());
  bars().Add_Var();
  EXPECT_TRUE(back->hasListener("EventBoton_vol"));
  EXPECT_TRUE(logout->hasListener("cr_EventBoton_off"));

  app->navegacion->main("login");
  show(bars().Botones_login_navegacion());
  auto loginBack = bars().botonVolver();
  bars().Remove_Var();
  EXPECT_FALSE(loginBack->hasTapListeners());
  EXPECT_TRUE(logout->hasTapListeners());  // the earlier bar's button is not this bar's
}

TEST_F(TopBarTest, TermsBarLogOutDimsTheTermsAndAsks) {
  app->navegacion->main("login");
  show(bars().Botones_terminos_navegacion());
  auto logout = bars().botonOnOff();
  tap(logout);
  EXPECT_TRUE(dialogButton("T_Boton no"));
  EXPECT_FALSE(logout->hasTapListeners());
  EXPECT_FALSE(bars().botonVolver()->hasTapListeners());
  tap(dialogButton("T_Boton no"));
  EXPECT_TRUE(logout->hasTapListeners());
  EXPECT_TRUE(bars().botonVolver()->hasListener("EventBoton_vol"));
}

// The product-request list is handed over whatever the menu state says; elsewhere a menu state
// of 1 with no menu on display hands over the screen, which the No button gives back.
TEST_F(TopBarTest, LogOutWithAStaleMenuStateDisablesTheScreen) {
  for (const char* id : {"solicitud_productos", "sedes"}) {
    app->properties->Destroy();
    Screen& screen = findScreen(id)->module(*app);
    screen.main();
    app->properties->Cambiar_Estado_Menu();
    ASSERT_EQ(app->properties->Ver_Menu(), 1);
    auto& shown = static_cast<ScreenBase&>(screen);
    ASSERT_TRUE(shown.enabled()) << id;
    tap(bars().botonOnOff());
    EXPECT_FALSE(shown.enabled()) << id;
    app->properties->Cambiar_Estado_Menu0();
  }
}

}  // namespace
}  // namespace velmora::barstest
