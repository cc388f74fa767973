// The account's backend records: form bodies, the push fan-out and what the replies lead to.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "account/login.hpp"
#include "base/App.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/lifetime.hpp"
#include "engine/network.hpp"
#include "tests/app/shell_fixture.hpp"

namespace {

using nlohmann::json;

// Builds a device record as the push fan-out takes it. TOKEN is the address a push is sent to, and
// IMEI is compared with this device's own id to leave it out.
json device(const std::string& id, const std::string& token, const std::string& imei) {
  return json{{"ID", id}, {"TOKEN", token}, {"IMEI", imei}, {"MODELO", "Phone"}, {"USUARIO_CODIGO", "55"}};
}

class BackendCalls : public ::testing::Test, public shelltest::ShellFixture {
 protected:
  void SetUp() override { toLogin(); }
  velmora::FileSqlite& f() { return *app->fileSqlite; }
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

// What a record request's reply becomes, for each call that reports one. The data floor only
// reports: whatever the outcome, it shows no dialog, leaves the screen and the busy indicator as
// they were, and logs no value of the form.
enum class Call { Password, FirstLogIn, Device };
struct ReplyCase {
  const char* name;
  const char* body;
  int status;
  bool dropped;
  velmora::Outcome::Kind kind;
};
struct OutcomeCase {
  Call call;
  ReplyCase reply;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.reply.name; }

class RecordOutcomes : public BackendCalls, public ::testing::WithParamInterface<OutcomeCase> {
 protected:
  void send(Call call, velmora::BackendRecords::Done done) {
    switch (call) {
      case Call::Password:
        f().Actualizar_Password("55", "STORED-SECRET", std::move(done));
        return;
      case Call::FirstLogIn:
        f().Actualizar_Primer_Ingreso("55", std::move(done));
        return;
      case Call::Device:
        f().Registrar_Dispositivo("55", std::move(done));
        return;
    }
  }
  static const char* script(Call call) {
    return call == Call::Device ? "insert_delete.php" : "actualizar.php";
  }
};

TEST_P(RecordOutcomes, ReplyBecomesAnOutcomeAndNothingElse) {
  const auto& [call, reply] = GetParam();
  const std::string before = screen();
  eng->ui().setActivityIndicator(true);
  std::vector<velmora::Outcome> heard;
  send(call, [&](const velmora::Outcome& o) { heard.push_back(o); });
  if (reply.dropped) {
    ASSERT_TRUE(h.fail(script(call)));
  } else {
    ASSERT_TRUE(h.respond(script(call), reply.body, reply.status));
  }
  ASSERT_EQ(heard.size(), 1u);
  const velmora::Outcome& o = heard.front();
  EXPECT_EQ(o.kind, reply.kind);
  EXPECT_EQ(o.delivered(), reply.kind != velmora::Outcome::Kind::Failed);
  if (o.delivered()) {
    EXPECT_EQ(o.reply, reply.body);
    EXPECT_TRUE(o.reason.empty());
  } else {
    EXPECT_FALSE(o.reason.empty());
    EXPECT_TRUE(h.logged(script(call)));
  }
  EXPECT_EQ(screen(), before);
  EXPECT_TRUE(eng->ui().activityIndicator());
  for (const char* dialog :
       {"Continua con el proceso de", "No cuentas con una conexión", "Tu contraseña ha sido actualizada."}) {
    EXPECT_FALSE(shows(dialog)) << dialog;
  }
  for (const auto& line : h.logLines()) EXPECT_EQ(line.find("STORED-SECRET"), std::string::npos) << line;
}

std::vector<OutcomeCase> outcomeCases() {
  using Kind = velmora::Outcome::Kind;
  const ReplyCase replies[] = {
      {"ok", "ok", 200, false, Kind::Ok},
      {"empty", "", 200, false, Kind::Empty},
      {"refused", "", 400, false, Kind::Failed},
      {"server_error", "<html>error</html>", 500, false, Kind::Failed},
      {"dropped", "", 0, true, Kind::Failed},
  };
  std::vector<OutcomeCase> out;
  for (Call call : {Call::Password, Call::FirstLogIn, Call::Device}) {
    for (const auto& r : replies) out.push_back({call, r});
  }
  return out;
}

std::string outcomeName(const ::testing::TestParamInfo<OutcomeCase>& info) {
  const char* call = info.param.call == Call::Password     ? "password"
                     : info.param.call == Call::FirstLogIn ? "first_log_in"
                                                           : "device";
  return std::string(call) + "_" + info.param.reply.name;
}

INSTANTIATE_TEST_SUITE_P(Replies, RecordOutcomes, ::testing::ValuesIn(outcomeCases()), outcomeName);

// A reply for a caller whose screen went reaches nobody: the caller's guard drops it, and the data
// floor does nothing of its own in its place.
TEST_F(BackendCalls, ReplyForACallerThatWentReachesNobody) {
  engine::Lifetime visit;
  bool heard = false;
  const std::string before = screen();
  f().Registrar_Dispositivo("55", visit.guard([&](const velmora::Outcome&) { heard = true; }));
  f().Actualizar_Password("55", "S", visit.guard([&](const velmora::Outcome&) { heard = true; }));
  visit.renew();
  ASSERT_TRUE(h.respond("insert_delete.php", "ok"));
  ASSERT_TRUE(h.respond("actualizar.php", "ok"));
  EXPECT_FALSE(heard);
  EXPECT_EQ(screen(), before);
  EXPECT_FALSE(shows("Continua con el proceso de"));
}

}  // namespace
