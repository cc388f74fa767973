// The change-password screen in its three modes, its password rule and what a change writes.
#include <gtest/gtest.h>

#include "account/change_password.hpp"
#include "account/login.hpp"
#include "account/terminos_condiciones.hpp"
#include "base/properties.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "tests/app/account2_fixture.hpp"

namespace {

using account2test::AccountScreens;
using account2test::kStored;
using velmora::change_password;
using Modo = velmora::change_password::Modo;

struct RuleCase {
  const char* text;
  bool ok;
};

class PasswordRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(PasswordRule, LettersAndDigitsSixOrMore) {
  EXPECT_EQ(change_password::reglaValida(GetParam().text), GetParam().ok) << GetParam().text;
}

// "abc12" fails at five characters and "abc123" passes at six. "abcdef" and "123456" are long
// enough but hold one kind of character. The space, the hyphen and the ñ each spoil a text that
// has letters and digits enough without them, so they are refused outright and not merely left
// uncounted.
INSTANTIATE_TEST_SUITE_P(Cases, PasswordRule,
                         ::testing::Values(RuleCase{"abc12", false}, RuleCase{"abc123", true},
                                           RuleCase{"abcdef", false}, RuleCase{"123456", false},
                                           RuleCase{"abc 123", false}, RuleCase{"abc-123", false},
                                           RuleCase{"abcñ123", false}, RuleCase{"zZ9999", true},
                                           RuleCase{"Z00000", true}, RuleCase{"", false},
                                           RuleCase{"a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1", true}));

// Two roads lead to the screen: openFromPersonalData() for a signed-in member and firstLogInRoad()
// for one whose sign-in ends at a new password. An ASSERT inside these helpers returns from the
// helper alone; the test body carries on.
class ChangePassword : public AccountScreens {
 protected:
  // The personal-data road: the change opened while "actualizar" is the current screen.
  void openFromPersonalData() {
    // The screen takes its mode from the id that is current when main() runs, so "actualizar" has
    // to be set first. The member is seeded before both, because the reply about the present
    // password is compared with the stored PASSWORD.
    seedMember();
    app->navegacion->main("actualizar");
    app->properties->Destroy();
    app->c_password->main();
    // Confirming in the first 150 ms is ignored, so a test that tapped at once would see neither a
    // request nor a notice.
    h.waitMs(200);
    ASSERT_EQ(screen(), "c_pass");
  }
  // Each field is found by the hint it shows while empty, so this fills a fresh form; it does not
  // replace what was typed before.
  void fillThree(const std::string& present, const std::string& nuevo, const std::string& again) {
    typeInto("Contraseña anterior", present);
    typeInto("Contraseña nueva", nuevo);
    typeInto("Confirmar contraseña", again);
  }
  void confirm() { ASSERT_TRUE(h.tapImage("confirmar.png")); }
  // Sign-in down the first-log-in road to the change-password screen.
  void firstLogInRoad() {
    // No seedMember() on this road: the member's records come from the replies, given in the order
    // person, role, consulta.php row, stored form and the update's ok. Accepting the notice after
    // them opens "c_pass".
    app->login->main();
    ASSERT_TRUE(h.tapText("Tipo de Documento"));
    h.waitMs(400);
    ASSERT_TRUE(h.tapText("Cédula de Ciudadanía"));
    h.waitMs(400);
    ASSERT_TRUE(h.tapImage("TextField.png"));
    ASSERT_TRUE(h.type("1020304050"));
    eng->stage().setKeyboardFocus(nullptr);
    h.settle();
    ASSERT_TRUE(h.tapImage("enviar.png"));
    h.waitMs(100);
    ASSERT_TRUE(h.respond(
        "Personas.php",
        R"({"I_Codigo":"4455","C_Identificacion":"1020304050","I_Tipo_Iden":"1","C_Nombres":"Ana","C_Apellidos":"Ruiz","C_Estado_Act":"A","C_Codigo_Asoc":"A-77","C_E_Mail":"a@x.co","C_Sexo":"F","C_Telefono":"300","C_Direccion":"Calle 1","I_Ciudad_Res":"11001"})"));
    ASSERT_TRUE(h.respond("consultarRol.php", "true"));
    ASSERT_TRUE(h.respond("consulta.php",
                          R"(["4455","1020304050","1","Ana","Ruiz","OLD","0","1","A-77","2026-12-20","x"])"));
    ASSERT_TRUE(h.respond("password_encrip.php", "STORED-GENERATED"));
    ASSERT_TRUE(h.respond("actualizar.php", "ok"));
    ASSERT_TRUE(shows("Continua con el proceso de"));
    accept();
    ASSERT_EQ(screen(), "c_pass");
  }
};

TEST_F(ChangePassword, FirstLogInRoadAsksForTwoFieldsAndLeadsToTheTerms) {
  firstLogInRoad();
  EXPECT_EQ(app->c_password->modo(), Modo::PrimerIngreso);
  EXPECT_FALSE(shows("Contraseña anterior"));
  h.waitMs(200);
  typeInto("Contraseña", "nueva123");
  typeInto("Confirmar contraseña", "nueva123");
  confirm();
  EXPECT_EQ(lastBody("password_encrip.php"), "&Dato1=nueva123");
  // This mode has no present password to check, so one confirm sends two requests side by side:
  // the new password to be turned into its stored form, and the query for this device.
  EXPECT_EQ(lastBody("consulta.php"), "&Dato0=2&Dato1=1&Dato2=" + store().deviceId());
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-NUEVA"));
  // Dato2 is the text the backend returned, not what the member typed, and Dato1 is the member's
  // code from the Personas.php reply.
  EXPECT_EQ(lastBody("actualizar.php"), "&Dato0=1&Dato1=4455&Dato2=STORED-NUEVA");
  ASSERT_TRUE(h.respond("actualizar.php", "ok"));
  EXPECT_TRUE(shows("Tu contraseña ha sido actualizada."));
  EXPECT_EQ(store().Ver_Datos_Login()[0].at("PASSWORD"), "STORED-NUEVA");
  EXPECT_EQ(store().Ver_Datos_Login()[0].at("NOMBRES"), "Ana");
  // An empty list means that the backend knows no such device, so one registration goes out,
  // insert_delete.php with Dato0=2.
  ASSERT_TRUE(h.respond("consulta.php", "[]"));
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=2&"), 1u);
  accept();
  EXPECT_TRUE(app->terminos->onDisplay());
  EXPECT_EQ(app->terminos->Return_consulta(), 0);
  EXPECT_TRUE(noPasswordLogged("nueva123"));
}

TEST_F(ChangePassword, TapsInTheFirst150MsAreIgnored) {
  seedMember();
  app->navegacion->main("actualizar");
  app->properties->Destroy();
  app->c_password->main();
  h.waitMs(100);
  // The fields are empty, so a tap that counted would bring the notice. At 100 ms none appears, at
  // 200 ms the same tap brings it, which puts the limit between the two.
  ASSERT_TRUE(touchImage("confirmar.png"));
  EXPECT_FALSE(shows("Por favor complete todos los"));
  h.waitMs(100);
  ASSERT_TRUE(touchImage("confirmar.png"));
  EXPECT_TRUE(shows("Por favor complete todos los"));
}

TEST_F(ChangePassword, WrongPresentPasswordComesBeforeTheRule) {
  openFromPersonalData();
  // Three entries are wrong at once: the present password, a new one of five letters without a
  // digit, and a confirmation that differs. The notice that appears therefore shows which test
  // comes first.
  fillThree("vieja123", "corta", "otra");
  confirm();
  EXPECT_EQ(lastBody("password_encrip.php"), "&Dato1=vieja123");
  ASSERT_TRUE(h.respond("password_encrip.php", "NOT-THE-STORED-ONE"));
  EXPECT_TRUE(shows("Tu contraseña no coincide."));
  EXPECT_FALSE(shows("contraseña que te enviamos.")) << "the personal data's notice has one line";
  // One request means that the new password was never sent to be converted. The second confirm
  // below raises the count to two without any retyping, so the form kept its texts.
  EXPECT_EQ(requestsTo("password_encrip.php"), 1u);
  accept();
  h.waitMs(200);
  confirm();
  EXPECT_EQ(requestsTo("password_encrip.php"), 2u);
}

TEST_F(ChangePassword, RuleIsTestedBeforeTheConfirmation) {
  openFromPersonalData();
  // The two new entries agree and the present one will match, so the missing digit is the one
  // reason left to stop the change.
  fillThree("vieja123", "abcdef", "abcdef");
  confirm();
  ASSERT_TRUE(h.respond("password_encrip.php", kStored));
  EXPECT_TRUE(shows("Recuerda que la contraseña debe ser de minimo seis"));
  EXPECT_EQ(requestsTo("password_encrip.php"), 1u);
}

TEST_F(ChangePassword, DifferentConfirmationIsToldAndNothingChanges) {
  openFromPersonalData();
  // Both texts satisfy the rule and differ in the last character alone, so it takes the
  // confirmation to refuse them.
  fillThree("vieja123", "nueva123", "nueva124");
  confirm();
  ASSERT_TRUE(h.respond("password_encrip.php", kStored));
  EXPECT_TRUE(shows("Tu nueva contraseña no"));
  EXPECT_EQ(requestsTo("actualizar.php"), 0u);
  EXPECT_EQ(store().Ver_Datos_Login()[0].at("PASSWORD"), kStored);
}

TEST_F(ChangePassword, EmptyFieldAsksForEveryField) {
  openFromPersonalData();
  typeInto("Contraseña anterior", "vieja123");
  confirm();
  EXPECT_TRUE(shows("Por favor complete todos los"));
  // The test for empty fields is local and comes before the network: not even the present
  // password, which was filled in, is sent.
  EXPECT_EQ(requestsTo("password_encrip.php"), 0u);
}

TEST_F(ChangePassword, PersonalDataChangeReturnsToThePersonalData) {
  openFromPersonalData();
  EXPECT_EQ(app->c_password->Respuesta_Pantalla(), "actualizar");
  fillThree("vieja123", "nueva123", "nueva123");
  confirm();
  ASSERT_TRUE(h.respond("password_encrip.php", kStored));
  // The row names this very device, id 31, as owned by member 4455, so its entry is updated
  // (Dato0=4, Dato1=31) and no new one is registered. It is answered before the password update,
  // so the device step has something to wait for.
  ASSERT_TRUE(h.respond("consulta.php", "[\"31\",\"T\",\"" + store().deviceId() + "\",\"M\",\"4455\"]"));
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-NUEVA"));
  ASSERT_TRUE(h.respond("actualizar.php", "ok", 200, "Dato0=1&"));
  EXPECT_TRUE(shows("Tu contraseña ha sido actualizada."));
  // The device step waited for the backend to take the password.
  EXPECT_EQ(countWith("actualizar.php", "Dato0=4&Dato1=31&"), 1u);
  accept();
  EXPECT_EQ(screen(), "actualizar");
}

TEST_F(ChangePassword, UndeliveredChangeKeepsTheStoredFormAndAnnouncesNothing) {
  openFromPersonalData();
  fillThree("vieja123", "nueva123", "nueva123");
  confirm();
  ASSERT_TRUE(h.respond("password_encrip.php", kStored));
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-NUEVA"));
  ASSERT_TRUE(h.fail("actualizar.php"));
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  // The local record changes after the backend has taken the password. Written earlier, it would
  // no longer match the old password, which is still the one in force.
  EXPECT_EQ(store().Ver_Datos_Login()[0].at("PASSWORD"), kStored);
  // An unregistered device's reply must not announce the change that did not happen.
  ASSERT_TRUE(h.respond("consulta.php", "[]"));
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=2&"), 0u);
  EXPECT_FALSE(shows("Tu contraseña ha sido actualizada."));
  // The notice gives the form back, undimmed, for another try.
  accept();
  h.waitMs(200);
  confirm();
  // Three in all: the first confirm sent the present and then the new password, the second confirm
  // sent the present one again.
  EXPECT_EQ(requestsTo("password_encrip.php"), 3u);
}

// A new password whose stored form never came back is not stored anywhere.
class MissingNewForm : public ChangePassword, public ::testing::WithParamInterface<int> {};

TEST_P(MissingNewForm, ShowsTheNoConnectionNotice) {
  openFromPersonalData();
  fillThree("vieja123", "nueva123", "nueva123");
  confirm();
  ASSERT_TRUE(h.respond("password_encrip.php", kStored));
  // The present password has already matched; what goes wrong is the second reply, the stored form
  // of the new one. The error page and the 5 MB text are not empty, so a test for empty text alone
  // would let them through to actualizar.php and the store.
  if (GetParam() == 0) {
    ASSERT_TRUE(h.fail("password_encrip.php"));
  } else if (GetParam() == 3) {
    ASSERT_TRUE(h.respond("password_encrip.php",
                          "<html><body><h1>500 Internal Server Error</h1></body></html>\n", 500));
  } else {
    ASSERT_TRUE(h.respond("password_encrip.php",
                          GetParam() == 1 ? std::string() : std::string(5 * 1024 * 1024, 'f')));
  }
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_EQ(requestsTo("actualizar.php"), 0u);
  EXPECT_EQ(store().Ver_Datos_Login()[0].at("PASSWORD"), kStored);
  EXPECT_FALSE(busy());
}

// 0: network error, 1: empty text, 2: 5 MB of text, 3: a server error page.
INSTANTIATE_TEST_SUITE_P(Replies, MissingNewForm, ::testing::Values(0, 1, 2, 3));

TEST_F(ChangePassword, RebuildAfterADetourKeepsTheMode) {
  openFromPersonalData();
  // The web view of the bottom bar rebuilds the screen with "c_pass" as the current id.
  app->c_password->main();
  EXPECT_EQ(app->c_password->modo(), Modo::DatosPersonales);
  EXPECT_TRUE(shows("Contraseña anterior"));
  EXPECT_EQ(app->c_password->Respuesta_Pantalla(), "actualizar");
}

TEST_F(ChangePassword, OpenedFromTheLogInWithoutTheFirstLogInAsksThePresentPassword) {
  seedMember();
  app->properties->cargarPantalla("c_pass");
  EXPECT_EQ(app->c_password->modo(), Modo::CambioIngreso);
  EXPECT_TRUE(shows("Contraseña anterior"));
  // Its success notice and back arrow lead to the log-in screen, never to the terms.
  EXPECT_NE(app->c_password->Respuesta_Pantalla(), "login");
  // "login" is the first-log-in mode's answer and "actualizar" the personal-data mode's, so both
  // are ruled out without fixing the value of the third mode.
  EXPECT_NE(app->c_password->Respuesta_Pantalla(), "actualizar");
}

// Whatever road opened the screen, a present password that does not match gets the one line of
// the wrong-password notice.
class WrongPresentPassword : public ChangePassword, public ::testing::WithParamInterface<bool> {};

TEST_P(WrongPresentPassword, ShowsTheOneLineNotice) {
  if (GetParam()) {
    seedMember();
    app->properties->cargarPantalla("c_pass");
    ASSERT_EQ(app->c_password->modo(), Modo::CambioIngreso);
    h.waitMs(200);
    fillThree("vieja123", "nueva123", "nueva123");
    confirm();
    ASSERT_TRUE(h.respond("password_encrip.php", "NOT-THE-STORED-ONE"));
  } else {
    // The form on this road has no field for the present password, so no tap on it can lead to the
    // notice; it is raised directly, at a given position.
    firstLogInRoad();
    ASSERT_EQ(app->c_password->Respuesta_Pantalla(), "login");
    app->Notificaciones->Clave_Errada_c(384, 720);
  }
  EXPECT_TRUE(shows("Tu contraseña no coincide."));
  // shows() also accepts part of a text, so the full stop above and the comma here are what tell
  // the short wording from the one that runs on.
  EXPECT_FALSE(shows("Tu contraseña no coincide,"));
  EXPECT_FALSE(shows("contraseña que te enviamos."));
}

INSTANTIATE_TEST_SUITE_P(Roads, WrongPresentPassword, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "LogInRoad" : "FirstLogIn"; });

