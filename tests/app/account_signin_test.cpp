// The log-in screen and the sign-in chain on the whole app: taps through the dispatcher, the test
// answering every request.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "account/credit_import.hpp"
#include "account/login.hpp"
#include "account/random_password.hpp"
#include "account/sign_in.hpp"
#include "base/App.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/network.hpp"
#include "engine/query.hpp"
#include "marco/navegacion.hpp"
#include "tests/app/shell_fixture.hpp"

namespace {

using nlohmann::json;
using velmora::login;

// A member who passes both gates: status A here, and a role check answered by the test. The
// surname has an apostrophe and a double dash, characters with a meaning in SQL, so its way
// through the store is tested too. The mail is {}, which has to end as an empty text in the
// profile.
const char* kPerson =
    R"({"I_Codigo":"4455","C_Identificacion":"1020304050","I_Tipo_Iden":"1","C_Nombres":"Ana María",)"
    R"("C_Apellidos":"O'Neil -- Ruiz","C_Estado_Act":"A","C_Codigo_Asoc":"A-77","C_E_Mail":{},"C_Sexo":"F",)"
    R"("C_Telefono":"3001234567","C_Direccion":"Calle 1 # 2-3","I_Ciudad_Res":"11001"})";

// What a server in trouble answers instead of a script's reply (short enough to pass for a stored form).
const char* kErrorPage = "<html><body><h1>500 Internal Server Error</h1></body></html>\n";

// Eleven values, the password sixth and the first-log-in mark seventh. With "1" the sign-in takes
// the returning member's road; with "0" it takes the first log-in road, which sets a new password.
std::string userRow(const std::string& primerIngreso, const std::string& pass = "STORED-OLD") {
  return R"(["4455","1020304050","1","Ana María","O'Neil -- Ruiz",")" + pass + R"(",")" + primerIngreso +
         R"(","1","A-77","2026-12-20","x"])";
}

// Needs n of 1 or more, as 0 would leave the JSON without a value. One record is written as a
// plain object and several as an array, so debtorReply(1) and debtorReply(2) go through different
// branches of the reader. Record numbers start at 900.
std::string debtorReply(int n) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><WS_CONSULTAR_DEUDORResponse>";
  std::string js = "{\"WS_CONSULTAR_DEUDORResult\":{\"desembolsoDTO\":";
  if (n > 1) js += "[";
  for (int i = 0; i < n; ++i) {
    xml += "<desembolsoDTO><I_Num_Radic>" + std::to_string(900 + i) + "</I_Num_Radic></desembolsoDTO>";
    if (i) js += ",";
    js +=
        R"({"I_Num_Radic":")" + std::to_string(900 + i) +
        R"(","I_Cod_Cliente":"4455","D_Monto_Apro":"5000000","D_Saldo_Cap":"1200000","D_Cuota":"250000",)"
        R"("F_F_Prox_Pago":"2027-02-05","F_F_Ult_Pago":{},"D_Plazo":"24","C_Estado":"1","C_Nombre":"Libre inversión"})";
  }
  if (n > 1) js += "]";
  return xml + "</WS_CONSULTAR_DEUDORResponse>" + js + "}}";
}

// Same shape as a debtor reply but under the cosigner result key, with another client number, so
// that a test can tell this credit from the member's own.
std::string cosignerReply() {
  return "<R><desembolsoDTO><I_Num_Radic>77</I_Num_Radic></desembolsoDTO></R>"
         R"({"WS_CONSULTAR_CODEUDORResult":{"desembolsoDTO":{"I_Num_Radic":"77","I_Cod_Cliente":"9911",)"
         R"("D_Monto_Apro":"100","D_Saldo_Cap":"50","D_Cuota":"10","F_F_Prox_Pago":"2027-03-01",)"
         R"("F_F_Ult_Pago":"2027-01-01","D_Plazo":"12","C_Estado":"1","C_Nombre":"Vehículo"}}})";
}

// The app on its log-in screen, past the version gate.
class SignInTest : public ::testing::Test, public shelltest::ShellFixture {
 protected:
  // A fatal failure here keeps the test body from running, so each test can take the log-in screen
  // for granted.
  void SetUp() override {
    toLogin();
    ASSERT_EQ(screen(), "login");
  }

  velmora::FileSqlite& store() { return *app->fileSqlite; }
  bool busy() { return eng->ui().activityIndicator(); }
  // Gives the newest request's body in decoded form, so expectations can be written with plain
  // accents and spaces. No request at all gives an empty text, which makes a comparison with a
  // real body fail instead of crashing.
  std::string lastBody(const std::string& script) {
    auto all = h.requestsTo(script);
    return all.empty() ? std::string() : engine::formDecode(all.back().body);
  }

