// The drop-down menu over the home screen on the whole app: who sees which entries, where they
// stand, the slide, the sections and what lies under the menu while it is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pantallas/marco_puntos.hpp"
#include "base/Scroll_Bar.hpp"
#include "marco/Notificaciones.hpp"
#include "tests/app/home_fixture.hpp"

namespace {

using hometest::HomeFixture;
using nlohmann::json;
using velmora::menu;

// ---- the co-signer-only rule ----

struct CoSigner {
  const char* name;
  std::vector<int> codeudor;  // one credit row per value
  const char* flag;           // contributions flag; null: no APORTES row
  bool coSignerOnly;
};

// Derives straight from TestWithParam, without HomeFixture: menu::codeudorSolo is a function of
// two JSON values, so these cases need no app, login or seeded rows.
class CoSignerRule : public ::testing::TestWithParam<CoSigner> {};

// The expected results fit one rule: the CODEUDOR values must add up to the number of rows, and a
// flag of "true" overrules that. {1, 1} gives 2 for two rows, so true; {2} gives 2 for one row, so
// false; {0, 2} gives 2 for two rows, so true although one credit is the member's own. No rows
// gives 0 for 0, so true.
TEST_P(CoSignerRule, AddsTheCoSignerValuesAgainstTheRowCount) {
  const auto& c = GetParam();
  json credits = json::array();
  for (int v : c.codeudor) credits.push_back({{"RADICADO", 1}, {"CODEUDOR", v}});
  // A null flag becomes an empty object, the form a missing row takes here. The test on c.flag
  // also keeps a null pointer from being turned into a JSON string.
  const json aportes = c.flag ? json{{"ESTADO", c.flag}} : json::object();
  EXPECT_EQ(menu::codeudorSolo(credits, aportes), c.coSignerOnly);
}

INSTANTIATE_TEST_SUITE_P(Members, CoSignerRule,
                         ::testing::Values(CoSigner{"NoCreditsNoFlag", {}, nullptr, true},
                                           CoSigner{"NoCreditsFlagFalse", {}, "false", true},
                                           CoSigner{"AllCoSigned", {1, 1}, "false", true},
                                           CoSigner{"AllCoSignedFlagTrue", {1, 1}, "true", false},
                                           CoSigner{"OneOwnCredit", {0}, "false", false},
                                           CoSigner{"StudentLineAlone", {2}, "false", false},
                                           CoSigner{"OwnWithStudentLine", {0, 2}, "false", true},
                                           CoSigner{"OwnWithStudentLineFlagTrue", {0, 2}, "true", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The text values "1" and "0" add up to 1 against two rows, so the answer is false. The empty
// object stands for a member without a contributions row.
TEST(CoSignerRuleStore, ReadsCoSignerValuesStoredAsText) {
  const json credits = json::array({json{{"CODEUDOR", "1"}}, json{{"CODEUDOR", "0"}}});
  EXPECT_FALSE(menu::codeudorSolo(credits, json::object()));
}

// ---- the menu over the home screen ----

class MenuOverHome : public ::testing::Test, public HomeFixture {
 protected:
  // Stops at the login, because the tests differ in their credit rows and flag. Those must be
  // stored through readyFor before the home screen is opened.
  void SetUp() override { toLogin(); }

  // Order matters: the member, the credits and the flag are all stored before readyHome, so the
  // screen and its menu work from complete data. A null flag stores no contributions row at all.
  void readyFor(const std::vector<std::string>& codeudor, const char* flag) {
    seed();
    for (const auto& c : codeudor) credit(c);
    if (flag) app->fileSqlite->Insertar_Valores_Aportes(flag);
    readyHome();
  }
  // Waits 850 ms because the slide is still running at 400 ms and has ended by 820 ms, as the
  // opening test below checks. A failed assertion here leaves this helper, not the test that
  // called it.
  void open() {
    ASSERT_TRUE(toggleMenu());
    h.waitMs(850);
  }
  // Where an entry stands in the list, once its block has stopped moving.
  float yOf(const std::string& name) {
    auto image = app->menu->entrada(name);
    // -1 marks a missing entry. No test expects that position, so a missing entry fails the
    // comparison instead of dereferencing null.
    if (!image) return -1;
    // An entry's y is relative to its parent, so the parent's y is added to give the place in the
    // list. Just one level is added, and the scroll position of the list plays no part.
    return image->y + (image->parent() ? image->parent()->y : 0);
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : app->menu->entradas()) out.push_back(e.nombre);
    return out;
  }
  // Searches the dialog depth first for an object whose name equals the label. Gives null both
  // when no dialog group exists and when nothing carries the name, so callers check the result
  // before tapping.
  std::shared_ptr<engine::DisplayObject> dialogButton(const std::string& label) {
    const auto& g = app->Notificaciones->group();
    if (!g) return nullptr;
    // A std::function rather than auto, because the lambda has to call itself by name for nested
    // groups.
    std::function<std::shared_ptr<engine::DisplayObject>(const engine::Group&)> find =
        [&](const engine::Group& group) -> std::shared_ptr<engine::DisplayObject> {
      for (const auto& c : group.children()) {
        if (c->name == label) return c;
        // The kind check is what makes the static_cast below valid; objects of other kinds are
        // passed over.
        if (c->kind() == engine::ObjectKind::Group) {
          if (auto f = find(static_cast<const engine::Group&>(*c))) return f;
        }
      }
      return nullptr;
    };
    return find(*g);
  }
};

TEST_F(MenuOverHome, AFullMemberSeesEveryEntryHundredApart) {
  readyFor({"0"}, "false");
  open();
  EXPECT_FALSE(app->menu->soloCodeudor());
  const std::vector<std::pair<std::string, float>> expected = {
      {"inicio_boton.png", 100},   {"estado_cuenta.png", 200},     {"certificados.png", 300},
      {"pago_productos.png", 400}, {"mis_cupos.png", 500},         {"mis_puntos.png", 600},
      {"mis_encuestas.png", 700},  {"alianza_convenios.png", 800}, {"notificaciones_.png", 900}};
  for (const auto& [name, y] : expected) EXPECT_FLOAT_EQ(yOf(name), y) << name;
  // The loop above would not notice an additional entry, so the count is compared too.
  EXPECT_EQ(names().size(), expected.size());
  EXPECT_FALSE(app->menu->entrada("ahorros.png")) << "savings has no place in the menu";
  h.shot("menu_full.png");
}

// One row with the value 1 adds up to 1 for one row, hence co-signer only. Without
// pago_productos.png the entries after certificados.png move up by 100: mis_cupos.png from 500 to
// 400 and notificaciones_.png from 900 to 800.
TEST_F(MenuOverHome, ACoSignerOnlyMemberSeesNoContributionsAndNoPayment) {
  readyFor({"1"}, "false");
  open();
  EXPECT_TRUE(app->menu->soloCodeudor());
  EXPECT_FALSE(app->menu->entrada("pago_productos.png"));
  EXPECT_FLOAT_EQ(yOf("certificados.png"), 300);
  EXPECT_FLOAT_EQ(yOf("mis_cupos.png"), 400);
  EXPECT_FLOAT_EQ(yOf("notificaciones_.png"), 800);
  ASSERT_TRUE(h.tapImage("estado_cuenta.png"));
  h.waitMs(320);
  EXPECT_FALSE(app->menu->entrada("aportes.png"));
  // With no aportes.png in the section, creditos.png takes the first place at 280, where a full
  // member has it at 350. The one-entry section pushes certificados.png down by 60, from 300 to
  // 360.
  EXPECT_FLOAT_EQ(yOf("creditos.png"), 280);
  EXPECT_FLOAT_EQ(yOf("certificados.png"), 360);
  h.shot("menu_cosigner.png");
}

TEST_F(MenuOverHome, EverySectionOpenMovesNotificationsDown490) {
  readyFor({"0"}, "true");
  open();
  const float collapsed = yOf("notificaciones_.png");
  ASSERT_TRUE(h.tapImage("estado_cuenta.png"));
  h.waitMs(320);
  EXPECT_FLOAT_EQ(yOf("aportes.png"), 280);
  EXPECT_FLOAT_EQ(yOf("creditos.png"), 350);
  ASSERT_TRUE(h.tapImage("certificados.png"));
  ASSERT_TRUE(app->menu->entradaActiva("paz_salvo.png")) << "instant sections answer at once";
  // The payment entry lies below the fold now: scroll the list to it.
  app->menu->lista()->scrollToPosition(-400, 0);
  h.settle();
  ASSERT_TRUE(h.tapImage("pago_productos.png"));
  // These are places within the list, so the scroll to -400 made for the tap does not change them.
  EXPECT_FLOAT_EQ(yOf("aportes_creditos.png"), 510);
  EXPECT_FLOAT_EQ(yOf("declaracion_renta.png"), 670);
  EXPECT_FLOAT_EQ(yOf("pago_productos.png"), 750);
  EXPECT_FLOAT_EQ(yOf("creditos_p.png"), 910);
  EXPECT_FLOAT_EQ(yOf("notificaciones_.png"), collapsed + 490);
}

// Follows one opening and one closing against the clock. Ver_Menu changes at once in both
// directions, while the buttons come back later: the menu button when the slide ends, the home
// buttons 100 ms after the close.
TEST_F(MenuOverHome, OpeningDisablesTheHomeScreenAndClosingGivesItBack) {
  readyFor({"0"}, "false");
  ASSERT_TRUE(homeButtonLive());
  ASSERT_TRUE(toggleMenu());
  EXPECT_EQ(app->properties->Ver_Menu(), 1);
  EXPECT_FALSE(homeButtonLive());
  EXPECT_FALSE(menuButtonLive());
  EXPECT_FLOAT_EQ(app->menu->group()->y, -1115);
  h.waitMs(400);
  EXPECT_GT(app->menu->group()->y, -1115);
  EXPECT_LT(app->menu->group()->y, 0);
  EXPECT_FALSE(menuButtonLive()) << "a second tap within the slide does nothing";
  // 820 ms after the tap the slide is over, the group rests at 0 and the menu button answers
  // again.
  h.waitMs(420);
  EXPECT_FLOAT_EQ(app->menu->group()->y, 0);
  EXPECT_TRUE(menuButtonLive());
  EXPECT_TRUE(engine::findByImage(root(), "Triangulo_s.png").size() <= 1u);

  ASSERT_TRUE(toggleMenu());
  EXPECT_EQ(app->properties->Ver_Menu(), 0);
  EXPECT_FALSE(app->menu->onDisplay());
  h.waitMs(80);
  EXPECT_FALSE(homeButtonLive());
  h.waitMs(20);
  EXPECT_TRUE(homeButtonLive()) << "home answers 100 ms after the close";
  h.waitMs(800);
  // Closing keeps the group and parks it at -1115, its starting height; it is not destroyed as it
  // is when an entry navigates.
  EXPECT_FLOAT_EQ(app->menu->group()->y, -1115);
  EXPECT_TRUE(menuButtonLive());
}

TEST_F(MenuOverHome, AnEntryTappedWhileTheMenuSlidesInNavigatesAtOnce) {
  readyFor({"0"}, "false");
  ASSERT_TRUE(toggleMenu());
  h.waitMs(700);
  // Mid-slide the cover bar still lies over the entry's top: the finger lands on the entry's
  // middle, and the bar takes no touch.
  auto entry = engine::findByImage(root(), "inicio_boton.png");
  ASSERT_EQ(entry.size(), 1u);
  const auto at = engine::centreOf(*entry.front());
  h.tapAt(at.x, at.y);
  // The name alone proves little, since the menu was opened over "inicio" as well. The missing
  // menu group in the next check shows that the navigation ran.
  EXPECT_EQ(screen(), "inicio");
  EXPECT_FALSE(app->menu->group());
  EXPECT_EQ(app->properties->Ver_Menu(), 0);
  // 700 ms plus these 200 pass the moment when the slide would have ended.
  h.waitMs(200);
  // The slide's end finds its menu gone: no cover bar is left over the new home screen.
  EXPECT_EQ(engine::findByImage(root(), "menu.png").size(), 1u);
}

struct Navigation {
  const char* section;  // entry to expand first, or ""
  const char* entry;
  const char* screen;
  // 0 means the screen has no certificate number to compare, and the check of returnCer is
  // skipped.
  int certificate;
};

// Uses one credit of value 0 and no flag, which adds up to 0 for one row. The member is therefore
// no co-signer-only one, and the payment section is there to be tapped.
class MenuNavigation : public ::testing::TestWithParam<Navigation>, public HomeFixture {
 protected:
  void SetUp() override {
    toLogin();
    seed();
    credit("0");
    readyHome();
    ASSERT_TRUE(toggleMenu());
    h.waitMs(850);
  }
};

TEST_P(MenuNavigation, AnEntryRunsTheDestroyAllStepAndOpensItsScreen) {
  const auto& c = GetParam();
  if (*c.section) {
    ASSERT_TRUE(h.tapImage(c.section));
    h.waitMs(320);
  }
  ASSERT_TRUE(h.tapImage(c.entry));
  EXPECT_EQ(screen(), c.screen);
  EXPECT_FALSE(app->menu->group());
  EXPECT_FALSE(app->inicio->group());
  EXPECT_EQ(app->properties->Ver_Menu(), 0);
  if (c.certificate) {
    EXPECT_EQ(app->properties->returnCer(), c.certificate);
  }
}

// aportes.png and creditos.png occur in two sections, so the section opened first decides the
// target: aportes.png leads to "aportes" under the statement and to "pago_aportes" under payments.
INSTANTIATE_TEST_SUITE_P(
    Entries, MenuNavigation,
    ::testing::Values(Navigation{"estado_cuenta.png", "aportes.png", "aportes", 0},
                      Navigation{"estado_cuenta.png", "creditos.png", "creditos", 0},
                      Navigation{"certificados.png", "aportes_creditos.png", "certificados", 1},
                      Navigation{"certificados.png", "paz_salvo.png", "certificados", 2},
                      Navigation{"certificados.png", "declaracion_renta.png", "certificados", 3},
                      Navigation{"pago_productos.png", "aportes.png", "pago_aportes", 0},
                      Navigation{"pago_productos.png", "creditos.png", "pago_creditos", 0},
                      Navigation{"", "mis_cupos.png", "mis_cupos", 0},
                      Navigation{"", "mis_encuestas.png", "encuestas", 0},
                      Navigation{"", "alianza_convenios.png", "convenios", 0},
                      Navigation{"", "notificaciones_.png", "notificacion", 0}));

TEST_F(MenuOverHome, PointsPlanEntriesRecordTheMenuClosedAsTheyLeave) {
  readyFor({"0"}, "false");
  for (const char* entry : {"consultas_mp.png", "Inscripcion_mp.png", "cancelar_mp.png"}) {
    // The points screen the last entry opened lies outside the destroy-all step: leave it first.
    velmora::points::cerrarTodas(*app);
    // Each entry leaves the home screen, so every round builds it anew. The photo and then the
    // advert must be answered before the screen comes alive and the menu can be opened.
    app->properties->Destroy();
    app->inicio->main();
    ASSERT_TRUE(photo("Not Found", 404));
    ASSERT_TRUE(advert(""));
    h.waitMs(200);
    open();
    ASSERT_EQ(app->properties->Ver_Menu(), 1);
    ASSERT_TRUE(h.tapImage("mis_puntos.png"));
    ASSERT_TRUE(h.tapImage(entry)) << entry;
    EXPECT_EQ(app->properties->Ver_Menu(), 0) << entry;
    EXPECT_FALSE(app->menu->group()) << entry;
    EXPECT_FALSE(app->inicio->group()) << entry;
  }
}

// Counted from the first tap, the second falls at 150 ms and changes nothing, the entry is still
// inactive at 300 ms, and at 330 ms a tap works again and collapses the section.
TEST_F(MenuOverHome, ASecondStatementTapWithin310MsIsIgnored) {
  readyFor({"0"}, "false");
  open();
  ASSERT_TRUE(h.tapImage("estado_cuenta.png"));
  EXPECT_TRUE(app->menu->estadoCuentaAbierto());
  h.waitMs(150);
  h.tapAt(384, 100 + 200);
  EXPECT_TRUE(app->menu->estadoCuentaAbierto());
  h.waitMs(150);
  EXPECT_FALSE(app->menu->entradaActiva("estado_cuenta.png"));
  h.waitMs(30);
  ASSERT_TRUE(h.tapImage("estado_cuenta.png"));
  EXPECT_FALSE(app->menu->estadoCuentaAbierto());
  h.waitMs(320);
  EXPECT_FALSE(app->menu->entrada("aportes.png"));
  EXPECT_TRUE(engine::findByImage(root(), "aportes.png").empty()) << "the pictures that went back are gone";
}

// The bar runs from -643 with the list at its top to 0 with the list at -300. In between it is
// proportional: a list at -150 is halfway, so the bar stands at -321.5.
TEST_F(MenuOverHome, TheScrollBarShowsOnlyWithTheStatementOpenAndFollowsTheList) {
  readyFor({"0"}, "false");
  open();
  auto bar = app->menu->barra();
  ASSERT_TRUE(bar);
  EXPECT_FLOAT_EQ(bar->vista()->contentY(), -643);
  EXPECT_FLOAT_EQ(bar->vista()->alpha, 0);
  ASSERT_TRUE(h.tapImage("estado_cuenta.png"));
  h.waitMs(320);
  EXPECT_FLOAT_EQ(bar->vista()->alpha, 1);
  EXPECT_FLOAT_EQ(app->menu->tapasBarra()->alpha, 1);
  app->menu->lista()->scrollToPosition(-300, 0);
  h.frames(1);
  EXPECT_NEAR(bar->vista()->contentY(), 0, 0.01);
  app->menu->lista()->scrollToPosition(-150, 0);
  h.frames(1);
  EXPECT_NEAR(bar->vista()->contentY(), -321.5, 0.01);
  // Collapsing scrolls the list back to its top, and the bar with it.
  h.waitMs(20);
  ASSERT_TRUE(h.tapImage("estado_cuenta.png"));
  h.waitMs(340);
  EXPECT_FLOAT_EQ(app->menu->lista()->contentY(), 0);
  EXPECT_NEAR(bar->vista()->contentY(), -643, 0.01);
  EXPECT_FLOAT_EQ(bar->vista()->alpha, 0);
}

// The question disables both the menu entries and the screen below. Answering No restores just the
// upper layer: the menu is still open, so the home buttons must stay off.
TEST_F(MenuOverHome, LogOutOverTheOpenMenuDisablesTheMenuAndNoGivesItBack) {
  readyFor({"0"}, "false");
  open();
  ASSERT_TRUE(h.tapImage("on_off.png"));
  EXPECT_FALSE(app->menu->entradaActiva("inicio_boton.png"));
  EXPECT_FALSE(homeButtonLive());
  auto no = dialogButton("Boton no");
  ASSERT_TRUE(no);
  const engine::Point c = engine::centreOf(*no);
  h.tapAt(c.x, c.y);
  EXPECT_FALSE(app->Notificaciones->group() && app->Notificaciones->group()->onStage());
  EXPECT_TRUE(menuButtonLive());
  h.waitMs(20);
  EXPECT_TRUE(app->menu->entradaActiva("inicio_boton.png"));
  EXPECT_FALSE(homeButtonLive()) << "the screen under the open menu stays disabled";
  EXPECT_EQ(app->properties->Ver_Menu(), 1);
}

// Add takes effect after a short delay, so a Remove that follows it has to win. If the waiting Add
// still ran, the entries would be live again within the 50 ms waited here.
TEST_F(MenuOverHome, ARemoveAfterAnAddStillWaitingKeepsTheMenuDisabled) {
  readyFor({"0"}, "false");
  open();
  app->menu->Remove();
  app->menu->Add();
  app->menu->Remove();
  h.waitMs(50);
  EXPECT_FALSE(app->menu->entradaActiva("inicio_boton.png"));
}

}  // namespace
