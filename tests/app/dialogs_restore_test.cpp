// The dialog catalogue on the real stage: one dialog at a time, and each button gives back exactly
// what its caller took, with the screen's own delay on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "account/login.hpp"
#include "base/App.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "core/empty_screen.hpp"
#include "engine/engine.hpp"
#include "engine/query.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/comboBox.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"
#include "products/aportes.hpp"
#include "products/solicitud_productos.hpp"
#include "products/v_aportes.hpp"
#include "shell/Chat.hpp"

namespace {

using velmora::App;
using velmora::ScreenBase;

// Each test gets its own engine and app, and the helpers judge by what is on the stage root:
// images by file, texts by content. A dialog that closed its own state but left a picture behind
// is therefore still noticed.
class DialogsFixture : public ::testing::Test {
 protected:
  DialogsFixture() : engine_(engine::EngineConfig{}), app_(engine_) {}

  engine::Group& root() { return engine_.stage().root(); }
  velmora::Notificaciones& dialogs() { return *app_.Notificaciones; }

  // The screen of an id, built and on display.
  ScreenBase& open(const std::string& id) {
    // Destroy comes before the new screen is built, so leftovers of an earlier open() don't add
    // second matches to the image lookups.
    app_.properties->Destroy();
    // The id must be in the screen table and its module must be a ScreenBase: the row is
    // dereferenced without a null check, and a reference dynamic_cast throws std::bad_cast on any
    // other type.
    auto& screen = dynamic_cast<ScreenBase&>(velmora::findScreen(id)->module(app_));
    screen.main();
    return screen;
  }

  // What a caller does before a dialog covers a content screen.
  void handOver(ScreenBase& screen) {
    screen.Remove();
    screen.Addline();
    // The bar is detached only if the table has a row for the screen and that row has a barRemove
    // hook; other screens are handed over without this step.
    if (auto* row = velmora::findScreen(screen.screenId()); row && row->barRemove) row->barRemove(app_);
  }

  std::size_t count(const std::string& image) { return engine::findByImage(root(), image).size(); }

  // Succeeds only when exactly one such image is on the stage.
  // ASSERT_TRUE(tapImage("aceptar.png")) thus also asserts that no second dialog's button is
  // around. The tap goes through the stage at the image's centre instead of calling a listener
  // directly, so hit testing is part of what is tested.
  bool tapImage(const std::string& image) {
    auto found = engine::findByImage(root(), image);
    if (found.size() != 1) return false;
    auto c = engine::centreOf(*found.front());
    engine_.stage().tap(c.x, c.y);
    return true;
  }

  bool showsText(const std::string& needle) { return !engine::findByText(root(), needle).empty(); }

  // Looks among the screen's direct children for a black rectangle with an alpha strictly between
  // 0.65 and 0.75, a band around the overlay's 0.7 that avoids comparing floats for equality. A
  // screen without a group counts as not dimmed.
  bool dimmed(const ScreenBase& screen) {
    if (!screen.group()) return false;
    for (const auto& child : screen.group()->children()) {
      auto* rect = dynamic_cast<engine::Rect*>(child.get());
      if (rect && rect->alpha < 0.75f && rect->alpha > 0.65f && rect->paint.fill == engine::colors::black)
        return true;
    }
    return false;
  }

