// Replies of the member's backend records that arrive after the screen which asked for them went:
// the screen is not called back, nobody is sent elsewhere, and what the backend took is kept.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "account/change_password.hpp"
#include "account/login.hpp"
#include "account/password.hpp"
#include "marco/navegacion.hpp"
#include "tests/app/account2_fixture.hpp"

namespace {

using account2test::AccountScreens;
using account2test::kStored;

class LateRecords;
struct LateCase {
  const char* name;
  // Runs the road up to the record request in flight, and the member leaves the screen.
  void (LateRecords::*road)();
  const char* script;
  // Where the member is when the reply arrives, and stays.
  const char* screenAfter;
  // The stored form the profile holds at the end.
  const char* profilePassword;
  // Whether the screen the member is on has a load of its own under way.
  bool loading = false;
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class LateRecords : public AccountScreens, public ::testing::WithParamInterface<LateCase> {
 public:
  // The member goes back to the log-in screen.
  void leave() {
    app->properties->Destroy();
    app->login->main();
    h.waitMs(200);
  }
  void registrationThenLeave() {
    passwordUpToRegistration();
    leave();
  }
  void updateThenLeave() {
    changeUpToUpdate(false);
    leave();
  }
  // The member accepts the notice and is back on the personal data.
  void registrationAfterTheNotice() {
    changeUpToUpdate(true);
    ASSERT_TRUE(h.respond("actualizar.php", "ok", 200, "Dato0=1&"));
    ASSERT_TRUE(shows("Tu contraseña ha sido actualizada."));
    accept();
    ASSERT_EQ(screen(), "actualizar");
  }

 private:
  void passwordUpToRegistration() {
    seedMember();
    app->password->main();
    typeInto("Contraseña", "secreto1");
    ASSERT_TRUE(h.tapImage("Ingresar.png"));
    ASSERT_TRUE(h.respond("password_encrip.php", kStored));
    ASSERT_TRUE(h.respond("consulta.php", "[]"));
    ASSERT_EQ(countWith("insert_delete.php", "Dato0=2&"), 1u);
  }
  // The change opened from the personal data, up to the new stored form's update in flight; with
  // an unregistered device when `newDevice`.
  void changeUpToUpdate(bool newDevice) {
    seedMember();
    app->navegacion->main("actualizar");
    app->properties->Destroy();
    app->c_password->main();
    h.waitMs(200);
    typeInto("Contraseña anterior", "vieja123");
    typeInto("Contraseña nueva", "nueva123");
    typeInto("Confirmar contraseña", "nueva123");
    ASSERT_TRUE(h.tapImage("confirmar.png"));
    ASSERT_TRUE(h.respond("password_encrip.php", kStored));
    ASSERT_TRUE(h.respond(
        "consulta.php",
        newDevice ? std::string("[]") : "[\"31\",\"T\",\"" + store().deviceId() + "\",\"M\",\"4455\"]"));
    ASSERT_TRUE(h.respond("password_encrip.php", "STORED-NUEVA"));
  }
};

TEST_P(LateRecords, ReplyAfterTheScreenWentChangesNothingOnScreen) {
  const auto& c = GetParam();
  (this->*c.road)();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(h.respond(c.script, "ok"));
  h.waitMs(300);
  EXPECT_EQ(screen(), c.screenAfter);
  EXPECT_FALSE(shows("Tu contraseña ha sido actualizada."));
  EXPECT_FALSE(shows("No cuentas con una conexión"));
  EXPECT_EQ(busy(), c.loading);
  EXPECT_EQ(store().Ver_Datos_Login()[0].at("PASSWORD"), c.profilePassword);
}

INSTANTIATE_TEST_SUITE_P(Roads, LateRecords,
                         ::testing::Values(
                             // The sign-in's device registration: its reply opened the home screen from
                             // wherever the member had gone.
                             LateCase{"sign_in_registration", &LateRecords::registrationThenLeave,
                                      "insert_delete.php", "login", kStored},
                             // The password update: the backend took it, so the profile follows, but nothing
                             // is said on a screen that is not the change's.
                             LateCase{"password_update", &LateRecords::updateThenLeave, "actualizar.php",
                                      "login", "STORED-NUEVA"},
                             // The registration of a new device after the change: the member has already
                             // accepted the notice and is back on the personal data.
                             LateCase{"change_registration", &LateRecords::registrationAfterTheNotice,
                                      "insert_delete.php", "actualizar", "STORED-NUEVA", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
