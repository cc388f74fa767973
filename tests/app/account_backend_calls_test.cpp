// The account's backend records: form bodies, the push fan-out and what the replies lead to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/login.hpp"
#include "base/App.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/network.hpp"
#include "tests/app/shell_fixture.hpp"

namespace {

using nlohmann::json;

// Builds a device record as the push fan-out takes it. TOKEN is the address a push is sent to, and
// IMEI is compared with this device's own id to leave it out.
json device(const std::string& id, const std::string& token, const std::string& imei) {
  return json{{"ID", id}, {"TOKEN", token}, {"IMEI", imei}, {"MODELO", "Phone"}, {"USUARIO_CODIGO", "55"}};
}

// Each test calls the backend record methods directly, with the app started and its version check
// answered, so the log-in screen is the one on display.
class BackendCalls : public ::testing::Test, public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    start();
    answerVersion(shelltest::kAllowed);
    frames(91);
  }
  velmora::FileSqlite& f() { return *app->fileSqlite; }
  // Returns the decoded bodies of every request made to the script so far, in sending order.
  // Earlier requests stay in the list, so indexes keep counting up within a test.
  std::vector<std::string> bodies(const std::string& script) {
    std::vector<std::string> out;
    for (const auto& r : h.requestsTo(script)) out.push_back(engine::formDecode(r.body));
    return out;
  }
};

TEST_F(BackendCalls, BodiesCarryTheirKeysInOrder) {
  f().Insertar_Valores_Lumatra("55", "1020", "1", "Ana", "Ruiz", "S", "0", "1", "A-1", "1990-01-01");
  f().Actualizar_Primer_Ingreso("55");
  f().Actualizar_Token("9");
  f().Actualizar_Ultimo_Ingreso("55");
  f().Registrar_Dispositivo("55");
  EXPECT_EQ(bodies("insert_delete.php").at(0),
            "&Dato0=1&Dato1=55&Dato2=1020&Dato3=1&Dato4=Ana&Dato5=Ruiz&Dato6=S&Dato7=0&Dato8=1&Dato9=A-1"
            "&Dato10=1990-01-01");
  auto upd = bodies("actualizar.php");
  // Stops the test before the indexes below could run past the end of the list.
  ASSERT_EQ(upd.size(), 3u);
  EXPECT_EQ(upd[0], "&Dato0=2&Dato1=55");
  EXPECT_EQ(upd[1], "&Dato0=4&Dato1=9&Dato2=" + f().deviceToken());
  // The virtual clock starts on the first of January: no leading zeros in this date.
  EXPECT_EQ(upd[2], "&Dato0=5&Dato1=55&Dato2=2027-1-1");
  EXPECT_EQ(bodies("insert_delete.php").at(1), "&Dato0=2&Dato1=" + f().deviceToken() +
                                                   "&Dato2=" + f().deviceId() +
                                                   "&Dato3=" + f().deviceModel() + "&Dato4=55");
  for (const auto& r : h.requestsTo("actualizar.php")) {
    EXPECT_EQ(r.url, app->properties->servidor_base() + "actualizar.php");
  }
}

// The first argument selects the text. Kind 1 names this device's model and makes no use of the
// "0", while kind 3 puts the third argument into the message as the temporary password. The date
// is padded, 2027-01-01, unlike the 2027-1-1 of the last log-in record.
TEST_F(BackendCalls, InboxNoticeDateHasLeadingZerosAndItsText) {
  f().Inscribir_Notificacion(1, "55", "0", {}, 0);
  f().Inscribir_Notificacion(3, "55", "k3j9a1", {}, 0);
  auto b = bodies("insert_delete.php");
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0],
            "&Dato0=4&Dato1=Notificacion Lumatra&Dato2=Usted ha iniciado sesión en Cooperativa Brisandu "
            "Móvil desde " +
                f().deviceModel() + "&Dato3=2027-01-01&Dato4=55");
  EXPECT_NE(b[1].find("su clave temporal es k3j9a1, por favor cambiarla de nuevo."), std::string::npos);
}

// The count alone decides here: the single record belongs to another device, yet no push is sent.
TEST_F(BackendCalls, OneDeviceGetsNoPush) {
  f().Inscribir_Notificacion(1, "55", "0", {device("1", "tokOther", "other-imei")}, 1);
  ASSERT_TRUE(h.respond("insert_delete.php", "ok"));
  EXPECT_EQ(requestsTo("send_notification.php"), 0u);
}