TEST_F(ChangePassword, ASecondTapWhileCheckingStartsNothing) {
  openFromPersonalData();
  fillThree("vieja123", "nueva123", "nueva123");
  confirm();
  h.waitMs(300);
  // The handler is called directly, so nothing in the handling of taps can be what stops it: the
  // screen itself has to refuse while the first reply is still out.
  app->c_password->EventBoton_c();
  EXPECT_EQ(requestsTo("password_encrip.php"), 1u);
}

// Native fields are drawn above the whole scene: one still open when the member confirms would
// show its masked text over the notice that follows, whatever the notice says.
struct OpenFieldCase {
  const char* name;
  bool fillAll;         // all three fields typed, the last one left open
  const char* present;  // the backend's stored form of the present password
  bool delivered;       // the new password's chain runs to its end
  const char* shown;
};

class FieldLeftOpen : public ChangePassword, public ::testing::WithParamInterface<OpenFieldCase> {};

TEST_P(FieldLeftOpen, NoNativeFieldStandsOverTheNotice) {
  const auto& c = GetParam();
  openFromPersonalData();
  if (c.fillAll) {
    // From field to field as a member goes: each tap moves the keyboard on to the next one.
    for (const char* shown : {"Contraseña anterior", "Contraseña nueva", "Confirmar contraseña"}) {
      ASSERT_TRUE(h.tapText(shown));
      ASSERT_TRUE(h.type(std::string(shown) == "Contraseña anterior" ? "vieja123" : "nueva123"));
    }
  } else {
    ASSERT_TRUE(h.tapText("Contraseña anterior"));
    ASSERT_TRUE(h.type("vieja123"));
  }
  ASSERT_EQ(h.textFields().size(), 1u) << "the field is open while the member types";
  confirm();
  // With empty fields the confirm stops before sending, so there is no request to answer.
  if (c.present) {
    ASSERT_TRUE(h.respond("password_encrip.php", c.present));
  }
  if (c.delivered) {
    ASSERT_TRUE(h.respond("consulta.php", "[\"31\",\"T\",\"" + store().deviceId() + "\",\"M\",\"4455\"]"));
    ASSERT_TRUE(h.respond("password_encrip.php", "STORED-NUEVA"));
    ASSERT_TRUE(h.respond("actualizar.php", "ok", 200, "Dato0=1&"));
  }
  h.settle();
  ASSERT_TRUE(shows(c.shown));
  EXPECT_TRUE(h.textFields().empty());
  EXPECT_EQ(eng->stage().keyboardFocus(), nullptr);
  // Accepting the success notice leaves this screen, so there is no form to open again.
  if (c.delivered) return;
  // The notice gives the form back: its fields open again for another try.
  accept();
  ASSERT_TRUE(h.tapImage("TextField.png"));
  EXPECT_EQ(h.textFields().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, FieldLeftOpen,
    ::testing::Values(OpenFieldCase{"EmptyFields", false, nullptr, false, "Por favor complete todos los"},
                      OpenFieldCase{"WrongPresent", true, "NOT-THE-STORED-ONE", false,
                                    "Tu contraseña no coincide."},
                      OpenFieldCase{"Updated", true, kStored, true, "Tu contraseña ha sido actualizada."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