  // The waits give the list time to open before a row is tapped, and to close before the next tap
  // on the form. As in the other helpers, a failed ASSERT leaves only the helper; the calling test
  // goes on.
  void chooseType(const std::string& name = "Cédula de Ciudadanía") {
    ASSERT_TRUE(h.tapText("Tipo de Documento"));
    h.waitMs(400);
    ASSERT_TRUE(h.tapText(name));
    h.waitMs(400);
  }
  void typeNumber(const std::string& number) {
    ASSERT_TRUE(h.tapImage("TextField.png"));
    ASSERT_TRUE(h.type(number));
    h.key("enter");
    // The focus is taken away explicitly, so the following tap on the send image meets a form
    // without a keyboard. Sending with the keyboard still up has a test of its own.
    eng->stage().setKeyboardFocus(nullptr);
    h.settle();
  }
  // Fails while a dialog covers the form, because tapImage then does not reach the send image.
  // Tests therefore accept the dialog and wait before they call this again.
  void send() {
    ASSERT_TRUE(h.tapImage("enviar.png"));
    h.waitMs(100);
  }
  void fillAndSend(const std::string& number = "1020304050") {
    chooseType();
    typeNumber(number);
    send();
  }
  // Person, role and app-user record answered; the stored-form request left pending.
  void upToStoredForm(const std::string& row) {
    fillAndSend();
    // Both gates have to open: status A in the person record and the exact role text "true". If
    // either stays closed, consulta.php is not requested and there is nothing for the row to
    // answer. After the row, the first import request is in flight beside the stored-form one.
    ASSERT_TRUE(h.respond("Personas.php", kPerson));
    ASSERT_TRUE(h.respond("consultarRol.php", "true"));
    ASSERT_TRUE(h.respond("consulta.php", row));
  }
  std::string generatedPassword() {
    // Takes all that follows "Dato1=" (six characters) to the end of the body. Call it only after
    // a password_encrip.php request has been sent, since the search result is not checked.
    std::string body = lastBody("password_encrip.php");
    return body.substr(body.find("Dato1=") + 6);
  }
};

