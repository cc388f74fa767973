// The forgotten-password screen and its recovery chain.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

#include "account/o_password.hpp"
#include "core/request_road.hpp"
#include "engine/query.hpp"
#include "tests/app/account2_fixture.hpp"

namespace {

using account2test::AccountScreens;

// The reply Personas.php gives when the person exists. Its I_Codigo, 4455, is the key the chain
// carries on: it returns as Dato1 of the app-user query and of the password replacement, and as
// Dato2 of the device query. C_E_Mail becomes the address of the mail, so changing either value
// here means changing the expected bodies below.
const char* kPerson =
    R"({"I_Codigo":"4455","C_Identificacion":"1020304050","I_Tipo_Iden":"1","C_Nombres":"Ana","C_Apellidos":"Ruiz",)"
    R"("C_Estado_Act":"A","C_Codigo_Asoc":"A-77","C_E_Mail":"ana@example.com","C_Sexo":"F","C_Telefono":"300",)"
    R"("C_Direccion":"Calle 1","I_Ciudad_Res":"11001"})";
// The consulta.php reply for a person who has an app user, a positional array rather than an
// object. It is far longer than ten characters, the longest reply still read as "no app user".
const char* kUser = R"(["4455","1020304050","1","Ana","Ruiz","OLD","1","1","A-77","2026-12-20"])";

// Each test starts on the o_pass screen with an empty form. The helpers build on one another, from
// single taps up to a chain waiting for its encryption. A failed ASSERT inside a helper ends only
// that helper, so the test body runs on and may report follow-up failures.
class Recovery : public AccountScreens {
 protected:
  void SetUp() override {
    AccountScreens::SetUp();
    app->o_password->main();
    ASSERT_EQ(screen(), "o_pass");
  }
  // The picker is opened by its label and closed by choosing an option. The wait after each tap
  // lets the form change before the next lookup by text. The option chosen here is the one sent as
  // tipo_id=1.
  void chooseType() {
    ASSERT_TRUE(h.tapText("Tipo de Documento"));
    h.waitMs(400);
    ASSERT_TRUE(h.tapText("Cédula de Ciudadanía"));
    h.waitMs(400);
  }
  void tick() {
    ASSERT_TRUE(h.tapImage("Checkbox2.png"));
    h.settle();
  }
  void send() {
    ASSERT_TRUE(h.tapImage("aceptar.png"));
    h.settle();
  }
  // The type is chosen before the number is typed because an open picker hides the number field,
  // and typeInto finds that field by its text.
  void fillAndSend() {
    chooseType();
    typeInto("# De Documento", "1020304050");
    tick();
    send();
  }
  // Up to the encryption and the device query, both pending.
  std::string upToEncryption() {
    // The checks here are EXPECTs because an ASSERT returns without a value and cannot be used in
    // a function that returns a string. Dato1 has to stay the last field of the encryption body:
    // everything after its six characters "Dato1=" is returned as the plain temporary password.
    fillAndSend();
    EXPECT_EQ(lastBody("Personas.php"), "&id=1020304050&tipo_id=1");
    EXPECT_TRUE(h.respond("Personas.php", kPerson));
    EXPECT_EQ(lastBody("consulta.php"), "&Dato0=1&Dato1=4455");
    EXPECT_TRUE(h.respond("consulta.php", kUser));
    std::string body = lastBody("password_encrip.php");
    return body.substr(body.find("Dato1=") + 6);
  }
};

// The first attempt has nothing filled in. The second has only the box ticked, and the form still
// stops before any request goes out.
TEST_F(Recovery, UntickedBoxComesFirstEvenWithEmptyFields) {
  send();
  EXPECT_TRUE(shows("Por favor complete todos los"));
  EXPECT_EQ(requestsTo("Personas.php"), 0u);
  accept();
  tick();
  send();
  EXPECT_TRUE(shows("Por favor complete todos los"));
  EXPECT_EQ(requestsTo("Personas.php"), 0u);
}

TEST_F(Recovery, OpenPickerHidesTheFieldAndTheBox) {
  ASSERT_TRUE(h.tapText("Tipo de Documento"));
  h.waitMs(400);
  EXPECT_FALSE(shows("# De Documento"));
  EXPECT_FALSE(shows("Enviar por correo electrónico"));
  ASSERT_TRUE(h.tapText("Pasaporte"));
  h.waitMs(400);
  EXPECT_TRUE(shows("# De Documento"));
  EXPECT_TRUE(shows("Enviar por correo electrónico"));
}

TEST_F(Recovery, TickedBoxWithoutTypeAsksForEveryField) {
  typeInto("# De Documento", "1020304050");
  tick();
  send();
  EXPECT_TRUE(shows("Por favor complete todos los"));
  EXPECT_EQ(requestsTo("Personas.php"), 0u);
}

// The number reaches the person lookup exactly as typed, letters included: passports carry them.
struct TypedDocument {
  const char* name;
  const char* type;
  const char* typeId;
  const char* number;
};
void PrintTo(const TypedDocument& c, std::ostream* os) { *os << c.name; }

class DocumentAsTyped : public Recovery, public ::testing::WithParamInterface<TypedDocument> {};

TEST_P(DocumentAsTyped, ReachesThePersonLookupWhole) {
  const auto& c = GetParam();
  ASSERT_TRUE(h.tapText("Tipo de Documento"));
  h.waitMs(400);
  ASSERT_TRUE(h.tapText(c.type));
  h.waitMs(400);
  typeInto("# De Documento", c.number);
  EXPECT_TRUE(shows(c.number)) << "the field shows what was typed";
  tick();
  send();
  EXPECT_EQ(lastBody("Personas.php"), std::string("&id=") + c.number + "&tipo_id=" + c.typeId);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentAsTyped,
    ::testing::Values(TypedDocument{"passport", "Pasaporte", "4", "PA7834512"},
                      TypedDocument{"foreign_id", "Cédula de Extranjería", "2", "E587341"},
                      TypedDocument{"citizen_id", "Cédula de Ciudadanía", "1", "43512876"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Recovery, FullChainReplacesThePasswordTellsTheDevicesAndMailsIt) {
  const std::string temporal = upToEncryption();
  EXPECT_TRUE(std::regex_match(temporal, std::regex("[a-z0-9]{6}")));
  // The device query goes out while the encryption is still unanswered, so later replies can
  // arrive in either order. The app-user query was answered already, which leaves this as the
  // consulta.php request the next reply settles.
  EXPECT_EQ(lastBody("consulta.php"), "&Dato0=2&Dato1=2&Dato2=4455");
  // The device rows come first: nobody is told before the backend took the password.
  ASSERT_TRUE(h.respond("consulta.php", R"(["1","T1","imei-1","M","4455"]["2","T2","imei-2","M","4455"])"));
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=4&"), 0u);
  // The encrypted text differs from the temporary password on purpose: the backend must be given
  // STORED-TEMP, while the notice and the mail must carry the plain text the member can type.
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-TEMP"));
  EXPECT_EQ(lastBody("actualizar.php"), "&Dato0=1&Dato1=4455&Dato2=STORED-TEMP");
  ASSERT_TRUE(h.respond("actualizar.php", "ok"));
  EXPECT_FALSE(shows("Tu contraseña ha sido actualizada."));
  // Once the replacement is confirmed, the inbox notice and the mail go out together without
  // waiting for each other. The pushes wait for the notice's reply, one for each of the two device
  // rows.
  EXPECT_EQ(countWith("insert_delete.php", "su clave temporal es " + temporal + ", por favor"), 1u);
  EXPECT_EQ(lastBody("EnviarEmailCooperativa.php"),
            "&email=ana@example.com&mensaje=Estas recuperando tu contraseña?, tu contraseña temporal es: " +
                temporal + " por favor cambiarla de nuevo");
  ASSERT_TRUE(h.respond("insert_delete.php", "ok"));
  EXPECT_EQ(requestsTo("send_notification.php"), 2u);
  // The answered notice does not end the chain. The screen stays busy until the mail is answered,
  // because that reply supplies the message shown to the member.
  EXPECT_TRUE(busy());
  ASSERT_TRUE(h.respond("EnviarEmailCooperativa.php", R"({"message":"Correo enviado a a***@example.com"})"));
  EXPECT_FALSE(busy());
  EXPECT_TRUE(shows("Correo enviado a a***@example.com"));
  accept();
  EXPECT_EQ(screen(), "login");
  EXPECT_TRUE(noPasswordLogged(temporal));
  // The local store is not written by the recovery.
  EXPECT_TRUE(store().Ver_Datos_Login().empty());
}

// The backend may have taken the password when the connection dropped: the same replacement again
// settles it, and the member still gets the temporary password.
class LostReplacement : public Recovery, public ::testing::WithParamInterface<int> {};

TEST_P(LostReplacement, IsSentAgainIdenticalAndThePasswordIsDelivered) {
  const std::string temporal = upToEncryption();
  ASSERT_TRUE(h.respond("consulta.php", R"(["1","T1","imei-1","M","4455"])"));
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-TEMP"));
  for (int i = 0; i < GetParam(); ++i) {
    if (i == 0) {
      ASSERT_TRUE(h.fail("actualizar.php", "the reply was cut short"));
    } else {
      ASSERT_TRUE(h.respond("actualizar.php", "<html>502</html>", 502));
    }
    EXPECT_FALSE(shows("No cuentas con una conexión"));
    EXPECT_TRUE(busy());
    // The repeat waits for the road: 500 ms, then 1000 ms.
    h.waitMs(velmora::RequestRoad::kFirstWait * (1 << i));
  }
  ASSERT_TRUE(h.respond("actualizar.php", "ok"));
  const auto sent = bodies("actualizar.php");
  ASSERT_EQ(sent.size(), static_cast<std::size_t>(GetParam() + 1));
  for (const auto& body : sent) EXPECT_EQ(body, "&Dato0=1&Dato1=4455&Dato2=STORED-TEMP");
  EXPECT_EQ(countWith("insert_delete.php", "su clave temporal es " + temporal + ", por favor"), 1u);
  EXPECT_EQ(requestsTo("EnviarEmailCooperativa.php"), 1u);
  EXPECT_FALSE(shows("No cuentas con una conexión"));
}

// Two losses are the most a recovery survives, because the third failed send ends the chain.
INSTANTIATE_TEST_SUITE_P(Losses, LostReplacement, ::testing::Values(1, 2));

// The device reply comes last here, the reverse of the full chain, so the steps must also join up
// in this order. An empty reply means no devices: the pushes drop out, but the notice and the mail
// do not.
TEST_F(Recovery, MemberWithoutDevicesStillGetsTheNoticeAndTheMail) {
  upToEncryption();
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-TEMP"));
  ASSERT_TRUE(h.respond("actualizar.php", "ok"));
  ASSERT_TRUE(h.respond("consulta.php", ""));
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=4&"), 1u);
  ASSERT_TRUE(h.respond("insert_delete.php", "ok"));
  EXPECT_EQ(requestsTo("send_notification.php"), 0u);
  EXPECT_EQ(requestsTo("EnviarEmailCooperativa.php"), 1u);
}

// A temporary password the backend never took is told to nobody.
struct Broken {
  // Becomes the readable part of the test's name, so it has to be unique among the cases.
  const char* what;
  // The encryption flags are looked at in the order failEncryption, serverError, emptyEncryption.
  // With none of them set the encryption succeeds, which failSet needs in order to reach the
  // replacement at all.
  bool failEncryption, emptyEncryption, failSet;
  bool serverError = false;  // the encryption answers a server error page
};
class BrokenRecovery : public Recovery, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenRecovery, ShowsTheNoConnectionNoticeAndSendsNothingOn) {
  upToEncryption();
  ASSERT_TRUE(h.respond("consulta.php", R"(["1","T1","imei-1","M","4455"])"));
  if (GetParam().failEncryption) {
    ASSERT_TRUE(h.fail("password_encrip.php"));
  } else if (GetParam().serverError) {
    ASSERT_TRUE(h.respond("password_encrip.php",
                          "<html><body><h1>500 Internal Server Error</h1></body></html>\n", 500));
  } else {
    ASSERT_TRUE(h.respond("password_encrip.php", GetParam().emptyEncryption ? "" : "STORED-TEMP"));
  }
  if (GetParam().failSet) {
    // The identical replacement goes out three times in all before the chain gives up, each repeat
    // after the road's wait (500 ms, then 1000 ms) and never sooner.
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(h.fail("actualizar.php"));
      if (i == 2) break;
      const engine::Millis wait = velmora::RequestRoad::kFirstWait * (1 << i);
      EXPECT_FALSE(h.net().findPending("actualizar.php"));
      h.waitMs(wait / 2);
      EXPECT_FALSE(h.net().findPending("actualizar.php"));
      EXPECT_TRUE(busy());
      h.waitMs(wait);
    }
    EXPECT_FALSE(h.net().findPending("actualizar.php"));
  }
  EXPECT_EQ(requestsTo("actualizar.php"), GetParam().failSet ? 3u : 0u);
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=4&"), 0u);
  EXPECT_EQ(requestsTo("EnviarEmailCooperativa.php"), 0u);
  EXPECT_FALSE(busy());
  // The form comes back for another try.
  accept();
  h.waitMs(100);
  send();
  EXPECT_EQ(requestsTo("Personas.php"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenRecovery,
                         ::testing::Values(Broken{"encryption fails", true, false, false},
                                           Broken{"encryption empty", false, true, false},
                                           Broken{"password not set", false, false, true},
                                           Broken{"encryption server error", false, false, false, true}),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "encryption fails" becomes "encryption_fails". The cast is
                           // needed because std::isalnum is undefined for negative char values.
                           for (auto& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

// Unlike the replacement, the mail is not repeated: one failure is enough to show the notice and
// release the screen. By then the new password is already in force.
TEST_F(Recovery, MailThatFailsIsToldSoTheMemberLooksAtTheInbox) {
  upToEncryption();
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-TEMP"));
  ASSERT_TRUE(h.respond("actualizar.php", "ok"));
  ASSERT_TRUE(h.respond("consulta.php", ""));
  ASSERT_TRUE(h.fail("EnviarEmailCooperativa.php"));
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_FALSE(busy());
}

TEST_F(Recovery, UnknownPersonAndMissingAppUserLeadToTheJoinPage) {
  fillAndSend();
  ASSERT_TRUE(h.respond("Personas.php", ""));
  EXPECT_TRUE(shows("Si no puedes ingresar a nuestra APP,"));
  EXPECT_FALSE(busy());
}

class AppUserLength : public Recovery, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(AppUserLength, TenCharactersMeanNoAppUser) {
  fillAndSend();
  ASSERT_TRUE(h.respond("Personas.php", kPerson));
  // Eleven characters or more are read as a row (a code "7" followed by padding).
  std::string reply = GetParam() <= 10 ? std::string(GetParam(), ' ')
                                       : "[\"7\",\"" + std::string(GetParam() - 8, 'x') + "\"]";
  // The bracket text around the padding takes 8 characters, so the reply is exactly as long as the
  // parameter: 11 gives three x's and 6 + 3 + 2 = 11. The short branch uses spaces, which also
  // keeps the unsigned subtraction from wrapping below 8.
  ASSERT_TRUE(h.respond("consulta.php", reply));
  if (GetParam() <= 10) {
    EXPECT_TRUE(shows("No cuentas con un usuario, por favor"));
    EXPECT_EQ(requestsTo("password_encrip.php"), 0u);
  } else {
    EXPECT_FALSE(shows("No cuentas con un usuario, por favor"));
  }
}

// 10 and 11 sit on either side of the limit; 0 and 40 lie well away from it.
INSTANTIATE_TEST_SUITE_P(Lengths, AppUserLength, ::testing::Values(0u, 10u, 11u, 40u));

TEST_F(Recovery, ASecondTapStartsNoSecondChain) {
  fillAndSend();
  ASSERT_TRUE(touchImage("aceptar.png"));
  // Calling the handler directly goes past the touch handling, so the running chain itself has to
  // refuse a second start while Personas.php is unanswered.
  app->o_password->EventBoton_a();
  EXPECT_EQ(requestsTo("Personas.php"), 1u);
}

class HostileRecoveryReply : public Recovery, public ::testing::WithParamInterface<std::string> {};

TEST_P(HostileRecoveryReply, EndsInANoticeAndKeepsWhatWasTyped) {
  fillAndSend();
  ASSERT_TRUE(h.respond("Personas.php", GetParam()));
  // Some of these replies may pass as a person and let the chain go on. The same reply then
  // answers the app-user query too, so both readers meet it.
  if (h.net().findPending("consulta.php")) {
    ASSERT_TRUE(h.respond("consulta.php", GetParam()));
  }
  EXPECT_TRUE(shows("Si no puedes ingresar a nuestra APP,") || shows("No cuentas con un usuario") ||
              shows("No cuentas con una conexión"));
  EXPECT_FALSE(busy());
  // What was typed is still in its field (the notice above may hide it from view).
  EXPECT_FALSE(engine::findByText(h.engine().stage().root(), "1020304050").empty());
}

// The cases cover an empty array, fields of the wrong type, a page that is not JSON, a byte that
// is never valid in UTF-8 and a five-megabyte body.
INSTANTIATE_TEST_SUITE_P(Replies, HostileRecoveryReply,
                         ::testing::Values("[]", "{\"I_Codigo\":[1,2]}", "<html>502</html>",
                                           std::string("{\"I_Codigo\":\"\xff\"}"),
                                           std::string(5 * 1024 * 1024, 'x'),
                                           "{\"I_Codigo\":4455,\"C_E_Mail\":5}"));

}  // namespace