  // Must stay declared before app_: members are built in declaration order and destroyed in
  // reverse, so the app receives a finished engine and is gone before the engine is.
  engine::Engine engine_;
  App app_;
};

// The last child of the root is the topmost one. The size asserted here, 768 by 1024, also
// explains the coordinates used in the layout tests: 384 and 512 are its centre.
TEST_F(DialogsFixture, OverlayLiesOnTopUntilInserted) {
  auto overlay = dialogs().Fondo_oscuro();
  ASSERT_EQ(root().children().back(), overlay);
  EXPECT_FLOAT_EQ(overlay->alpha, 0.7f);
  EXPECT_FLOAT_EQ(overlay->width(), 768);
  EXPECT_FLOAT_EQ(overlay->height(), 1024);
  EXPECT_NE(dialogs().Fondo_oscuro(), overlay) << "every call makes a new rectangle";
}

// The first group is fetched before the other dialogs are shown, because group() afterwards
// returns the latest one. The counts of 1 after three calls show that both earlier dialogs took
// their panel and button with them.
TEST_F(DialogsFixture, OnlyOneDialogAtATime) {
  dialogs().Clave_Errada(384, 600);
  auto first = dialogs().group();
  dialogs().No_hay_internet(384, 600);
  dialogs().Mns_Notificacion("Hola");
  EXPECT_TRUE(first->removed());
  EXPECT_EQ(count("Notificacion.png"), 1u);
  EXPECT_EQ(count("aceptar.png"), 1u);
  EXPECT_TRUE(showsText("Hola"));
  EXPECT_FALSE(showsText("a internet."));
  EXPECT_EQ(root().children().back(), dialogs().group()) << "the dialog lies above everything";
}

TEST_F(DialogsFixture, StandardNoticeLayout) {
  dialogs().FueEnviadoCorreo();
  const auto& members = dialogs().group()->children();
  ASSERT_EQ(members.size(), 7u);  // button, panel, five lines
  EXPECT_FLOAT_EQ(members[0]->x, 384);
  EXPECT_FLOAT_EQ(members[0]->y, 700);
  EXPECT_EQ(dynamic_cast<engine::Image&>(*members[1]).file, "Images/Notificacion.png");
  EXPECT_FLOAT_EQ(members[1]->width(), static_cast<float>(0.8 * app_.properties->right()));
  const float offsets[] = {-45, -22.5f, 0, 22.5f, 45};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(members[2 + i]->y, 512 + offsets[i]) << i;
}

// Eight members are the button, the panel and six lines. The lines are 20 apart here and centred
// on 512, from 462 to 562, and the button sits at 740 where the standard notice has it at 700.
TEST_F(DialogsFixture, MessageBoxPlacesSixLines) {
  std::string text;
  for (int i = 0; i < 29; ++i) text += "palabra ";  // 232 bytes: six lines
  dialogs().Mns_Notificacion(text);
  const auto& members = dialogs().group()->children();
  ASSERT_EQ(members.size(), 8u);
  EXPECT_FLOAT_EQ(members[0]->y, 740);
  const float offsets[] = {-50, -30, -10, 10, 30, 50};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(members[2 + i]->y, 512 + offsets[i]) << i;
}

TEST_F(DialogsFixture, LogOutConfirmationLayoutAndYes) {
  auto& screen = open("aportes");
  handOver(screen);
  dialogs().a_On_off();
  EXPECT_EQ(count("si.png"), 1u);
  EXPECT_EQ(count("no.png"), 1u);
  EXPECT_TRUE(showsText("¿Deseas cerrar sesión?."));
  auto panel = engine::findByImage(root(), "Notificacion.png");
  ASSERT_EQ(panel.size(), 1u);
  EXPECT_FLOAT_EQ(engine::centreOf(*panel.front()).y, 402);

  ASSERT_TRUE(tapImage("si.png"));
  EXPECT_EQ(dialogs().group(), nullptr);
  EXPECT_EQ(count("si.png"), 0u);
  EXPECT_EQ(screen.group(), nullptr) << "the destroy-all step ran";
}

// Notices whose button gives back the screen of the current id: the overlay goes at once, the
// screen answers only after its own delay.
struct RestoreCase {
  const char* id;
  // Milliseconds on the virtual clock from the button's tap until the screen answers again. With 0
  // the tests skip the check that the screen is still disabled right after the tap.
  engine::Millis delay;
};

class RestoreDelay : public DialogsFixture, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreDelay, NoticeGivesScreenBackAfterItsDelay) {
  auto& screen = open(GetParam().id);
  handOver(screen);
  ASSERT_FALSE(screen.enabled());
  ASSERT_TRUE(dimmed(screen));
  dialogs().SeleccionP();
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_EQ(dialogs().group(), nullptr);
  EXPECT_FALSE(dimmed(screen));
  // A screen without a delay has no waiting phase to check, and delay - 20 would fall below zero.
  if (GetParam().delay > 0) {
    EXPECT_FALSE(screen.enabled());
    // The delay is bracketed by 20 ms on each side: for 100 the screen must still be off at 80 and
    // on at 120, for 1000 off at 980 and on at 1020. A screen using another screen's delay fails
    // one of the two checks.
    engine_.advance(GetParam().delay - 20);
    EXPECT_FALSE(screen.enabled());
  }
  engine_.advance(40);
  EXPECT_TRUE(screen.enabled());
}