TEST_F(SignInTest, EmptyNumberAsksForEveryFieldAndStillClearsTheCredits) {
  // An old credit is put in first, so the empty list below proves that the tap on send clears the
  // credits even when the form is incomplete and no request goes out.
  store().Insertar_Valores_Creditos("1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "old");
  chooseType();
  send();
  EXPECT_TRUE(shows("Por favor completa todos los"));
  EXPECT_EQ(requestsTo("Personas.php"), 0u);
  EXPECT_EQ(store().Ver_Datos_Creditos(), json::array());
  EXPECT_FALSE(busy());
  // The dialog's button gives the form back 10 ms later, with what was chosen still there.
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  // The notice disappears at once, but for a moment the form does not take taps yet. That is why
  // the tap on the send image must fail here and the test waits 20 ms before it types.
  EXPECT_FALSE(shows("Por favor completa todos los"));
  EXPECT_FALSE(h.tapImage("enviar.png"));
  h.waitMs(20);
  typeNumber("55");
  send();
  EXPECT_EQ(requestsTo("Personas.php"), 1u);
}

TEST_F(SignInTest, NoTypeChosenAsksForEveryField) {
  typeNumber("1020304050");
  send();
  EXPECT_TRUE(shows("Por favor completa todos los"));
  EXPECT_EQ(requestsTo("Personas.php"), 0u);
}

TEST_F(SignInTest, NoConnectionAtTheTapGivesTheFormBack) {
  probe().up = false;
  fillAndSend();
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_EQ(requestsTo("Personas.php"), 0u);
  probe().up = true;
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  h.waitMs(100);
  // Sent again without filling anything in: the expected body shows that number and type outlived
  // the notice.
  send();
  EXPECT_EQ(requestsTo("Personas.php"), 1u);
  EXPECT_EQ(lastBody("Personas.php"), "&id=1020304050&tipo_id=1");
}

TEST_F(SignInTest, SendWhileTheKeyboardIsUpClosesItAndSignsIn) {
  chooseType();
  ASSERT_TRUE(h.tapImage("TextField.png"));
  ASSERT_TRUE(h.type("1020304050"));
  // No enter key and no focus change come before this tap, unlike in typeNumber, so the send
  // itself has to close the keyboard and still read the full number.
  send();
  EXPECT_EQ(eng->stage().keyboardFocus(), nullptr);
  EXPECT_EQ(lastBody("Personas.php"), "&id=1020304050&tipo_id=1");
}

TEST_F(SignInTest, ASecondTapWhileSigningInStartsNothing) {
  chooseType();
  typeNumber("1020304050");
  ASSERT_TRUE(h.tapImage("enviar.png"));
  // This tap follows the first with no wait, and the later one goes by position after 200 ms. Both
  // must be swallowed, or a second sign-in chain would run beside the first.
  ASSERT_TRUE(h.tapImage("enviar.png"));
  h.waitMs(200);
  h.tapAt(login::kSendX, login::kSendY);
  h.waitMs(200);
  EXPECT_EQ(requestsTo("Personas.php"), 1u);
}

TEST_F(SignInTest, ReturningMemberReachesThePasswordScreenWithTheirRecords) {
  upToStoredForm(userRow("1"));
  EXPECT_EQ(lastBody("consultarRol.php"), "&Dato1=4455");
  EXPECT_EQ(lastBody("consulta.php"), "&Dato0=1&Dato1=4455");
  // The credit import is already on its way beside the stored-form request.
  EXPECT_EQ(requestsTo("Deudores.php"), 1u);
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-NEW"));
  EXPECT_FALSE(app->login->onDisplay());
  json profile = store().Ver_Datos_Login();
  ASSERT_EQ(profile.size(), 1u);
  // The profile keeps the password from the user row; the stored form just received is not used
  // for a returning member.
  EXPECT_EQ(profile[0].at("PASSWORD"), "STORED-OLD");
  EXPECT_EQ(profile[0].at("CODIGO"), 4455);
  EXPECT_EQ(profile[0].at("APELLIDOS"), "O'Neil -- Ruiz");
  EXPECT_EQ(profile[0].at("MAIL"), "");
  EXPECT_EQ(profile[0].at("TIPO_USUARIO"), "1");
  json interna = store().Ver_Datos_Interno();
  ASSERT_EQ(interna.size(), 1u);
  // The box was never ticked, so the member's data is stored with the remember mark at 0, which
  // leaves the form empty at the next opening.
  EXPECT_EQ(interna[0].at("RECORDAR_DATOS"), 0);
  EXPECT_EQ(interna[0].at("ULTIMO_INGRESO"), "2026-12-20");
  EXPECT_EQ(interna[0].at("IDENTIFICACION"), "1020304050");
  EXPECT_EQ(interna[0].at("CODIGO_TARVIX"), "4455");
  // No backend password was touched for a returning member.
  EXPECT_EQ(requestsTo("actualizar.php"), 0u);
}

TEST_F(SignInTest, CreditImportFillsTheListInOrderAndEndsTheBusyIndicator) {
  upToStoredForm(userRow("1"));
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-NEW"));
  // The import asks for its four sources one after the other, so they have to be answered in this
  // order: own credits, cosigned credits, contributions, and last the single credit looked up by
  // associate code.
  ASSERT_TRUE(h.respond("Deudores.php", debtorReply(2)));
  ASSERT_TRUE(h.respond("Codeudores.php", cosignerReply()));
  EXPECT_EQ(lastBody("Estado_cuenta.php"), "&id=1020304050&tipo_id=1&producto=2");
  ASSERT_TRUE(h.respond("Estado_cuenta.php", ""));
  EXPECT_EQ(lastBody("QorCreditos.php"), "&IdEstudiante=A-77");
  // Switched on by hand so that the check after the last reply proves the import turned it off;
  // otherwise an earlier step could have done so.
  eng->ui().setActivityIndicator(true);
  ASSERT_TRUE(h.respond("QorCreditos.php",
                        R"({"flag":true,"qor":{"I_Num_Radic":"5","I_Cod_Cliente":"8","D_Monto_Apro":1000,)"
                        R"("c_codeudor":2,"nombre":"Crédito educativo"}})"));
  EXPECT_FALSE(busy());
  json credits = store().Ver_Datos_Creditos();
  ASSERT_EQ(credits.size(), 4u);
  // CODEUDOR records the source of a credit: 0 for the member's own, 1 for cosigned ones and 2 for
  // the one in the last reply. The order of the rows is the order of the replies.
  EXPECT_EQ(credits[0].at("CODEUDOR"), 0);
  EXPECT_EQ(credits[1].at("CODEUDOR"), 0);
  EXPECT_EQ(credits[0].at("CODIGO"), "4455");
  EXPECT_EQ(credits[0].at("F_U_PAGO"), "");
  EXPECT_EQ(credits[2].at("CODEUDOR"), 1);
  EXPECT_EQ(credits[2].at("CODIGO"), "9911");
  EXPECT_EQ(credits[3].at("CODEUDOR"), 2);
  // The amount came as a JSON number in the last reply and is stored as a number, while the codes
  // from the other replies stay text.
  EXPECT_EQ(credits[3].at("MONTO"), 1000);
  EXPECT_EQ(credits[3].at("NOMBRE"), "Crédito educativo");
  // The contributions reply was empty, yet the flag is true: the own-credit reply alone is long
  // enough to set it.
  EXPECT_EQ(store().Ver_Datos_Aportes(), (json{{"ESTADO", "true"}}));
}

// The contributions flag follows the own-credit and contribution reply lengths.
struct FlagCase {
  std::size_t debtorBytes, statementBytes;
  const char* flag;
};
class ContributionsFlag : public SignInTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ContributionsFlag, FromReplyLengths) {
  upToStoredForm(userRow("1"));
  // Filler without any record is enough, since the flag looks at byte counts and not at content.
  // The same filler leaves the credit list empty.
  ASSERT_TRUE(h.respond("Deudores.php", std::string(GetParam().debtorBytes, 'x')));
  ASSERT_TRUE(h.respond("Codeudores.php", ""));
  ASSERT_TRUE(h.respond("Estado_cuenta.php", std::string(GetParam().statementBytes, 'y')));
  ASSERT_TRUE(h.respond("QorCreditos.php", R"({"flag":false,"qor":{}})"));
  EXPECT_EQ(store().Ver_Datos_Creditos(), json::array());
  EXPECT_EQ(store().Ver_Datos_Aportes().value("ESTADO", ""), GetParam().flag);
}

// The cases sit on both limits: 160 bytes of own credits or 150 bytes of contributions give
// "true". With 159 and 149 neither is reached, and with 160 the other reply may be empty.
INSTANTIATE_TEST_SUITE_P(Lengths, ContributionsFlag,
                         ::testing::Values(FlagCase{159, 150, "true"}, FlagCase{159, 149, "false"},
                                           FlagCase{160, 0, "true"}, FlagCase{0, 0, "false"}));

// Replies of the import that are broken in every way still let the chain finish.
struct ImportCase {
  const char* name;
  std::string debtor, cosigned, source;
};
class HostileImport : public SignInTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(HostileImport, AddsNoCreditAndStillEnds) {
  upToStoredForm(userRow("1"));
  ASSERT_TRUE(h.respond("password_encrip.php", "X"));
  ASSERT_TRUE(h.respond("Deudores.php", GetParam().debtor));
  ASSERT_TRUE(h.respond("Codeudores.php", GetParam().cosigned));
  ASSERT_TRUE(h.respond("Estado_cuenta.php", ""));
  eng->ui().setActivityIndicator(true);
  ASSERT_TRUE(h.respond("QorCreditos.php", GetParam().source));
  EXPECT_FALSE(busy());
  EXPECT_EQ(store().Ver_Datos_Creditos(), json::array());
  // The flag is written even when no reply could be read, so its presence shows that the chain ran
  // to its end.
  EXPECT_FALSE(store().Ver_Datos_Aportes().empty());
}

