/*
 * Runs the backend as an HTTP server and talks to it the way the app does, then checks the
 * replies, the request log and the stored state. Replies in row form go through
 * read_leading_fields and read_quote_ended, credit statements through read_statement. Several log
 * checks count lines from the start of a test, so they rely on a log that begins empty. Tests that
 * need other settings stop the server and start it again. The storm cases differ: they drive
 * RequestLog directly with made-up times and need no server.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/request_log.hpp"
#include "tests/backend/backend_fixture.hpp"
#include "tests/backend/readers.hpp"

namespace velmora::backend {
namespace {

using testing::BackendFixture;
using testing::http;
using testing::read_leading_fields;
using testing::read_quote_ended;
using testing::read_statement;

// Dato0 picks the query of this script. In these tests 1 looks up the app-user record by member
// code and 2 lists devices, where Dato1 says whether Dato2 is a device (1) or a member code (2).
constexpr const char* kConsulta = "/Tesmarol/consulta.php";

class BackendRoads : public BackendFixture {
 protected:
  // Lets the server work out the stored form, so the tests do not have to carry one. The
  // comparisons depend on the same password giving the same text every time.
  std::string stored_form(const std::string& password) {
    return form("/Tesmarol/password_encrip.php", {{"Dato1", password}}).body;
  }
  std::string app_user(const std::string& code) {
    return form(kConsulta, {{"Dato0", "1"}, {"Dato1", code}}).body;
  }
};

TEST_F(BackendRoads, ReturningMemberSignInReadsPersonRoleRecordAndPassword) {
  auto person =
      nlohmann::json::parse(form("/Tesmarol/Personas.php", {{"id", "43512876"}, {"tipo_id", "1"}}).body);
  EXPECT_EQ(person["C_Estado_Act"], "A");
  const std::string code = person["I_Codigo"];
  EXPECT_EQ(form("/Tesmarol/consultarRol.php", {{"Dato1", code}}).body, "true");

  const std::string record = app_user(code);
  ASSERT_GT(record.size(), 10u);
  const auto fields = read_leading_fields(record);
  ASSERT_GE(fields.size(), 10u);
  EXPECT_EQ(fields[0], code);
  EXPECT_EQ(fields[6], "1") << "first log-in done";
  EXPECT_EQ(fields[5], stored_form("maria2024")) << "the demo password's stored form";
  EXPECT_NE(fields[5], stored_form("maria2025"));
}

TEST_F(BackendRoads, PersonsOutsideTheAppAreTold) {
  EXPECT_EQ(form("/Tesmarol/Personas.php", {{"id", "11111111"}, {"tipo_id", "1"}}).body, "");
  auto retired =
      nlohmann::json::parse(form("/Tesmarol/Personas.php", {{"id", "71698432"}, {"tipo_id", "1"}}).body);
  EXPECT_EQ(retired["C_Estado_Act"], "R");
  EXPECT_TRUE(retired["C_Codigo_Asoc"].is_object()) << "empty element";
  EXPECT_EQ(form("/Tesmarol/consultarRol.php", {{"Dato1", "10777"}}).body, "false");
}

TEST_F(BackendRoads, RegistrationIsFoundByTheNextQueryAndFirstLogInCompletes) {
  EXPECT_LE(app_user("11022").size(), 10u) << "no app-user record yet";
  const std::string first = stored_form("a1b2c3");
  ASSERT_EQ(first.size(), 64u);
  form("/Tesmarol/insert_delete.php", {{"Dato0", "1"},
                                       {"Dato1", "11022"},
                                       {"Dato2", "1001234567"},
                                       {"Dato3", "3"},
                                       {"Dato4", "Valentina"},
                                       {"Dato5", "Castaño Ruiz"},
                                       {"Dato6", first},
                                       {"Dato7", "0"},
                                       {"Dato8", "1"},
                                       {"Dato9", "001377"},
                                       {"Dato10", "1990-01-01"}});
  // The fields checked here sit one index below their Dato number: Dato5, the surname, is
  // fields[4], Dato6 is fields[5], Dato7 is fields[6] and Dato10 is fields[9].
  auto fields = read_leading_fields(app_user("11022"));
  ASSERT_GE(fields.size(), 10u);
  EXPECT_EQ(fields[4], "Castaño Ruiz");
  EXPECT_EQ(fields[5], first);
  EXPECT_EQ(fields[6], "0");
  EXPECT_EQ(fields[9], "1990-01-01");

  const std::string chosen = stored_form("nueva2026");
  // Dato0 chooses the change: 1 stores a password, 2 marks the first log-in as done and 5 stores a
  // date. The record is read back after all three, which also shows that none of them undoes
  // another.
  form("/Tesmarol/actualizar.php", {{"Dato0", "1"}, {"Dato1", "11022"}, {"Dato2", chosen}});
  form("/Tesmarol/actualizar.php", {{"Dato0", "2"}, {"Dato1", "11022"}});
  form("/Tesmarol/actualizar.php", {{"Dato0", "5"}, {"Dato1", "11022"}, {"Dato2", "2026-12-26"}});
  fields = read_leading_fields(app_user("11022"));
  EXPECT_EQ(fields[5], chosen);
  EXPECT_EQ(fields[6], "1");
  EXPECT_EQ(fields[9], "2026-12-26");

  // A repeated registration keeps the record (it must not reset the password).
  form("/Tesmarol/insert_delete.php", {{"Dato0", "1"},
                                       {"Dato1", "11022"},
                                       {"Dato2", "1001234567"},
                                       {"Dato3", "3"},
                                       {"Dato4", "Valentina"},
                                       {"Dato5", "Castaño Ruiz"},
                                       {"Dato6", first},
                                       {"Dato7", "0"},
                                       {"Dato8", "1"},
                                       {"Dato9", "001377"},
                                       {"Dato10", "1990-01-01"}});
  // The repeat sent the first password's stored form again, so finding the chosen one here shows
  // that the record was not written over.
  EXPECT_EQ(read_leading_fields(app_user("11022"))[5], chosen);
}

TEST_F(BackendRoads, PasswordIsNotReplacedByTextThatIsNoStoredForm) {
  // An empty Dato2 is refused with 400. The record is read back as well, because the status alone
  // would not show that the old password is still in place.
  const auto reply = form("/Tesmarol/actualizar.php", {{"Dato0", "1"}, {"Dato1", "10234"}, {"Dato2", ""}});
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(read_leading_fields(app_user("10234"))[5], stored_form("maria2024"));
}

TEST_F(BackendRoads, CreditImportRepliesMeetTheirThresholds) {
  const auto own = form("/Tesmarol/Deudores.php", {{"Dato1", "10234"}}).body;
  auto own_read = read_statement(own, "<desembolsoDTO>", "WS_CONSULTAR_DEUDORResult", "desembolsoDTO");
  // The length of a reply tells data from no data: the limit is 160 characters for Deudores.php
  // and 150 for Estado_cuenta.php. An empty statement from Deudores.php, an empty element followed
  // by its JSON twin, has 60 characters and stays well below.
  EXPECT_GE(own.size(), 160u);
  EXPECT_EQ(own_read.records.size(), 3u);
  const auto cosigned = form("/Tesmarol/Codeudores.php", {{"Dato1", "10234"}}).body;
  auto co_read = read_statement(cosigned, "<desembolsoDTO>", "WS_CONSULTAR_CODEUDORResult", "desembolsoDTO");
  ASSERT_EQ(co_read.records.size(), 1u);
  EXPECT_EQ(co_read.records[0]["I_Cod_Cliente"], "10310");
  EXPECT_GE(form("/Tesmarol/Estado_cuenta.php", {{"id", "43512876"}, {"tipo_id", "1"}, {"producto", "2"}})
                .body.size(),
            150u);
  auto qor =
      nlohmann::json::parse(form("/Lumatra_Tesmarol/QorCreditos.php", {{"IdEstudiante", "000871"}}).body);
  EXPECT_EQ(qor["flag"], true);
  EXPECT_EQ(qor["qor"]["c_codeudor"], "2");

  // The company member has nothing: every reply lands on the no-data side.
  EXPECT_LT(form("/Tesmarol/Deudores.php", {{"Dato1", "10999"}}).body.size(), 160u);
  EXPECT_EQ(form("/Tesmarol/Codeudores.php", {{"Dato1", "10999"}}).body, "");
  EXPECT_LT(form("/Tesmarol/Estado_cuenta.php", {{"id", "900123456"}, {"tipo_id", "5"}, {"producto", "2"}})
                .body.size(),
            150u);
  EXPECT_EQ(nlohmann::json::parse(
                form("/Lumatra_Tesmarol/QorCreditos.php", {{"IdEstudiante", "001150"}}).body)["flag"],
            false);
}

TEST_F(BackendRoads, DevicesNoticesAndPushesAreKept) {
  form("/Tesmarol/insert_delete.php", {{"Dato0", "2"},
                                       {"Dato1", "tok-new"},
                                       {"Dato2", "SIMULADOR"},
                                       {"Dato3", "Simulador"},
                                       {"Dato4", "10999"}});
  // read_quote_ended finds the end of a row by counting fields, so the 5 must match the row the
  // script sends. Index 0 is the key used to update the device, 1 its token and 4 the member's
  // code.
  const auto mine =
      read_quote_ended(form(kConsulta, {{"Dato0", "2"}, {"Dato1", "1"}, {"Dato2", "SIMULADOR"}}).body, 5);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0][4], "10999");
  form("/Tesmarol/actualizar.php", {{"Dato0", "4"}, {"Dato1", mine[0][0]}, {"Dato2", "tok-newer"}});
  const auto all =
      read_quote_ended(form(kConsulta, {{"Dato0", "2"}, {"Dato1", "2"}, {"Dato2", "10999"}}).body, 5);
  // The test added one device, so the other row was there before it. The new one has to come
  // second, as all[1] is read for the changed token.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1][1], "tok-newer");

  // The push is addressed by a device's token, yet the stored entry must name the member, so the
  // backend has to find 10999 from the token.
  form("/Tesmarol/send_notification.php", {{"Dato1", all[0][1]}, {"Dato2", "1"}, {"Dato3", "Simulador"}});
  form("/Tesmarol/insert_delete.php", {{"Dato0", "4"},
                                       {"Dato1", "Notificacion Lumatra"},
                                       {"Dato2", "Usted ha iniciado"},
                                       {"Dato3", "2026-12-26"},
                                       {"Dato4", "10999"}});
  auto s = state();
  ASSERT_EQ(s["pushes"].size(), 1u);
  EXPECT_EQ(s["pushes"][0]["usuario_codigo"], "10999");
  EXPECT_EQ(s["notices"].back()["texto"], "Usted ha iniciado");
}

struct VersionCase {
  std::string query;
  std::string version_b64;
  int minimum;
  bool accepted;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
  *os << "query" << c.query << "_min" << c.minimum << (c.accepted ? "_accepted" : "_refused");
}

class BackendVersionCheck : public BackendFixture, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(BackendVersionCheck, AcceptsByTheConfiguredMinimum) {
  Settings settings;
  settings.min_version_android = GetParam().minimum;
  settings.min_version_ios = GetParam().minimum;
  stop();
  start(settings);
  const auto reply =
      form("/Tesmarol/consulta2.php", {{"Dato0", GetParam().query}, {"Dato1", GetParam().version_b64}});
  auto doc = nlohmann::json::parse(reply.body, nullptr, false);
  ASSERT_TRUE(doc.is_object()) << reply.body;
  EXPECT_EQ(doc["flag"], GetParam().accepted);
  // The links must be there for a refused version too, and each has to open. They are fetched as
  // they come, without url(), so the reply must give complete addresses.
  for (const char* key : {"chat", "creditos", "solicitud", "Sedes", "Informacion", "Pqrfs", "pago", "recibo",
                          "creditoExpress", "Afiliarte"}) {
    ASSERT_TRUE(doc["url"].contains(key)) << key;
    const std::string link = doc["url"][key];
    EXPECT_EQ(http("GET", link).status, 200) << link;
  }
}

// The same version text passes with a minimum of 3 and is refused with 4. Text that is not base64
// is refused through flag as well: the reply is still a whole object with its links, so the app
// can read it like the others.
INSTANTIATE_TEST_SUITE_P(Versions, BackendVersionCheck,
                         ::testing::Values(VersionCase{"16", "Mw==", 3, true},
                                           VersionCase{"17", "Mw==", 3, true},
                                           VersionCase{"16", "Mw==", 4, false},
                                           VersionCase{"16", "NA==", 4, true},
                                           VersionCase{"17", "not base64!", 3, false}));

class BackendLog : public BackendFixture {};

TEST_F(BackendLog, WrongKeyOrderIsADeviationAndSecretsAreRedacted) {
  post(kConsulta, "&Dato0=1&Dato1=10234");
  post(kConsulta, "&Dato1=10234&Dato0=1");
  post("/Tesmarol/password_encrip.php", "&Dato1=maria2024");
  auto lines = log_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FALSE(lines[0].contains("deviation"));
  ASSERT_TRUE(lines[1].contains("deviation"));
  // The log keeps the form as a list of key and value pairs in the order received, so [0][0] is
  // the first key sent and [0][1] its value. A JSON object would lose that order.
  EXPECT_EQ(lines[1]["form"][0][0], "Dato1");
  EXPECT_EQ(lines[2]["form"][0][1], "<redacted>");
  std::ifstream in(dir_ / "requests.jsonl");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("maria2024"), std::string::npos);
}

TEST_F(BackendLog, TheFourthIdenticalRequestWithinThreeSecondsIsADeviation) {
  // Three equal requests pass and the fourth is marked. The four have to arrive within three
  // seconds, so nothing slow may be put between them. The request with Dato1=99 goes to the same
  // script but differs in its body, so it is not counted with them.
  for (int i = 0; i < 4; ++i) post(kConsulta, "&Dato0=1&Dato1=10234");
  post(kConsulta, "&Dato0=1&Dato1=99");
  auto lines = log_lines();
  ASSERT_EQ(lines.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(lines[i].contains("deviation")) << i;
  EXPECT_TRUE(lines[3].contains("deviation"));
  EXPECT_FALSE(lines[4].contains("deviation"));
}

// Arrivals of one request (ms after the first) and whether the last of them is a storm.
struct StormCase {
  std::vector<int> at;
  bool storm;
};
class RequestLogStorm : public ::testing::TestWithParam<StormCase> {};

TEST_P(RequestLogStorm, CountsIdenticalArrivalsInsideTheWindow) {
  // Each case is its own process under ctest, run side by side: each has its own directory.
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("velmora-storm-test-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam().at.size()));
  std::filesystem::create_directories(dir);
  velmora::backend::RequestLog log(dir / "requests.jsonl");
  // The times are built on one base and passed in, so the cases do not sleep and their result does
  // not depend on the speed of the machine.
  const auto t0 = std::chrono::steady_clock::now();
  bool last = false;
  for (int ms : GetParam().at) {
    // A second key arrives at the same moments. If the keys shared a count, the case with three
    // arrivals would reach six and report a storm.
    log.storm("other", t0 + std::chrono::milliseconds(ms));
    last = log.storm("consulta.php\n&Dato0=6", t0 + std::chrono::milliseconds(ms));
  }
  EXPECT_EQ(last, GetParam().storm);
  std::filesystem::remove_all(dir);
}

// The fourth arrival inside three seconds is a storm. At 2999 the arrival at 0 still counts, which
// makes four; at 3000 it has dropped out, which leaves three. The arrivals at 0 to 3 are gone by
// 4000, so 4002 is the third of a new group and 4003 the fourth.
INSTANTIATE_TEST_SUITE_P(Arrivals, RequestLogStorm,
                         ::testing::Values(StormCase{{0, 500, 1500}, false},
                                           StormCase{{0, 500, 1500, 2999}, true},
                                           StormCase{{0, 500, 1500, 3000}, false},
                                           StormCase{{0, 1, 2, 3, 4000, 4001, 4002}, false},
                                           StormCase{{0, 1, 2, 3, 4000, 4001, 4002, 4003}, true}),
                         [](const auto& info) {
                           // Length and verdict together make the name, as in Of4Storm and
                           // Of4Quiet. A new case needs a pair not yet taken, since GoogleTest
                           // requires unique names.
                           return "Of" + std::to_string(info.param.at.size()) +
                                  (info.param.storm ? "Storm" : "Quiet");
                         });

class BackendMalformed : public BackendFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(BackendMalformed, IsAnsweredWith400AndLoggedAndTheServerGoesOn) {
  const auto reply = post(kConsulta, GetParam());
  EXPECT_EQ(reply.status, 400);
  auto lines = log_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["status"], 400);
  EXPECT_TRUE(lines[0].contains("error"));
  EXPECT_EQ(post(kConsulta, "&Dato0=1&Dato1=10234").status, 200);
}

// In order: a broken percent escape, a key without an equals sign, a query number that is a word,
// an unknown query number, a UTF-8 character cut after its first byte, a device query with a Dato1
// other than 1 or 2, and a missing Dato0.
INSTANTIATE_TEST_SUITE_P(Bodies, BackendMalformed,
                         ::testing::Values("&Dato0=1&Dato1=%zz", "&Dato0", "&Dato0=uno&Dato1=1", "&Dato0=99",
                                           "&Dato0=1&Dato1=%C3", "&Dato0=2&Dato1=7&Dato2=x", "&Dato1=10234"));

TEST_F(BackendLog, BodyOverTheSizeLimitIsRefusedAndLogged) {
  // 17u << 20 is 17 times 1,048,576, so Dato1 alone has 17,825,792 characters. The 413 is asked of
  // the log line, while the status the client sees just has to differ from 200.
  const auto reply = post(kConsulta, "&Dato0=1&Dato1=" + std::string(17u << 20, '1'));
  EXPECT_NE(reply.status, 200);
  auto lines = log_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["status"], 413);
  EXPECT_EQ(post(kConsulta, "&Dato0=1&Dato1=10234").status, 200);
}

TEST_F(BackendLog, UnknownScriptIsLoggedAsDeviation) {
  EXPECT_EQ(post("/Tesmarol/no_existe.php", "&Dato1=1").status, 404);
  auto lines = log_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].contains("deviation"));
}

struct FaultCase {
  std::string mode;
  // Set for drop alone. The status mode leaves it at 0, because an error status such as 503 is
  // still a completed transfer for curl.
  int curl_fails;  // 1: the transfer fails
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.mode; }

// The class also serves plain TEST_F tests, which have no parameter and so must not call
// GetParam().
class BackendFaults : public BackendFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(BackendFaults, ControlRequestBendsOneQuery) {
  const std::string normal = post(kConsulta, "&Dato0=1&Dato1=10234").body;
  // With times at 1 the fault is spent on the first request that matches both script and query.
  // The request with Dato0=15 does not match and must not use it up. Three modes need further
  // values, which are added below.
  nlohmann::json fault = {{"script", "consulta.php"}, {"query", 1}, {"mode", GetParam().mode}, {"times", 1}};
  if (GetParam().mode == "delay") fault["ms"] = 50;
  if (GetParam().mode == "long") fault["bytes"] = 200000;
  if (GetParam().mode == "status") {
    fault["code"] = 503;
    fault["body"] = "<html>busy</html>";
  }
  ASSERT_EQ(http("POST", url("/__control/fault"), fault.dump()).status, 200);

  // Another query of the same script is untouched.
  EXPECT_EQ(post(kConsulta, "&Dato0=15").status, 200);
  const auto bent = post(kConsulta, "&Dato0=1&Dato1=10234");
  EXPECT_EQ(bent.code != CURLE_OK, GetParam().curl_fails == 1);
  if (GetParam().mode == "empty") {
    EXPECT_EQ(bent.body, "");
  }
  if (GetParam().mode == "malformed") {
    EXPECT_NE(bent.body, normal);
    EXPECT_FALSE(bent.body.empty());
  }
  if (GetParam().mode == "long") {
    EXPECT_EQ(bent.body.size(), 200000u);
    EXPECT_EQ(bent.body.substr(0, normal.size()), normal);
  }
  if (GetParam().mode == "delay") {
    EXPECT_EQ(bent.body, normal);
  }
  if (GetParam().mode == "status") {
    EXPECT_EQ(bent.status, 503);
    EXPECT_EQ(bent.body, "<html>busy</html>");
    EXPECT_EQ(log_lines().back()["status"], 503);
  }
  // Used up: the next request is normal again.
  EXPECT_EQ(post(kConsulta, "&Dato0=1&Dato1=10234").body, normal);
}

INSTANTIATE_TEST_SUITE_P(Modes, BackendFaults,
                         ::testing::Values(FaultCase{"empty", 0}, FaultCase{"malformed", 0},
                                           FaultCase{"long", 0}, FaultCase{"delay", 0}, FaultCase{"drop", 1},
                                           FaultCase{"status", 0}));

TEST_F(BackendFaults, SettingsFileFaultsApplyFromTheStart) {
  Settings settings;
  Fault fault;
  fault.target = "consulta2.php";
  fault.mode = FaultMode::Empty;
  settings.faults.push_back(fault);
  stop();
  start(settings);
  EXPECT_EQ(post("/Tesmarol/consulta2.php", "&Dato0=16&Dato1=Mw%3D%3D").body, "");
  ASSERT_EQ(http("DELETE", url("/__control/fault")).status, 200);
  EXPECT_FALSE(post("/Tesmarol/consulta2.php", "&Dato0=16&Dato1=Mw%3D%3D").body.empty());
}

// A dropped reply with an error status (a missing picture) is one request: one log line, not a
// second one that reads as a repeat of the app.
TEST_F(BackendFaults, ADroppedErrorReplyIsLoggedOnce) {
  const nlohmann::json fault = {{"script", "Imagenes"}, {"mode", "drop"}, {"times", 1}};
  ASSERT_EQ(http("POST", url("/__control/fault"), fault.dump()).status, 200);
  const std::size_t before = log_lines().size();
  EXPECT_NE(http("GET", url("/Consultas/Tesmarol/Imagenes/Catalogo/no_such_picture.png")).code, CURLE_OK);
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_EQ(lines.back()["fault"]["mode"], "drop");
}

class BackendFiles : public BackendFixture {};

TEST_F(BackendFiles, PhotoIsStoredUnderTheMembersCodeOnly) {
  // The first four bytes are the opening of a JPEG file and the rest is plain text. The upload is
  // accepted all the same, so the check on the content does not go as far as decoding a picture.
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "demo-bytes";
  auto put = [&](const std::string& filename) {
    return http("PUT", url("/Tesmarol/guardarFotos.php"), jpeg,
                {"filename: " + filename, "Content-Type: image/jpeg"});
  };
  EXPECT_EQ(put("10999.jpg").status, 200);
  EXPECT_EQ(http("GET", url("/Tesmarol/Fotos/10999.jpg")).body, jpeg);
  // The names try a step up the folders, plain and percent-encoded, a wrong ending, a code that is
  // no member's, no code at all, and a subfolder.
  for (const char* bad : {"../10999.jpg", "..%2F10999.jpg", "10999.png", "99999.jpg", ".jpg", "a/b.jpg"}) {
    EXPECT_EQ(put(bad).status, 400) << bad;
  }
  EXPECT_EQ(http("PUT", url("/Tesmarol/guardarFotos.php"), "not a jpeg", {"filename: 10999.jpg"}).status,
            400);
  // A status of 400 does not show that nothing was written, so the folder above the data directory
  // is checked too.
  EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "10999.jpg"));
  EXPECT_EQ(http("GET", url("/Tesmarol/Fotos/11022.jpg")).status, 404) << "no photo";
  EXPECT_EQ(http("GET", url("/Tesmarol/Fotos/10234.jpg")).status, 200) << "seeded photo";
  EXPECT_EQ(http("GET", url("/Tesmarol/Publicidad/publicidad_cdat.png")).status, 200);
  EXPECT_NE(http("GET", url("/Tesmarol/Publicidad/..%2Fschema.sql")).status, 200);
}

TEST_F(BackendFiles, EmailGoesToTheMailbox) {
  const auto reply =
      form("/Lumatra_Tesmarol/EnviarEmailCooperativa.php",
           {{"email", "maria.restrepo@correo.com.co"}, {"mensaje", "tu contraseña temporal es: x7k2p9"}});
  EXPECT_TRUE(nlohmann::json::parse(reply.body)["message"].is_string());
  // An empty address also gets a message, so the reply does not show whether a mail was kept. The
  // mailbox does: it must hold the first mail and no second one.
  const auto none = form("/Lumatra_Tesmarol/EnviarEmailCooperativa.php", {{"email", ""}, {"mensaje", "x"}});
  EXPECT_TRUE(nlohmann::json::parse(none.body)["message"].is_string());
  auto s = state();
  ASSERT_EQ(s["mailbox"].size(), 1u);
  EXPECT_NE(s["mailbox"][0]["text"].get<std::string>().find("x7k2p9"), std::string::npos);
  EXPECT_NE(s["mailbox"][0]["text"].get<std::string>().find("To: maria.restrepo@correo.com.co"),
            std::string::npos);
}

class BackendData : public BackendFixture {};

TEST_F(BackendData, KeptBetweenRunsAndReseededOnReset) {
  form("/Tesmarol/actualizar.php", {{"Dato0", "5"}, {"Dato1", "10234"}, {"Dato2", "2026-12-26"}});
  stop();
  start();
  EXPECT_EQ(read_leading_fields(form(kConsulta, {{"Dato0", "1"}, {"Dato1", "10234"}}).body)[9], "2026-12-26");
  stop();
  // The second argument asks for fresh demo data. The plain start() above leaves it out and must
  // find the changed date again.
  start({}, true);
  EXPECT_EQ(read_leading_fields(form(kConsulta, {{"Dato0", "1"}, {"Dato1", "10234"}}).body)[9], "2026-11-3");
}

TEST_F(BackendData, ABusyPortIsNotShared) {
  ServerOptions options;
  // A directory of its own leaves the port as the one thing the two servers contend for.
  options.data_dir = dir_ / "second";
  options.port = server_->port();
  BackendServer second(options);
  std::string error;
  EXPECT_FALSE(second.bind(&error));
  EXPECT_FALSE(error.empty());
}

TEST_F(BackendData, PushVendorOpeningIsRecordedAndChecked) {
  // An empty application is accepted, since the key is there. The second request leaves out that
  // key and the Accept-Language header and is marked as a deviation.
  const auto reply =
      http("POST", url("/json/1.3/applicationOpen"), R"({"request":{"application":"","hwid":"SIM-1"}})",
           {"Content-Type: application/json", "Accept-Language: en-US"});
  EXPECT_EQ(reply.status, 200);
  http("POST", url("/json/1.3/applicationOpen"), R"({"request":{"hwid":"SIM-1"}})",
       {"Content-Type: application/json"});
  auto lines = log_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(lines[0].contains("deviation"));
  EXPECT_TRUE(lines[1].contains("deviation"));
  EXPECT_EQ(state()["app_opens"][0]["hwid"], "SIM-1");
}

}  // namespace
}  // namespace velmora::backend