TEST_P(RestoreDelay, MessageBoxGivesScreenBackAfterItsDelay) {
  auto& screen = open(GetParam().id);
  handOver(screen);
  dialogs().Mns_Notificacion("Tienes un mensaje nuevo");
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_FALSE(dimmed(screen));
  // Only the upper edge is checked for the message box; the lower edge is covered by the notice
  // test above.
  engine_.advance(GetParam().delay + 40);
  EXPECT_TRUE(screen.enabled());
}

// The ids double as test names, and GoogleTest accepts only unique names here, so an id may appear
// once per list.
INSTANTIATE_TEST_SUITE_P(Screens, RestoreDelay,
                         ::testing::Values(RestoreCase{"aportes", 100}, RestoreCase{"v_aportes", 0},
                                           RestoreCase{"solicitud_productos", 1000},
                                           RestoreCase{"certificados", 100}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST_F(DialogsFixture, StaleMenuStateIsReadAsClosed) {
  // A log-out made with the menu open leaves the state at 1 with no menu on display: the message
  // box must give back the screen, not a menu that is gone.
  auto& screen = open("aportes");
  // Flips the state without building a menu. The assertion that it now reads 1 guards the
  // precondition; with the state at 0 the test would pass without touching the case it is for.
  app_.properties->Cambiar_Estado_Menu();
  ASSERT_EQ(app_.properties->Ver_Menu(), 1);
  handOver(screen);
  dialogs().Mns_Notificacion("Recordatorio");
  ASSERT_TRUE(tapImage("aceptar.png"));
  // The 100 ms of this screen plus a margin of 40.
  engine_.advance(140);
  EXPECT_TRUE(screen.enabled());
  EXPECT_FALSE(dimmed(screen));
}

TEST_F(DialogsFixture, MessageBoxOverNoConnectionNoticeBringsItBack) {
  // The no-connection screen's notice is the member's only way on.
  app_.engine.fakeProbe()->up = false;
  // The probe is already down when main() runs, so the screen's opening ends in the no-connection
  // notice. There is no handOver() here, as no content screen is on display to be given back.
  auto& failing = dynamic_cast<ScreenBase&>(velmora::findScreen("aportes")->module(app_));
  app_.properties->Destroy();
  failing.main();
  ASSERT_TRUE(showsText("No cuentas con una conexión"));

  dialogs().Mns_Notificacion("Mensaje de la cooperativa");
  EXPECT_FALSE(showsText("No cuentas con una conexión"));
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_TRUE(showsText("No cuentas con una conexión")) << "the notice is shown again";
  EXPECT_FALSE(showsText("Mensaje de la cooperativa"));

  // A second message over it changes nothing of that.
  dialogs().Mns_Notificacion("Otro");
  // Two messages in a row: the second replaces the first, yet what the button brings back must be
  // the notice under both of them, not "Otro".
  dialogs().Mns_Notificacion("Y otro");
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_TRUE(showsText("No cuentas con una conexión"));

  // Its own button still leads on: nothing of the notice remains.
  app_.engine.fakeProbe()->up = true;
  // The connection is up again before this tap, so the way on doesn't end in the same notice and
  // the check on its text is about the old one.
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_EQ(dialogs().group(), nullptr);
  EXPECT_FALSE(showsText("No cuentas con una conexión"));
}

// The counterpart of the no-connection case: the covered notice would only have given the screen
// back, so the message box does that itself and a single tap is enough.
TEST_F(DialogsFixture, MessageBoxOverRestoringNoticeRestoresScreen) {
  auto& screen = open("pago_aportes");
  handOver(screen);
  dialogs().SeleccionP();
  dialogs().Mns_Notificacion("Mensaje");
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_EQ(dialogs().group(), nullptr) << "a notice that gives the screen back is not shown again";
  engine_.advance(140);
  EXPECT_TRUE(screen.enabled());
}

// A null screen group is what tells this from a restoring notice, after which the same screen is
// enabled again instead of being destroyed.
TEST_F(DialogsFixture, NavigatingNoticeLeavesNothingBehind) {
  auto& screen = open("aportes");
  handOver(screen);
  dialogs().SeleccionN();
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_EQ(dialogs().group(), nullptr);
  EXPECT_EQ(count("Notificacion.png"), 0u);
  EXPECT_EQ(screen.group(), nullptr) << "destroy-all ran before the home screen opened";
}

// The route holds the number 12, and nlohmann::json throws a type error when a number is read as a
// string. The button therefore has to cope with an entry that exists but has the wrong type, and
// fall back to giving the screen back.
TEST_F(DialogsFixture, JoinNoticeWithoutLinkGivesFormBack) {
  auto& screen = open("aportes");
  handOver(screen);
  app_.RutasGlobales = nlohmann::json::object({{"Afiliarte", 12}});  // not a text
  dialogs().No_Existe_Usuario(384, 700);
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_EQ(dialogs().group(), nullptr);
  engine_.advance(140);
  EXPECT_TRUE(screen.enabled());
}

// The point (384, 300) is well above the button. The 500 ms wait exceeds this screen's 100 ms
// delay, so a restore started by the tap would have finished and shown up in the check.
TEST_F(DialogsFixture, TapOnDimmedScreenUnderDialogReachesNothing) {
  auto& screen = open("aportes");
  handOver(screen);
  dialogs().SeleccionP();
  engine_.stage().tap(384, 300);
  engine_.advance(500);
  EXPECT_FALSE(screen.enabled());
  EXPECT_NE(dialogs().group(), nullptr);
}

// The whole log-out road of a content screen: its bar's log-out button hands the screen over, the
// confirmation's No gives back exactly that: the overlay and the bar at once, the screen after its
// own delay.
class LogOutNo : public DialogsFixture, public ::testing::WithParamInterface<RestoreCase> {};

// No handOver() here, because the tap on on_off.png has to do all of it. The button object found
// under the confirmation is asked again after No, which shows that the bar's listeners are put
// back on that same object.
TEST_P(LogOutNo, GivesBackScreenAndBar) {
  auto& screen = open(GetParam().id);
  ASSERT_TRUE(tapImage("on_off.png"));
  ASSERT_EQ(count("no.png"), 1u);
  EXPECT_FALSE(screen.enabled());
  EXPECT_TRUE(dimmed(screen));
  auto offButton = engine::findByImage(root(), "on_off.png");
  ASSERT_EQ(offButton.size(), 1u);
  EXPECT_FALSE(offButton.front()->hasTapListeners()) << "the bar is detached under the confirmation";

  ASSERT_TRUE(tapImage("no.png"));
  EXPECT_EQ(dialogs().group(), nullptr);
  EXPECT_FALSE(dimmed(screen));
  EXPECT_TRUE(offButton.front()->hasTapListeners()) << "the bar answers at once";
  if (GetParam().delay > 0) {
    EXPECT_FALSE(screen.enabled());
  }
  engine_.advance(GetParam().delay + 40);
  EXPECT_TRUE(screen.enabled());
}

TEST_P(LogOutNo, StaleMenuStateGivesBackTheScreen) {
  auto& screen = open(GetParam().id);
  app_.properties->Cambiar_Estado_Menu();  // reads 1, but no menu is on display
  ASSERT_TRUE(tapImage("on_off.png"));
  ASSERT_TRUE(tapImage("no.png"));
  engine_.advance(GetParam().delay + 40);
  EXPECT_TRUE(screen.enabled());
  EXPECT_FALSE(dimmed(screen));
}

INSTANTIATE_TEST_SUITE_P(Screens, LogOutNo,
                         ::testing::Values(RestoreCase{"aportes", 100}, RestoreCase{"convenios", 100},
                                           RestoreCase{"solicitud_productos", 1000},
                                           RestoreCase{"sedes", 100}, RestoreCase{"v_aportes", 0},
                                           RestoreCase{"mis_cupos_4", 100}),
                         [](const auto& info) { return std::string(info.param.id); });

// The text block is the last child of the group. The short text's size is read before the second
// call, since that call replaces the dialog it belongs to. Twelve sentences of 54 bytes make 648
// bytes, enough to bring the size from 23 down to 20.
TEST_F(DialogsFixture, BackendTextShrinksOnceWhenTall) {
  dialogs().Ingreso_Primera_Vez1(384, 700, "Revisa tu correo.");
  auto* shortText = dynamic_cast<engine::Text*>(dialogs().group()->children().back().get());
  ASSERT_NE(shortText, nullptr);
  EXPECT_FLOAT_EQ(shortText->fontSize(), 23);

  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "Hemos enviado una nueva clave a tu correo registrado. ";
  dialogs().Ingreso_Primera_Vez1(384, 700, longText);
  auto* tall = dynamic_cast<engine::Text*>(dialogs().group()->children().back().get());
  ASSERT_NE(tall, nullptr);
  EXPECT_FLOAT_EQ(tall->fontSize(), 20);
}

// However long the backend's text, every word of it shows, inside the panel, the panel inside the
// visible area and clear of the notice's button, at every profile.
struct TallText {
  const char* name;
  const char* profile;
  int sentences;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const TallText& c, std::ostream* os) { *os << c.name; }

// Has its own engine instead of using DialogsFixture, which is fixed to the default configuration,
// while the device profile here comes from the parameter.
class BackendTextFits : public ::testing::TestWithParam<TallText> {
 protected:
  // Static, because it runs in the constructor's initialiser list before any member exists.
  static engine::EngineConfig config() {
    engine::EngineConfig c;
    c.profile = engine::DeviceProfile::byName(GetParam().profile);
    return c;
  }
  BackendTextFits() : engine_(config()), app_(engine_) {}
  engine::Engine engine_;
  velmora::App app_;
};

TEST_P(BackendTextFits, EveryWordShowsInsideThePanel) {
  std::string text;
  for (int i = 0; i < GetParam().sentences; ++i)
    text += "Hemos enviado una nueva clave a tu correo registrado. ";
  // Drops the blank after the last sentence: the lines are joined below with blanks only between
  // them, so a trailing one would make the comparison fail.
  text.pop_back();
  app_.Notificaciones->Ingreso_Primera_Vez1(384, 700, text);
  const auto& group = *app_.Notificaciones->group();
  const engine::Image* frame = nullptr;
  const engine::Image* button = nullptr;
  const engine::Text* block = nullptr;
  for (const auto& child : group.children()) {
    if (auto* image = dynamic_cast<const engine::Image*>(child.get())) {
      if (image->file.find("Notificacion.png") != std::string::npos) frame = image;
      if (image->file.find("aceptar.png") != std::string::npos) button = image;
    }
    if (auto* t = dynamic_cast<const engine::Text*>(child.get())) block = t;
  }
  ASSERT_TRUE(frame && button && block);
  std::string shown;
  for (const auto& line : block->lines()) shown += (shown.empty() ? "" : " ") + line;
  EXPECT_EQ(shown, text) << "every word, in order";
  // Compares the height the lines need with the height of the block, with half a unit allowed for
  // rounding. The word check above covers the text's content, this one covers lines that exist but
  // would lie outside the block.
  const float tall = block->lineHeight() * static_cast<float>(block->lines().size());
  EXPECT_LE(tall, block->height() + 0.5f) << "no line cut off";
  const auto t = block->contentBounds();
  const auto p = frame->contentBounds();
  const auto b = button->contentBounds();
  EXPECT_GE(t.yMin, p.yMin);
  EXPECT_LE(t.yMax, p.yMax);
  EXPECT_GE(t.xMin, p.xMin);
  EXPECT_LE(t.xMax, p.xMax);
  const auto& m = engine_.metrics();
  EXPECT_GE(p.yMin, m.screenOriginY()) << "the panel inside the visible area";
  // The panel must be entirely above or entirely below the button; either is accepted, so a layout
  // may move it.
  EXPECT_TRUE(p.yMax <= b.yMin || p.yMin >= b.yMax) << "the button stays clear";
  // A floor for the size, so that a long text can't pass by being shrunk until it fits.
  EXPECT_GE(block->fontSize(), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BackendTextFits,
    ::testing::Values(TallText{"short_phone", "phone", 1}, TallText{"tall_phone", "phone", 12},
                      TallText{"tall_tablet", "tablet", 12}, TallText{"tall_iphone", "iphone", 12},
                      TallText{"very_tall_phone", "phone", 30}, TallText{"very_tall_tablet", "tablet", 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogsFixture, AlertGoesBeforeItsReactionRuns) {
  bool accepted = false, cancelled = false;
  // Read inside the reaction, while the tap is still being handled: the group must already be null
  // by then, not merely after tapImage() returns.
  velmora::Notificaciones* catalogue = &dialogs();
  dialogs().notificacionAlerta(
      [&](const engine::TapEvent&) {
        accepted = true;
        EXPECT_EQ(catalogue->group(), nullptr);
      },
      [&](const engine::TapEvent&) { cancelled = true; }, "¿Deseas realizar la operación a esta cuenta?",
      " Si no es así, comunícate con la cooperativa.");
  EXPECT_EQ(count("cancelar.png"), 1u);
  ASSERT_TRUE(tapImage("aceptar.png"));
  // Also proves that the check inside the reaction ran at all; an expectation in a callback that
  // is never called would go unnoticed.
  EXPECT_TRUE(accepted);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(count("cancelar.png"), 0u);
}

TEST_F(DialogsFixture, MessageBoxOverWebViewGivesBackOnlyTheWebView) {
  auto& screen = open("aportes");
  app_.RutasGlobales = nlohmann::json::object({{"Pqrfs", "http://pqrs.example.invalid/"}});
  app_.chat->main("Pqrsf");
  engine_.advance(100);
  auto web = app_.chat->webView();
  ASSERT_TRUE(web);
  ASSERT_TRUE(web->isVisible);
  // What the push popup does over a web view.
  app_.chat->Remove();
  app_.navegacion_var->Remove_Var();
  dialogs().Mns_Notificacion("Mensaje sobre la página");
  ASSERT_FALSE(web->isVisible);
  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_FALSE(web->isVisible) << "the view comes back only after its 59 ms";
  // 70 ms takes the clock past the view's 59. The check just before it, with no time passed, would
  // catch a view shown directly on the tap.
  engine_.advance(70);
  EXPECT_TRUE(web->isVisible);
  EXPECT_FALSE(screen.onDisplay()) << "the screen under the view is not rebuilt";
}

TEST_F(DialogsFixture, StaleBackFlagIsReadAsClearedWithoutWebView) {
  // A web view that went without its back button leaves the back flag at 1; the next screen
  // must still get itself back from a message box.
  open("aportes");
  app_.RutasGlobales = nlohmann::json::object({{"Pqrfs", "http://pqrs.example.invalid/"}});
  app_.chat->main("Pqrsf");
  ASSERT_EQ(app_.navegacion_var->Navegacion_Consulta(), 1);
  auto& screen = open("creditos");
  // Checked a second time because open() destroys and builds screens in between: the flag has to
  // survive that for the case to be real. With the flag at 1 and no web view, the message box must
  // go by what is on display.
  ASSERT_EQ(app_.navegacion_var->Navegacion_Consulta(), 1);
  handOver(screen);
  dialogs().Mns_Notificacion("Hola");
  ASSERT_TRUE(tapImage("aceptar.png"));
  engine_.advance(140);
  EXPECT_TRUE(screen.enabled());
  EXPECT_FALSE(dimmed(screen));
}

TEST_F(DialogsFixture, LogInFormComesBackTenMsAfterItsNotice) {
  app_.properties->Destroy();
  app_.login->main();
  engine_.advance(20);
  // Sending with nothing typed: the form hands itself over and shows its notice at the send image.
  ASSERT_TRUE(tapImage("enviar.png"));
  engine_.advance(100);
  ASSERT_TRUE(showsText("Por favor completa todos los"));
  EXPECT_TRUE(engine::findByImage(root(), "enviar.png").empty())
      << "the send image is hidden while handed over";
  auto box = engine::findByImage(root(), "combobox.png");
  ASSERT_EQ(box.size(), 1u);
  // The position is noted while the notice is up, since the same point is tapped twice later: once
  // with no time passed after the notice's button, when the picker must stay closed, and once 20
  // ms on, when it must open.
  const auto boxCentre = engine::centreOf(*box.front());

  ASSERT_TRUE(tapImage("aceptar.png"));
  EXPECT_EQ(dialogs().group(), nullptr);
  engine_.stage().tap(boxCentre.x, boxCentre.y);
  EXPECT_FALSE(app_.comboBox->abierto()) << "the picker stays off until the form's 10 ms are up";
  engine_.advance(20);
  EXPECT_EQ(engine::findByImage(root(), "enviar.png").size(), 1u);
  engine_.stage().tap(boxCentre.x, boxCentre.y);
  EXPECT_TRUE(app_.comboBox->abierto());
}

}  // namespace