// This device sits in the middle of three records, so the two pushes left must be tokA and then
// tokB.
TEST_F(BackendCalls, FanOutSkipsThisDeviceAndKeepsRecordOrder) {
  const std::string self = f().deviceId();
  f().Inscribir_Notificacion(
      1, "55", "0",
      {device("1", "tokA", "imei-a"), device("2", "tokSelf", self), device("3", "tokB", "imei-b")}, 3);
  // The pushes follow the notice's reply, even a failed one.
  ASSERT_TRUE(h.fail("insert_delete.php"));
  auto pushes = bodies("send_notification.php");
  ASSERT_EQ(pushes.size(), 2u);
  EXPECT_EQ(pushes[0], "&Dato1=tokA&Dato2=1&Dato3=" + f().deviceModel());
  EXPECT_EQ(pushes[1], "&Dato1=tokB&Dato2=1&Dato3=" + f().deviceModel());
  // A recovery notice has no model to send along.
  f().Inscribir_Notificacion(3, "55", "abc123",
                             {device("1", "tokA", "imei-a"), device("3", "tokB", "imei-b")}, 2);
  ASSERT_TRUE(h.respond("insert_delete.php", "ok"));
  pushes = bodies("send_notification.php");
  // The list still holds the first notice's two pushes, so the recovery notice's own are at
  // indexes 2 and 3. Dato2 repeats the kind of notice, and Dato3 is the literal text "nil" where
  // kind 1 sends the model.
  ASSERT_EQ(pushes.size(), 4u);
  EXPECT_EQ(pushes[3], "&Dato1=tokB&Dato2=3&Dato3=nil");
}

// The reply to the registration, not the call itself, moves the app from the log-in screen to the
// home screen.
TEST_F(BackendCalls, DeviceRegisteredOffThePasswordChangeOpensHome) {
  f().Registrar_Dispositivo("55");
  ASSERT_TRUE(h.respond("insert_delete.php", "ok"));
  // The destroy-all step ran on the way to the home screen.
  EXPECT_FALSE(app->login->onDisplay());
  EXPECT_EQ(screen(), "inicio");
}

TEST_F(BackendCalls, PasswordSetOnTheLogInScreenShowsTheFirstLogInNoticeOnlyWhenDelivered) {
  bool delivered = false;
  f().Actualizar_Password("55", "S", [&](bool d) { delivered = d; });
  ASSERT_TRUE(h.fail("actualizar.php"));
  EXPECT_FALSE(delivered);
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_FALSE(shows("Continua con el proceso de"));
  // The notice from the failed attempt is closed first, so that what is on screen afterwards comes
  // from the second attempt.
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  h.waitMs(100);
  f().Actualizar_Password("55", "S", [&](bool d) { delivered = d; });
  ASSERT_TRUE(h.respond("actualizar.php", "ok"));
  EXPECT_TRUE(delivered);
  EXPECT_TRUE(shows("Continua con el proceso de"));
}

TEST_F(BackendCalls, PasswordRefusedByTheBackendIsNotReportedAsSet) {
  // Both flags start as true, so they can only end up false if each callback really ran and
  // reported a failure. The replies arrive normally but with error statuses, which must count as
  // not delivered just like a lost connection.
  bool delivered = true;
  bool flagged = true;
  f().Actualizar_Password("55", "S", [&](bool d) { delivered = d; });
  f().Actualizar_Primer_Ingreso("55", [&](bool d) { flagged = d; });
  ASSERT_TRUE(h.respond("actualizar.php", "", 400));
  ASSERT_TRUE(h.respond("actualizar.php", "", 500));
  EXPECT_FALSE(delivered);
  EXPECT_FALSE(flagged);
  EXPECT_FALSE(shows("Continua con el proceso de"));
  EXPECT_TRUE(shows("No cuentas con una conexión"));
}

// The log-in screen is removed and o_pass made current, which is the state during a recovery. The
// same successful call must then stay silent, because the recovery shows its own closing message.
// It is also made without a callback, which is optional.
TEST_F(BackendCalls, PasswordSetElsewhereShowsNothing) {
  app->login->Destroy();
  app->navegacion->main("o_pass");
  f().Actualizar_Password("55", "S");
  ASSERT_TRUE(h.respond("actualizar.php", "ok"));
  EXPECT_FALSE(shows("Continua con el proceso de"));
  EXPECT_FALSE(shows("Tu contraseña ha sido actualizada."));
}

}  // namespace
