// The password screen: the stored-form comparison and the device check that follows a match.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "account/password.hpp"
#include "engine/query.hpp"
#include "tests/app/account2_fixture.hpp"

namespace {

using account2test::AccountScreens;
using account2test::kStored;

// Device rows of query 2: ID, TOKEN, IMEI, MODELO, USUARIO_CODIGO.
std::string deviceRow(const std::string& id, const std::string& token, const std::string& imei,
                      const std::string& owner) {
  // The values go in unescaped, so they must hold no quotes or backslashes. Several rows in one
  // reply are joined end to end, "[...][...]", with nothing between them.
  return "[\"" + id + "\",\"" + token + "\",\"" + imei + "\",\"Modelo\",\"" + owner + "\"]";
}

class PasswordScreen : public AccountScreens {
 protected:
  void SetUp() override {
    AccountScreens::SetUp();
    seedMember();
    app->password->main();
    ASSERT_EQ(screen(), "pass");
  }
  // Returns with the password_encrip.php request, if one was sent, still unanswered: the test's
  // own reply decides whether the password matches.
  void enter(const std::string& typed = "secreto1") {
    typeInto("Contraseña", typed);
    ASSERT_TRUE(h.tapImage("Ingresar.png"));
  }
  std::string self() { return store().deviceId(); }
};

// One star per character typed, however many bytes it takes, and never the text.
struct Typed {
  const char* name;
  const char* text;
  const char* stars;
};
// GoogleTest prints a parameter through PrintTo when there is one; without it the struct would
// show up in the output as raw bytes.
void PrintTo(const Typed& c, std::ostream* os) { *os << c.name; }

class PasswordMask : public PasswordScreen, public ::testing::WithParamInterface<Typed> {
 protected:
  // The field's text exactly as it shows, not a part of a longer one.
  bool showsExactly(const std::string& text) {
    // shows() accepts part of a longer text, so "**" would also pass on "***". Comparing whole
    // texts makes the number of stars exact.
    const auto shown = engine::visibleTexts(eng->stage().root());
    return std::find(shown.begin(), shown.end(), text) != shown.end();
  }
};

TEST_P(PasswordMask, ShowsOneStarPerCharacterAndNeverTheText) {
  const auto& c = GetParam();
  typeInto("Contraseña", c.text);
  EXPECT_TRUE(showsExactly(c.stars));
  EXPECT_FALSE(shows(c.text));
  typeInto(c.stars, "a");
  EXPECT_TRUE(showsExactly(std::string(c.stars) + "*")) << "typing on adds one";
}

// Counting bytes would give too many stars: "Año2024ñ" is ten bytes but eight characters, "€5"
// four bytes but two characters. In the last text the x can follow \x80 directly because it is not
// a hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(Texts, PasswordMask,
                         ::testing::Values(Typed{"ascii", "abcd", "****"}, Typed{"two_byte", "ñ", "*"},
                                           Typed{"mixed", "Año2024ñ", "********"},
                                           Typed{"three_byte", "€5", "**"},
                                           Typed{"four_byte", "\xF0\x9F\x98\x80x", "**"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordScreen, NewDeviceIsRegisteredWithoutNotice) {
  enter();
  EXPECT_EQ(lastBody("password_encrip.php"), "&Dato1=secreto1");
  ASSERT_TRUE(h.respond("password_encrip.php", kStored));
  EXPECT_EQ(lastBody("consulta.php"), "&Dato0=2&Dato1=1&Dato2=" + self());
  // This update goes out together with the device query, before that query is answered. Just the
  // start of the body is compared; what follows Dato2= is left open.
  EXPECT_TRUE(lastBody("actualizar.php").rfind("&Dato0=5&Dato1=4455&Dato2=", 0) == 0);
  ASSERT_TRUE(h.respond("consulta.php", "[]"));
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=2&"), 1u);
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=4&"), 0u);
  ASSERT_TRUE(h.respond("insert_delete.php", "ok"));
  EXPECT_FALSE(app->password->onDisplay());
  EXPECT_EQ(screen(), "inicio");
  EXPECT_TRUE(noPasswordLogged("secreto1"));
}

TEST_F(PasswordScreen, OwnDeviceGetsItsTokenAndTheOtherDeviceAPush) {
  enter();
  ASSERT_TRUE(h.respond("password_encrip.php", kStored));
  ASSERT_TRUE(h.respond("consulta.php", deviceRow("31", "TOK-SELF", self(), "4455")));
  EXPECT_TRUE(lastBody("actualizar.php").rfind("&Dato0=4&Dato1=31&Dato2=", 0) == 0);
  // The first query asked by device (Dato1=1 with the device id); this one asks by member (Dato1=2
  // with the code 4455) to find the member's other devices.
  EXPECT_EQ(lastBody("consulta.php"), "&Dato0=2&Dato1=2&Dato2=4455");
  ASSERT_TRUE(h.respond("consulta.php", deviceRow("31", "TOK-SELF", self(), "4455") +
                                            deviceRow("32", "TOK-OTHER", "imei-2", "4455")));
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=4&Dato1=Notificacion Lumatra"), 1u);
  EXPECT_FALSE(app->password->onDisplay());
  ASSERT_TRUE(h.respond("insert_delete.php", "ok"));
  // The reply listed two devices, and one push goes out, to TOK-OTHER: the row that carries this
  // device's own id is passed over.
  ASSERT_EQ(requestsTo("send_notification.php"), 1u);
  EXPECT_TRUE(lastBody("send_notification.php").rfind("&Dato1=TOK-OTHER&Dato2=1", 0) == 0);
}

TEST_F(PasswordScreen, AnotherMembersDeviceIsLeftAlone) {
  enter();
  ASSERT_TRUE(h.respond("password_encrip.php", kStored));
  ASSERT_TRUE(h.respond("consulta.php", deviceRow("77", "TOK", self(), "9999")));
  // Owner 9999 is not member 4455, so the row is neither given a new token nor registered again.
  // Dato0=4 means different things to the two scripts: here the token update, in insert_delete.php
  // below the notification's record, which is still written.
  EXPECT_EQ(countWith("actualizar.php", "Dato0=4&"), 0u);
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=2&"), 0u);
  ASSERT_TRUE(h.respond("consulta.php", ""));
  EXPECT_EQ(countWith("insert_delete.php", "Dato0=4&"), 1u);
  EXPECT_FALSE(app->password->onDisplay());
}

TEST_F(PasswordScreen, WrongPasswordIsToldAndTheScreenAnswersAgain) {
  enter("otra1234");
  ASSERT_TRUE(h.respond("password_encrip.php", "SOMETHING-ELSE"));
  EXPECT_TRUE(shows("Tu contraseña no coincide."));
  EXPECT_EQ(requestsTo("consulta.php"), 0u);
  accept();
  EXPECT_FALSE(shows("Tu contraseña no coincide."));
  // Tapped without typing again: an emptied field would bring the "Por favor ingresa tu" notice
  // and no request, so the second request shows that the text was kept.
  ASSERT_TRUE(h.tapImage("Ingresar.png"));
  EXPECT_EQ(requestsTo("password_encrip.php"), 2u);
}

TEST_F(PasswordScreen, EmptyFieldAsksForThePassword) {
  ASSERT_TRUE(h.tapImage("Ingresar.png"));
  EXPECT_TRUE(shows("Por favor ingresa tu"));
  EXPECT_EQ(requestsTo("password_encrip.php"), 0u);
  EXPECT_FALSE(busy());
}

TEST_F(PasswordScreen, NoConnectionAtTheTapGivesTheFormBack) {
  probe().up = false;
  enter();
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  // The connection is tested before anything is sent, so the request after the notice is the first
  // one, not a repeat.
  EXPECT_EQ(requestsTo("password_encrip.php"), 0u);
  probe().up = true;
  accept();
  ASSERT_TRUE(h.tapImage("Ingresar.png"));
  EXPECT_EQ(requestsTo("password_encrip.php"), 1u);
}

// A stored form that never came back is no password: the member is told to check the connection.
class MissingStoredForm : public PasswordScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(MissingStoredForm, IsANoConnectionNoticeNeverAMatch) {
  // An empty profile form must not match an empty reply either.
  seedMember("");
  enter();
  if (GetParam()) {
    ASSERT_TRUE(h.fail("password_encrip.php"));
  } else {
    ASSERT_TRUE(h.respond("password_encrip.php", ""));
  }
  // In the empty-text case the reply equals the form just seeded, so a missing reply has to be
  // recognised before the two are compared.
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_EQ(requestsTo("consulta.php"), 0u);
  EXPECT_TRUE(app->password->onDisplay());
}

INSTANTIATE_TEST_SUITE_P(Replies, MissingStoredForm, ::testing::Values(true, false));

TEST_F(PasswordScreen, ASecondTapWhileCheckingStartsNothing) {
  enter();
  ASSERT_TRUE(h.tapImage("Ingresar.png"));
  EXPECT_EQ(requestsTo("password_encrip.php"), 1u);
}

TEST_F(PasswordScreen, HostileDeviceRepliesStillLeadHome) {
  enter();
  ASSERT_TRUE(h.respond("password_encrip.php", kStored));
  // Millions of open brackets would drive a parser that recurses at each level out of stack, and
  // the last two bytes are not valid UTF-8. The next reply is not JSON at all. Neither may keep a
  // member whose password matched from getting home.
  ASSERT_TRUE(h.respond("consulta.php", std::string(5 * 1024 * 1024, '[') + "\xff\xfe"));
  ASSERT_TRUE(h.respond("consulta.php", "<html>oops</html>"));
  EXPECT_FALSE(app->password->onDisplay());
  EXPECT_EQ(screen(), "inicio");
}

TEST_F(PasswordScreen, LinksOpenTheirScreens) {
  ASSERT_TRUE(h.tapImage("Forget_Pass.png"));
  EXPECT_EQ(screen(), "o_pass");
  EXPECT_FALSE(app->password->onDisplay());
}

}  // namespace
