// Which layer each dialog button gives back, read from the current screen id, the menu state, the
// bar mode and the terms flag. The account forms, the terms screen and the menu are stood in by
// recorders, so that a button calling anything more (or less) than its row says shows up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/change_password.hpp"
#include "account/o_password.hpp"
#include "account/password.hpp"
#include "account/terminos_condiciones.hpp"
#include "base/App.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "core/empty_screen.hpp"
#include "engine/engine.hpp"
#include "engine/query.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "shell/menu.hpp"

namespace {

using velmora::App;
using velmora::ScreenBase;

// One function-local log shared by the recorders, returned by reference so that they append to it
// and the tests read and clear it. It outlives each test, which is why the fixture has to empty
// it.
std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

// Records the screen operations a button reaches, under a short name.
template <class Base>
class Recorder : public Base {
 public:
  // The real base class is constructed with the app, but the overrides below do not call it: a
  // recorder draws nothing and attaches no listeners through them, it just leaves an entry such as
  // "pass.Remove".
  Recorder(App& app, std::string name) : Base(app), name_(std::move(name)) {}
  void Remove() override { calls().push_back(name_ + ".Remove"); }
  void Add() override { calls().push_back(name_ + ".Add"); }
  void Addline() override { calls().push_back(name_ + ".Addline"); }
  void Destroyline() override { calls().push_back(name_ + ".Destroyline"); }
  void remove_Event() override { calls().push_back(name_ + ".remove_Event"); }
  void add_Event() override { calls().push_back(name_ + ".add_Event"); }
  // Left out of the log on purpose of the tests' lists: a destroy-all step that reaches a recorder
  // adds no entry to compare.
  void Destroy() override {}
  void main() override { calls().push_back(name_ + ".main"); }
  // Answers from the flag instead of the stage, so a recorder counts as on display although
  // nothing of it was ever built.
  bool onDisplay() const override { return shown; }
  bool shown = true;

 private:
  std::string name_;
};

class RestoreMap : public ::testing::Test {
 protected:
  // The app first creates its own members; the assignments then replace five of them with
  // recorders. The raw menu pointer is taken before the move, because the unique_ptr is empty
  // afterwards.
  RestoreMap() : engine_(engine::EngineConfig{}), app_(engine_) {
    calls().clear();
    app_.password = std::make_unique<Recorder<velmora::password>>(app_, "pass");
    app_.o_password = std::make_unique<Recorder<velmora::o_password>>(app_, "o_pass");
    app_.c_password = std::make_unique<Recorder<velmora::change_password>>(app_, "c_pass");
    app_.terminos = std::make_unique<Recorder<velmora::terminos_condiciones>>(app_, "terminos");
    auto menu = std::make_unique<Recorder<velmora::menu>>(app_, "menu");
    menu_ = menu.get();
    app_.menu = std::move(menu);
  }

  // Builds a real content screen and leaves it disabled and dimmed, as a caller does before
  // showing a dialog. The id must exist in the screen table, since the lookup result is
  // dereferenced unchecked, and a module that is no ScreenBase makes the reference cast throw. The
  // log is cleared last so that set-up calls do not count.
  ScreenBase& open(const std::string& id) {
    app_.properties->Destroy();
    auto& screen = dynamic_cast<ScreenBase&>(velmora::findScreen(id)->module(app_));
    screen.main();
    screen.Remove();
    screen.Addline();
    calls().clear();
    return screen;
  }

  // Unlike open(), this does not clear the log, so recorder calls made from here on would appear
  // in the compared list.
  void current(const std::string& id) { app_.navegacion->main(id); }

  // Taps through the stage at the image's centre, so whatever lies on top there receives the tap.
  // Exactly one match is required. A failed ASSERT leaves just this helper; the test body carries
  // on and usually fails at its next check.
  void tap(const std::string& image) {
    auto found = engine::findByImage(engine_.stage().root(), image);
    ASSERT_EQ(found.size(), 1u) << image;
    auto c = engine::centreOf(*found.front());
    engine_.stage().tap(c.x, c.y);
  }

  velmora::Notificaciones& dialogs() { return *app_.Notificaciones; }

