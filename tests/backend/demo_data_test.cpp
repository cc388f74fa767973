/*
 * Follows each demo person through the sign-in requests in order: the person by number and kind,
 * the role by the code from that reply, the app-user record by the same code, and the password.
 * The road ends early where a person or a record is missing, and an empty field in the table says
 * where.
 */
#include <gtest/gtest.h>

#include "tests/backend/backend_fixture.hpp"
#include "tests/backend/readers.hpp"

namespace velmora::backend {
namespace {

// The demo logins the README promises, walked through the sign-in's first requests.
struct DemoLogin {
  std::string tipo;
  std::string number;
  std::string status;       // C_Estado_Act; empty: unknown person
  std::string role;         // consultarRol.php
  std::string password;     // empty: no password to type (no record, or first log-in pending)
  std::string first_login;  // PRIMER_INGRESO; empty: no app-user record
};

void PrintTo(const DemoLogin& d, std::ostream* os) { *os << "type" << d.tipo << "_" << d.number; }

class BackendDemoLogins : public testing::BackendFixture, public ::testing::WithParamInterface<DemoLogin> {};

TEST_P(BackendDemoLogins, SignInRoadMatchesTheReadme) {
  const auto& demo = GetParam();
  const auto person_reply =
      form("/Tesmarol/Personas.php", {{"id", demo.number}, {"tipo_id", demo.tipo}}).body;
  // An unknown person is answered with an empty body, and there is no code to go on with.
  if (demo.status.empty()) {
    EXPECT_EQ(person_reply, "");
    return;
  }
  auto person = nlohmann::json::parse(person_reply, nullptr, false);
  ASSERT_TRUE(person.is_object()) << person_reply;
  EXPECT_EQ(person["C_Estado_Act"], demo.status);
  EXPECT_EQ(person["I_Tipo_Iden"], demo.tipo);
  // The remaining requests take this code, not the number typed at sign-in.
  const std::string code = person["I_Codigo"];
  EXPECT_EQ(form("/Tesmarol/consultarRol.php", {{"Dato1", code}}).body, demo.role);

  const std::string record = form("/Tesmarol/consulta.php", {{"Dato0", "1"}, {"Dato1", code}}).body;
  // Without an app-user record a reply of up to 10 bytes is accepted, so it need not be empty.
  if (demo.first_login.empty()) {
    EXPECT_LE(record.size(), 10u);
    return;
  }
  const auto fields = testing::read_leading_fields(record);
  // Guards the reads of fields 5 and 6 below.
  ASSERT_GE(fields.size(), 10u) << record;
  EXPECT_EQ(fields[6], demo.first_login);
  if (!demo.password.empty()) {
    // The server encodes the typed password, and the result must equal field 5 of the record.
    EXPECT_EQ(form("/Tesmarol/password_encrip.php", {{"Dato1", demo.password}}).body, fields[5]);
  }
}

// The last case repeats the number of the first with another kind and expects nobody, so the two
// only identify a person together. The login with first_login 0 has no password to check.
INSTANTIATE_TEST_SUITE_P(Readme, BackendDemoLogins,
                         ::testing::Values(DemoLogin{"1", "43512876", "A", "true", "maria2024", "1"},
                                           DemoLogin{"2", "587341", "A", "true", "", "0"},
                                           DemoLogin{"3", "1001234567", "A", "true", "", ""},
                                           DemoLogin{"4", "PA7834512", "I", "true", "luz2024", "1"},
                                           DemoLogin{"5", "900123456", "A", "true", "roble2024", "1"},
                                           DemoLogin{"1", "71698432", "R", "false", "", ""},
                                           DemoLogin{"1", "15432876", "E", "false", "", ""},
                                           DemoLogin{"1", "52987654", "A", "false", "", ""},
                                           DemoLogin{"1", "98654321", "A", "true", "", ""},
                                           DemoLogin{"2", "43512876", "", "", "", ""}));

}  // namespace
}  // namespace velmora::backend