// The truncated reply loses its last 40 characters, so the tags are intact but the JSON does not
// parse. In the huge one the last "<" completes a single opening tag after five million bytes, and
// its final reply opens as many nested arrays without closing one.
INSTANTIATE_TEST_SUITE_P(
    Replies, HostileImport,
    ::testing::Values(
        ImportCase{"truncated", debtorReply(2).substr(0, debtorReply(2).size() - 40), "<desembolsoDTO>>{",
                   "{\"flag\":tr"},
        ImportCase{"huge", std::string(5 * 1024 * 1024, '<') + "desembolsoDTO>",
                   std::string(5 * 1024 * 1024, '{'), std::string(5 * 1024 * 1024, '[')},
        ImportCase{"wrong_types",
                   "<desembolsoDTO>>{\"WS_CONSULTAR_DEUDORResult\":{\"desembolsoDTO\":[1,\"x\",null]}}" +
                       std::string(160, ' '),
                   "<desembolsoDTO>>{\"WS_CONSULTAR_CODEUDORResult\":[]}",
                   "{\"flag\":\"true\",\"qor\":[{\"I_Num_Radic\":\"1\"}]}"},
        ImportCase{"bad_utf8",
                   std::string(200, '\xff') +
                       "<desembolsoDTO>>{\"WS_CONSULTAR_DEUDORResult\":{\"desembolsoDTO\":{\"C\":\"\xc3\"}}}",
                   "\xfe\xfe", "{\"flag\":true,\"qor\":\"\xff\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignInTest, NotAMemberByStatusNeverAsksTheRole) {
  fillAndSend();
  std::string person = kPerson;
  // The replaced piece, the key with its quoted A, is exactly 18 characters long. The new text has
  // the same length, so the rest of the record stays valid JSON.
  person.replace(person.find(R"("C_Estado_Act":"A")"), 18, R"("C_Estado_Act":"R")");
  ASSERT_TRUE(h.respond("Personas.php", person));
  EXPECT_TRUE(shows("Si no puedes ingresar a nuestra APP,"));
  EXPECT_EQ(requestsTo("consultarRol.php"), 0u);
  EXPECT_FALSE(busy());
}

TEST_F(SignInTest, RoleOtherThanTrueIsNotAMember) {
  fillAndSend();
  ASSERT_TRUE(h.respond("Personas.php", kPerson));
  ASSERT_TRUE(h.respond("consultarRol.php", "false"));
  EXPECT_TRUE(shows("Si no puedes ingresar a nuestra APP,"));
  EXPECT_EQ(requestsTo("consulta.php"), 0u);
}

TEST_F(SignInTest, RoleCheckNetworkErrorRebuildsTheScreen) {
  fillAndSend();
  ASSERT_TRUE(h.respond("Personas.php", kPerson));
  // A dropped connection is not read as a "false" role: the screen is built anew and there is no
  // non-member notice to expect.
  ASSERT_TRUE(h.fail("consultarRol.php"));
  EXPECT_TRUE(app->login->onDisplay());
  EXPECT_TRUE(shows("# De Documento"));
  EXPECT_FALSE(busy());
  send();
  EXPECT_EQ(requestsTo("Personas.php"), 1u);  // the number typed is gone with the old screen
}

TEST_F(SignInTest, NewPersonIsRegisteredThenFoundOnTheFirstLogInRoad) {
  fillAndSend();
  ASSERT_TRUE(h.respond("Personas.php", kPerson));
  ASSERT_TRUE(h.respond("consultarRol.php", "true"));
  ASSERT_TRUE(h.respond("consulta.php", "[]"));
  // Kept now because the helper reads the newest request, and a second password is asked for later
  // in this road.
  const std::string first = generatedPassword();
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-FIRST"));
  // Dato7=0 registers the person as not yet logged in, which is what later sends the sign-in down
  // the first log-in road. Dato6 is the stored form, not the generated password itself.
  EXPECT_EQ(
      lastBody("insert_delete.php"),
      "&Dato0=1&Dato1=4455&Dato2=1020304050&Dato3=1&Dato4=Ana María&Dato5=O'Neil -- Ruiz&Dato6=STORED-FIRST"
      "&Dato7=0&Dato8=1&Dato9=A-77&Dato10=1990-01-01");
  EXPECT_TRUE(busy());
  // 2900 ms and then 200 ms enclose a pause of three seconds before the next lookup. The
  // registration request is never answered here, so the lookup does not depend on its reply.
  h.waitMs(2900);
  EXPECT_EQ(requestsTo("consulta.php"), 1u);
  h.waitMs(200);
  ASSERT_EQ(requestsTo("consulta.php"), 2u);
  ASSERT_TRUE(h.respond("consulta.php", userRow("0", "STORED-FIRST")));
  const std::string second = generatedPassword();
  // The password made for the registration is not used again; the first log-in road generates a
  // fresh one and sends its stored form as an update.
  EXPECT_NE(first, second);
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-SECOND"));
  EXPECT_EQ(lastBody("actualizar.php"), "&Dato0=1&Dato1=4455&Dato2=STORED-SECOND");
  EXPECT_TRUE(store().Ver_Datos_Login().empty());  // not before the backend took it
  ASSERT_TRUE(h.respond("actualizar.php", "1"));
  EXPECT_TRUE(shows("Continua con el proceso de"));
  EXPECT_FALSE(busy());
  json profile = store().Ver_Datos_Login();
  ASSERT_EQ(profile.size(), 1u);
  EXPECT_EQ(profile[0].at("PASSWORD"), "STORED-SECOND");
  // The row carried 2026-12-20, but on the first log-in road the date 1990-01-01 is stored
  // instead.
  EXPECT_EQ(store().Ver_Datos_Interno()[0].at("ULTIMO_INGRESO"), "1990-01-01");
}

TEST_F(SignInTest, NewPersonNeverFoundIsRegisteredOnceAndTheSignInGivesUpAfterTwoLookups) {
  fillAndSend();
  ASSERT_TRUE(h.respond("Personas.php", kPerson));
  ASSERT_TRUE(h.respond("consultarRol.php", "true"));
  ASSERT_TRUE(h.respond("consulta.php", ""));
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-FIRST"));
  // The first lookup has already been answered, so the loop starts at 2. Each empty answer starts
  // a new pause, and the count just before its end must still be one lower. After the third empty
  // answer the sign-in gives up.
  for (int lookup = 2; lookup <= 3; ++lookup) {
    EXPECT_TRUE(busy());
    h.waitMs(2900);
    EXPECT_EQ(requestsTo("consulta.php"), static_cast<std::size_t>(lookup - 1));
    h.waitMs(200);
    ASSERT_EQ(requestsTo("consulta.php"), static_cast<std::size_t>(lookup));
    ASSERT_TRUE(h.respond("consulta.php", ""));
  }
  EXPECT_TRUE(shows("No fue posible completar la solicitud."));
  EXPECT_FALSE(busy());
  // Five times the pause goes by, to show that no fourth lookup and no second registration is
  // waiting on a timer.
  h.waitMs(15000);
  EXPECT_EQ(requestsTo("consulta.php"), 3u);
  EXPECT_EQ(requestsTo("insert_delete.php"), 1u);
  EXPECT_EQ(requestsTo("password_encrip.php"), 1u);
  EXPECT_TRUE(store().Ver_Datos_Login().empty());
  // The box's button gives the form back for another try.
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  h.waitMs(200);
  EXPECT_FALSE(shows("No fue posible completar la solicitud."));
  send();
  EXPECT_EQ(requestsTo("Personas.php"), 2u);
}

TEST_F(SignInTest, FailedStoredFormNeverBecomesAPassword) {
  // An earlier profile is put in place so that a wrong write shows: its password would no longer
  // be PREV-STORED. All three failures below are checked against this same profile.
  store().Insertar_Valores_Login("1", "2", "1", "Prev", "Ious", "PREV-STORED", "1", "", "", "", "", "", "");
  upToStoredForm(userRow("0"));
  ASSERT_TRUE(h.fail("password_encrip.php"));
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_EQ(requestsTo("actualizar.php"), 0u);
  EXPECT_EQ(store().Ver_Datos_Login()[0].at("PASSWORD"), "PREV-STORED");
  // An empty stored form is as good as none.
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  h.waitMs(100);
  send();
  ASSERT_TRUE(h.respond("Personas.php", kPerson));
  ASSERT_TRUE(h.respond("consultarRol.php", "true"));
  ASSERT_TRUE(h.respond("consulta.php", userRow("0")));
  ASSERT_TRUE(h.respond("password_encrip.php", ""));
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_EQ(requestsTo("actualizar.php"), 0u);
  // Nor is a server's error page, short as it is.
  ASSERT_TRUE(h.tapImage("aceptar.png"));
  h.waitMs(100);
  send();
  ASSERT_TRUE(h.respond("Personas.php", kPerson));
  ASSERT_TRUE(h.respond("consultarRol.php", "true"));
  ASSERT_TRUE(h.respond("consulta.php", userRow("0")));
  // The status is 500 and the body is short, so a check on length alone would accept it as a
  // stored form.
  ASSERT_TRUE(h.respond("password_encrip.php", kErrorPage, 500));
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_EQ(requestsTo("actualizar.php"), 0u);
  EXPECT_EQ(store().Ver_Datos_Login()[0].at("PASSWORD"), "PREV-STORED");
  EXPECT_FALSE(busy());
}

TEST_F(SignInTest, FirstLogInPasswordNotDeliveredKeepsThePreviousProfile) {
  store().Insertar_Valores_Login("1", "2", "1", "Prev", "Ious", "PREV-STORED", "1", "", "", "", "", "", "");
  upToStoredForm(userRow("0"));
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-NEW"));
  // The new stored form exists but the backend did not confirm it. Writing it to the profile now
  // would leave the device with a password the backend does not have.
  ASSERT_TRUE(h.fail("actualizar.php"));
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_FALSE(shows("Continua con el proceso de"));
  EXPECT_EQ(store().Ver_Datos_Login()[0].at("PASSWORD"), "PREV-STORED");
}

// The first log-in notice ends the road wherever the credit import running beside it has got to:
// the busy indicator is off under the notice, and the import's later replies still land.
class FirstLogInBesideTheImport : public SignInTest, public ::testing::WithParamInterface<int> {
 protected:
  // The import's requests, in the order it sends them, with a reply that adds one credit at the first.
  const std::vector<std::pair<const char*, std::string>> import_ = {{"Deudores.php", debtorReply(1)},
                                                                    {"Codeudores.php", ""},
                                                                    {"Estado_cuenta.php", ""},
                                                                    {"QorCreditos.php", "{}"}};
};

TEST_P(FirstLogInBesideTheImport, NoticeComesWithTheBusyIndicatorOff) {
  // Number of import replies given before the update is confirmed. With 2, own and cosigned
  // credits are answered first, the notice appears, and the contributions and the last credit
  // follow under it.
  const int answeredBefore = GetParam();
  upToStoredForm(userRow("0"));
  ASSERT_TRUE(h.respond("password_encrip.php", "STORED-NEW"));
  for (int i = 0; i < answeredBefore; ++i) ASSERT_TRUE(h.respond(import_[i].first, import_[i].second));
  ASSERT_TRUE(h.respond("actualizar.php", "1"));
  h.waitMs(100);
  ASSERT_TRUE(shows("Continua con el proceso de"));
  EXPECT_FALSE(busy());
  for (int i = answeredBefore; i < static_cast<int>(import_.size()); ++i)
    ASSERT_TRUE(h.respond(import_[i].first, import_[i].second));
  EXPECT_FALSE(busy());
  // The one credit comes from the first import reply, so in case 0 it is stored while the notice
  // is already up.
  EXPECT_EQ(store().Ver_Datos_Creditos().size(), 1u);
  EXPECT_TRUE(shows("Continua con el proceso de"));
}

// 0 to 3: the notice comes while the import is still under way; 4: the import ended first.
INSTANTIATE_TEST_SUITE_P(ImportRepliesBeforeTheNotice, FirstLogInBesideTheImport, ::testing::Range(0, 5));

TEST_F(SignInTest, PersonLookupNetworkErrorIsNotANonMember) {
  fillAndSend();
  ASSERT_TRUE(h.fail("Personas.php"));
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  // The two notices are kept apart: a dropped connection says nothing about membership, so the
  // member must not be told that they are not one.
  EXPECT_FALSE(shows("Si no puedes ingresar"));
}

TEST_F(SignInTest, AppUserQueryNetworkErrorRegistersNobody) {
  fillAndSend();
  ASSERT_TRUE(h.respond("Personas.php", kPerson));
  ASSERT_TRUE(h.respond("consultarRol.php", "true"));
  // An empty answer from this script means an unknown user and starts a registration. A dropped
  // connection must not be taken for that, or an existing member would be registered again.
  ASSERT_TRUE(h.fail("consulta.php"));
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_EQ(requestsTo("password_encrip.php"), 0u);
  EXPECT_EQ(requestsTo("insert_delete.php"), 0u);
}

// Replies of the person lookup that are no person record: the member is told, nothing is kept.
class HostilePerson : public SignInTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(HostilePerson, EndsInANoticeWithTheStoreIntact) {
  // The record with code 7 is a marker: if a broken person reply wrote anything over the stored
  // data, the last check would find another code.
  store().Insertar_Valores_Interna("7", "99", "2", "1", "2026-01-01", "7");
  fillAndSend();
  ASSERT_TRUE(h.respond("Personas.php", GetParam()));
  // Either notice is accepted, since a text can be parsed and found not to be a member, or not be
  // readable at all. What counts is that the road ends in a notice.
  EXPECT_TRUE(shows("Si no puedes ingresar a nuestra APP,") || shows("No cuentas con una conexión"));
  EXPECT_FALSE(busy());
  EXPECT_EQ(store().Ver_Datos_Interno()[0].at("CODIGO"), 7);
}

INSTANTIATE_TEST_SUITE_P(Replies, HostilePerson,
                         ::testing::Values("[]", "12", "{\"I_Codigo\":{}}", "{\"I_Codigo\":",
                                           "<html>500</html>", std::string("{\"I_Codigo\":\"\xff\xfe\"}"),
                                           std::string(5 * 1024 * 1024, '{')));

// App-user replies that are no app-user row never reach the store.
class HostileUser : public SignInTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(HostileUser, NeverWritesAProfile) {
  fillAndSend();
  ASSERT_TRUE(h.respond("Personas.php", kPerson));
  ASSERT_TRUE(h.respond("consultarRol.php", "true"));
  ASSERT_TRUE(h.respond("consulta.php", GetParam()));
  // A reply may be taken for "no such user" and lead to a registration, or be turned down at once;
  // the test allows both. If a stored form was requested it is answered, so that a profile written
  // from it would be caught.
  if (h.requestsTo("password_encrip.php").size() == 1) {
    ASSERT_TRUE(h.respond("password_encrip.php", "S"));
  }
  EXPECT_TRUE(store().Ver_Datos_Login().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HostileUser,
    ::testing::Values("<html>Internal Server Error</html>", std::string(5 * 1024 * 1024, 'z'),
                      "{\"CODIGO\":5,\"ID\":[1]}",
                      // rows cut short: every field up to the password, up to
                      // the last log-in date
                      R"(["4455","1020304050","1","Ana","Ruiz","STORED-OLD","1"])",
                      R"(["4455","1020304050","1","Ana","Ruiz","STORED-OLD","1","1","A-77"])"));

// A returning member's row cut short is a malformed reply: the failure notice and nothing written,
// so the right password still works on the next try.
TEST_F(SignInTest, AppUserRowCutShortIsToldAndWritesNothing) {
  fillAndSend();
  ASSERT_TRUE(h.respond("Personas.php", kPerson));
  ASSERT_TRUE(h.respond("consultarRol.php", "true"));
  // Nine values, so the last log-in date is missing although the password is there. The road must
  // stop before the stored-form request and leave both tables empty.
  ASSERT_TRUE(
      h.respond("consulta.php", R"(["4455","1020304050","1","Ana","Ruiz","STORED-OLD","1","1","A-77"])"));
  EXPECT_TRUE(shows("No cuentas con una conexión"));
  EXPECT_FALSE(busy());
  EXPECT_EQ(requestsTo("password_encrip.php"), 0u);
  EXPECT_TRUE(store().Ver_Datos_Login().empty());
  EXPECT_TRUE(store().Ver_Datos_Interno().empty());
}

TEST_F(SignInTest, RememberedMemberIsPrefilledOnTheNextStart) {
  // Type 3 and remember mark 1 are what the opening form reads back: the type appears under its
  // name, and sending without touching anything uses tipo_id=3.
  store().Insertar_Valores_Interna("4455", "1020304050", "3", "1", "2026-12-20", "4455");
  app->login->main();
  EXPECT_TRUE(shows("1020304050"));
  EXPECT_TRUE(shows("Tarjeta de Identidad"));
  send();
  EXPECT_EQ(lastBody("Personas.php"), "&id=1020304050&tipo_id=3");
}

TEST_F(SignInTest, TickedBoxIsRememberedAndPrefillsTheNextScreen) {
  chooseType("Pasaporte");
  typeNumber("PA7834512");
  ASSERT_TRUE(h.tapImage("Checkbox.png"));
  send();
  ASSERT_TRUE(h.respond("Personas.php", kPerson));
  ASSERT_TRUE(h.respond("consultarRol.php", "true"));
  ASSERT_TRUE(h.respond("consulta.php", userRow("1")));
  ASSERT_TRUE(h.respond("password_encrip.php", "X"));
  json interna = store().Ver_Datos_Interno();
  ASSERT_EQ(interna.size(), 1u);
  EXPECT_EQ(interna[0].at("RECORDAR_DATOS"), 1);
  // What was typed is stored, not what the person record says: the record holds 1020304050 and
  // type 1, while the table keeps the passport number and type 4.
  EXPECT_EQ(interna[0].at("IDENTIFICACION"), "PA7834512");
  EXPECT_EQ(interna[0].at("TIPO_ID"), 4);
  app->login->main();
  EXPECT_TRUE(shows("PA7834512"));
  EXPECT_TRUE(shows("Pasaporte"));
}

TEST_F(SignInTest, UnrememberedMemberSeesAnEmptyForm) {
  // The same record as for a remembered member except for the fourth value, the remember mark,
  // which is 0. The stored number must then not appear on the form.
  store().Insertar_Valores_Interna("4455", "1020304050", "3", "0", "2026-12-20", "4455");
  app->login->main();
  EXPECT_TRUE(shows("# De Documento"));
  EXPECT_TRUE(shows("Tipo de Documento"));
  EXPECT_FALSE(shows("1020304050"));
}

TEST_F(SignInTest, PickerListHidesTheFieldAndTheBox) {
  ASSERT_TRUE(h.tapText("Tipo de Documento"));
  h.waitMs(400);
  // The field and the box are hidden while the list is open and have to come back once a row is
  // chosen; both directions are checked.
  EXPECT_FALSE(shows("# De Documento"));
  EXPECT_FALSE(shows("Recordar mis datos"));
  ASSERT_TRUE(h.tapText("Pasaporte"));
  h.waitMs(400);
  EXPECT_TRUE(shows("# De Documento"));
  EXPECT_TRUE(shows("Recordar mis datos"));
}

// ---- the form's finish ----

engine::Bounds boundsOf(engine::Group& root, const std::string& image) {
  // Uses the first match and gives default bounds when the image is not found. Callers check for
  // empty bounds before comparing, so a missing image is reported as such.
  auto found = engine::findByImage(root, image);
  return found.empty() ? engine::Bounds{} : found.front()->contentBounds();
}

TEST_F(SignInTest, PickerBoxStaysClearOfTheDocumentField) {
  const engine::Bounds box = boundsOf(root(), "combobox.png");
  const engine::Bounds field = boundsOf(root(), "TextField.png");
  ASSERT_FALSE(box.empty());
  ASSERT_FALSE(field.empty());
  // yMax is the lower edge, so the box may touch the top of the field but not reach into it.
  EXPECT_LE(box.yMax, field.yMin);
}

TEST_F(SignInTest, TheLineBetweenTheLinksLiesOnTheForgottenPasswordUnderline) {
  auto forget = engine::findByImage(root(), "Forget_Pass.png");
  ASSERT_EQ(forget.size(), 1u);
  const engine::Bounds link = forget.front()->contentBounds();
  // The link image draws its underline on its rows 31 and 32 (of 40), 286 units wide.
  const float underlineTop = link.yMin + 31, underlineBottom = link.yMin + 33;
  int lines = 0;
  // Held in a std::function because the lambda calls itself for nested groups, so a line is found
  // at whatever depth it lies.
  std::function<void(engine::Group&)> walk = [&](engine::Group& g) {
    for (const auto& child : g.children()) {
      if (auto* inner = dynamic_cast<engine::Group*>(child.get())) walk(*inner);
      if (child->kind() != engine::ObjectKind::Line) continue;
      const engine::Bounds b = child->contentBounds();
      // Leaves out lines elsewhere on the screen. The 40 extra units below the link still catch a
      // separator drawn too low, which then fails the checks below instead of going unnoticed.
      if (b.yMax < link.yMin || b.yMin > link.yMax + 40) continue;
      ++lines;
      EXPECT_GE(b.yMin, underlineTop - 0.5f);
      EXPECT_LE(b.yMax, underlineBottom + 0.5f);
      // The link is 286 units wide around x = 384, so half of it is 143, plus the same half unit
      // of tolerance as for the height.
      EXPECT_GE(b.xMin, 384 - 143.5f);
      EXPECT_LE(b.xMax, 384 + 143.5f);
    }
  };
  walk(root());
  EXPECT_EQ(lines, 1);
}

TEST_F(SignInTest, OpenPickerListLeavesNoPartOfTheSendImageShowing) {
  // This plain pointer is used again after the list has closed, so the test relies on the form
  // keeping the same image object. The name hides the fixture's send() in this test.
  auto send = engine::findByImage(root(), "enviar.png");
  ASSERT_EQ(send.size(), 1u);
  ASSERT_TRUE(h.tapText("Tipo de Documento"));
  h.waitMs(400);
  float rowsBottom = 0;
  // A row may show either image, so both are searched and the lowest edge of them all marks the
  // end of the list.
  for (const char* row : {"Combo.png", "Combo_Over.png"}) {
    for (auto* r : engine::findByImage(root(), row))
      rowsBottom = std::max(rowsBottom, r->contentBounds().yMax);
  }
  // Without this check a list that never opened would leave the value at 0, and a hidden send
  // image would then let the test pass.
  ASSERT_GT(rowsBottom, 0);
  const bool shows = send.front()->isEffectivelyVisible();
  EXPECT_TRUE(!shows || send.front()->contentBounds().yMax <= rowsBottom)
      << "the send image's lower edge shows under the list";
  ASSERT_TRUE(h.tapText("Pasaporte"));
  h.waitMs(400);
  EXPECT_TRUE(send.front()->isEffectivelyVisible());
}

TEST_F(SignInTest, ChoosingTheRowOverTheSendImageDoesNotSend) {
  // The list's last row lies over the send image: the tap that closes the list ends there.
  chooseType("NIT");
  // A type is chosen but no number typed, so a tap passed on to the send image would have raised
  // this notice.
  EXPECT_FALSE(shows("Por favor completa todos los"));
  EXPECT_TRUE(shows("NIT"));
  typeNumber("900123456");
  send();
  EXPECT_EQ(lastBody("Personas.php"), "&id=900123456&tipo_id=5");
}

// ---- the generated password ----

TEST(GeneratedPassword, SixLowerCaseLettersOrDigits) {
  std::set<std::string> seen;
  bool letter = false, digit = false;
  for (int i = 0; i < 200; ++i) {
    auto p = velmora::generatedPassword();
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->size(), 6u);
    for (char c : *p) {
      // This check comes first, so the two comparisons after it can tell letters from digits: in
      // ASCII the digits lie below the lower-case letters.
      ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << *p;
      letter |= c >= 'a';
      digit |= c <= '9';
    }
    seen.insert(*p);
  }
  EXPECT_TRUE(letter && digit);
  // Leaves room for a few chance repeats among the 200 while still catching a source that returns
  // the same few values.
  EXPECT_GT(seen.size(), 190u);
}

TEST(GeneratedPassword, BiasedBytesAreDrawnAgainAndAFailingSourceGivesNone) {
  // 255 is above the largest multiple of 26 and 10 and must be skipped, never folded.
  std::vector<std::uint8_t> bytes = {0, 255, 1, 1, 5, 0, 25, 1, 255, 9, 0, 0, 1, 0, 0, 2};
  std::size_t next = 0;
  auto scripted = [&](std::uint8_t* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      // Running out of bytes counts as a failing source, so a generator that drew more than the
      // script holds would give no password instead of reading past the end.
      if (next >= bytes.size()) return false;
      out[i] = bytes[next++];
    }
    return true;
  };
  // Each character takes a byte for its kind, then one for its value: 0 and 1 give b (255
  // skipped), 1 and 5 give 5, 0 and 25 give z, 1 and 9 give 9 (255 skipped), 0 and 0 give a, 1 and
  // 0 give 0. The last two bytes stay unread.
  EXPECT_EQ(velmora::generatedPassword(scripted), std::optional<std::string>("b5z9a0"));
  EXPECT_EQ(velmora::generatedPassword([](std::uint8_t*, std::size_t) { return false; }), std::nullopt);
}

}  // namespace

namespace {

// Two dialogs in a row over the log-in form each lay a dim layer; giving the form back twice must
// leave none of them behind.
TEST_F(SignInTest, NestedDimLayersAllComeOff) {
  const auto group = app->login->group();
  ASSERT_TRUE(group);
  // The starting count is the reference, since the form has children of its own. Each Addline adds
  // one child and each Destroyline removes one, so calls have to be paired to get back to it.
  const std::size_t n = group->numChildren();
  app->login->Addline();
  app->login->Addline();
  EXPECT_EQ(group->numChildren(), n + 2);
  app->login->Destroyline();
  app->login->Destroyline();
  EXPECT_EQ(group->numChildren(), n);
  app->login->Destroyline();  // nothing left: harmless
  EXPECT_EQ(group->numChildren(), n);
}

}  // namespace