  engine::Engine engine_;
  App app_;
  // Not an owner: app_ holds the recorder, and the pointer is valid as long as app_.menu is not
  // replaced.
  Recorder<velmora::menu>* menu_ = nullptr;
};

using Calls = std::vector<std::string>;

// One row: the current id, the dialog to show, the button to tap and the recorder calls expected
// from that tap, in order.
struct FormCase {
  const char* name;
  const char* id;
  std::function<void(velmora::Notificaciones&)> show;
  const char* button;
  Calls expected;
};

// RestoreMap already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class FormRestore : public RestoreMap, public ::testing::WithParamInterface<FormCase> {};

// The whole log is compared, so a missing call, an extra call and a swapped order each fail. The
// dialog itself must be gone as well.
TEST_P(FormRestore, GivesBackExactlyTheForm) {
  current(GetParam().id);
  GetParam().show(dialogs());
  tap(GetParam().button);
  EXPECT_EQ(calls(), GetParam().expected);
  EXPECT_EQ(dialogs().group(), nullptr);
}

// A form row expects its overlay removed before its events return. The terms rows show that the
// current id is not the sole key: logout_no_terms runs under "pass" and terms_refused under
// "c_pass", yet neither form is called.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormRestore,
    ::testing::Values(
        FormCase{"wrong_password",
                 "pass",
                 [](auto& d) { d.Clave_Errada(384, 532); },
                 "aceptar.png",
                 {"pass.Destroyline", "pass.add_Event"}},
        FormCase{"new_passwords_differ",
                 "c_pass",
                 [](auto& d) { d.No_considen(384, 700); },
                 "aceptar.png",
                 {"c_pass.Destroyline", "c_pass.add_Event"}},
        FormCase{"forgotten_empty_fields",
                 "o_pass",
                 [](auto& d) { d.Espacios_Vacios_pass(384, 700); },
                 "aceptar.png",
                 {"o_pass.Destroyline", "o_pass.add_Event"}},
        FormCase{"no_connection_on_form",
                 "c_pass",
                 [](auto& d) { d.No_hay_internet(384, 700); },
                 "aceptar.png",
                 {"c_pass.Destroyline", "c_pass.add_Event"}},
        // The password screens share their confirmation's No label with the agreements directory.
        FormCase{"logout_no_forgotten",
                 "o_pass",
                 [](auto& d) { d.p_On_off(); },
                 "no.png",
                 {"o_pass.Destroyline", "o_pass.add_Event"}},
        FormCase{"logout_no_change",
                 "c_pass",
                 [](auto& d) { d.p_On_off(); },
                 "no.png",
                 {"c_pass.Destroyline", "c_pass.add_Event"}},
        // Read-only terms: only the overlay goes; its accept button was never taken.
        FormCase{
            "logout_no_terms", "pass", [](auto& d) { d.t_On_off(); }, "no.png", {"terminos.Destroyline"}},
        FormCase{"terms_refused",
                 "c_pass",
                 [](auto& d) { d.Terminos(384, 670); },
                 "aceptar.png",
                 {"terminos.Destroyline", "terminos.Add"}},
        FormCase{"message_box_on_form",
                 "pass",
                 [](auto& d) { d.Mns_Notificacion("Hola"); },
                 "aceptar.png",
                 {"pass.Destroyline", "pass.add_Event"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One tap has two layers to give back here, and the expected list fixes the order: first the terms
// with their overlay, then the form whose id is current.
TEST_F(RestoreMap, MessageBoxOverTermsGivesBackTermsAndTheFormRow) {
  current("c_pass");
  app_.navegacion->terminos_condiciones();
  dialogs().Mns_Notificacion("Hola");
  tap("aceptar.png");
  EXPECT_EQ(calls(),
            (Calls{"terminos.Destroyline", "terminos.Add", "c_pass.Destroyline", "c_pass.add_Event"}));
}

TEST_F(RestoreMap, MessageBoxOverOpenMenuGivesBackTheMenuNotTheScreen) {
  auto& screen = open("creditos");
  app_.properties->Cambiar_Estado_Menu();
  dialogs().Mns_Notificacion("Hola");
  tap("aceptar.png");
  EXPECT_EQ(calls(), (Calls{"menu.Destroyline", "menu.Add"}));
  // Time for a delayed restore to show itself. The same screen is back within 140 ms in
  // MenuGoneWhileStateSaysOpen, so still being disabled after 200 means that none was started.
  engine_.advance(200);
  EXPECT_FALSE(screen.enabled()) << "the screen under the menu stays disabled";
}

TEST_F(RestoreMap, MenuEntryWithoutFunctionGivesBackTheMenu) {
  open("aportes");
  app_.properties->Cambiar_Estado_Menu();
  dialogs().No_Existe_Aplicativo(384, 700, "ahorros");
  // Checked before the tap, while the dialog is still up: the name passed in must have been built
  // into the sentence.
  ASSERT_FALSE(engine::findByText(engine_.stage().root(), "para ahorros.").empty());
  tap("aceptar.png");
  EXPECT_EQ(calls(), (Calls{"menu.Destroyline", "menu.Add"}));
}

TEST_F(RestoreMap, LogOutNoWithMenuOpenGivesBackTheMenu) {
  auto& screen = open("creditos");
  app_.properties->Cambiar_Estado_Menu();
  dialogs().cr_On_off();
  tap("no.png");
  EXPECT_EQ(calls(), (Calls{"menu.Destroyline", "menu.Add"}));
  engine_.advance(200);
  EXPECT_FALSE(screen.enabled());
}

// The exception to the menu rule: this confirmation restores its own screen whatever the menu
// state says. The wait is that screen's 1000 ms delay plus a margin of 40.
TEST_F(RestoreMap, ProductRequestNoGivesBackTheListEvenWithMenuOpen) {
  auto& screen = open("solicitud_productos");
  app_.properties->Cambiar_Estado_Menu();
  dialogs().sp_On_off();
  tap("no.png");
  EXPECT_TRUE(calls().empty()) << "the menu is not touched";
  engine_.advance(1040);
  EXPECT_TRUE(screen.enabled());
}

TEST_F(RestoreMap, MenuGoneWhileStateSaysOpen) {
  auto& screen = open("creditos");
  app_.properties->Cambiar_Estado_Menu();
  // The state still reads open but the menu reports that it is not on display. The second answer
  // has to win, or the tap would revive a menu that is gone and leave the screen disabled.
  menu_->shown = false;
  dialogs().cr_On_off();
  tap("no.png");
  EXPECT_TRUE(calls().empty());
  engine_.advance(140);
  EXPECT_TRUE(screen.enabled());
}

// The counterpart of the logout_no_forgotten and logout_no_change rows: with a content screen
// current, the same label must bring back the screen and leave the password recorders alone.
TEST_F(RestoreMap, AgreementsNoLabelRestoresAgreements) {
  auto& screen = open("convenios");
  dialogs().c_On_off();
  tap("no.png");
  EXPECT_TRUE(calls().empty()) << "no password form is touched";
  engine_.advance(140);
  EXPECT_TRUE(screen.enabled());
}

}  // namespace
