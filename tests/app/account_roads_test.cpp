// Every form of the log-in and account road with every request answered badly (an empty text, a
// malformed text, status 500, a dropped connection): no identical request more than three times,
// repeats 500 ms or more apart, the busy indicator off at the end and a notice that gives the form
// back.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "account/actualizar.hpp"
#include "account/change_password.hpp"
#include "account/login.hpp"
#include "account/o_password.hpp"
#include "account/password.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "tests/app/account2_fixture.hpp"
#include "tests/app/bad_replies.hpp"

namespace {

using account2test::AccountScreens;

using badreplies::Bad;

class AccountRoads;
struct FormCase {
  const char* name;
  Bad bad;
  // Opens the form and sends it as the member would.
  void (AccountRoads::*send)();
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class AccountRoads : public AccountScreens, public ::testing::WithParamInterface<FormCase> {
 public:
  void signIn() {
    app->login->main();
    chooseType();
    ASSERT_TRUE(h.tapImage("TextField.png"));
    ASSERT_TRUE(h.type("1020304050"));
    eng->stage().setKeyboardFocus(nullptr);
    h.settle();
    ASSERT_TRUE(h.tapImage("enviar.png"));
  }
  void password() {
    seedMember();
    app->password->main();
    typeInto("Contraseña", "secreto1");
    ASSERT_TRUE(h.tapImage("Ingresar.png"));
  }
  void recovery() {
    app->o_password->main();
    chooseType();
    typeInto("# De Documento", "1020304050");
    ASSERT_TRUE(h.tapImage("Checkbox2.png"));
    h.settle();
    ASSERT_TRUE(h.tapImage("aceptar.png"));
  }
  void changePassword() {
    seedMember();
    app->navegacion->main("actualizar");
    app->properties->Destroy();
    app->c_password->main();
    h.waitMs(200);
    typeInto("Contraseña anterior", "secreto1");
    typeInto("Contraseña nueva", "nueva123");
    typeInto("Confirmar contraseña", "nueva123");
    ASSERT_TRUE(h.tapImage("confirmar.png"));
  }
  // The city lookup goes at the opening.
  void personalData() {
    seedMember();
    app->actualizar->main();
  }

 private:
  void chooseType() {
    ASSERT_TRUE(h.tapText("Tipo de Documento"));
    h.waitMs(400);
    ASSERT_TRUE(h.tapText("Cédula de Ciudadanía"));
    h.waitMs(400);
  }
};

TEST_P(AccountRoads, BoundedRepeatsNoBusyLeftAndANotice) {
  const FormCase& c = GetParam();
  badreplies::Sent sent;
  badreplies::answerAllBadly(h, c.bad, sent);
  (this->*c.send)();
  h.waitMs(12000);
  EXPECT_FALSE(sent.empty());
  badreplies::expectBoundedRepeats(sent);
  EXPECT_FALSE(busy());
  // A way on: a notice of the dialogs over the form, whose button gives the form back.
  const auto& dialog = app->Notificaciones->group();
  EXPECT_TRUE(dialog && !dialog->removed() && dialog->onStage()) << "screen " << screen();
  h.net().clearAutoResponses();
}

std::vector<FormCase> casos() {
  const std::pair<const char*, void (AccountRoads::*)()> forms[] = {
      {"SignIn", &AccountRoads::signIn},
      {"Password", &AccountRoads::password},
      {"Recovery", &AccountRoads::recovery},
      {"ChangePassword", &AccountRoads::changePassword},
      {"PersonalData", &AccountRoads::personalData}};
  return badreplies::crossed<FormCase>(forms);
}

INSTANTIATE_TEST_SUITE_P(Forms, AccountRoads, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
