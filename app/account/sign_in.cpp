#include "account/sign_in.hpp"

#include "account/credit_import.hpp"
#include "account/cuenta_comun.hpp"
#include "account/login.hpp"
#include "account/password.hpp"
#include "account/random_password.hpp"
#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "base/respuesta.hpp"
#include "core/probe.hpp"
#include "core/screen_base.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/comboBox.hpp"
#include "marco/navegacion.hpp"

namespace velmora {

using nlohmann::json;

namespace {

constexpr const char* kNeverLoggedIn = "1990-01-01";
// A registered app user is looked up again this long after the registration was sent.
constexpr engine::Millis kRegistrationWait = 3000;
// How often the app user is looked up again after the registration before the sign-in gives up.
constexpr int kLookupsAfterRegistration = 2;
// The tap shows the busy indicator at once and does the work a moment later.
constexpr engine::Millis kTapDelay = 70;
// An app-user reply this short holds no record.
constexpr std::size_t kNoUser = 10;

std::string chosenType(const json& value) {
  std::string text = replies::text(value);
  return text == "0" ? std::string() : text;
}

}  // namespace

SignIn::SignIn(App& app) : app(app), import_(std::make_unique<CreditImport>(app)) {}

SignIn::~SignIn() = default;

const replies::Fields& SignIn::userFields() {
  static const replies::Fields fields = {
      "CODIGO",         "ID",           "TIPO_ID",         "NOMBRES",       "APELLIDOS", "PASSWORD",
      "PRIMER_INGRESO", "TIPO_USUARIO", "CODIGO_ASOCIADO", "ULTIMO_INGRESO"};
  return fields;
}

std::string SignIn::statusCode(const std::string& letter) {
  if (letter == "A") return "1";
  if (letter == "I") return "3";
  // Empty, and any letter the core system may add later: no status code.
  return {};
}

std::string SignIn::person(const char* field) const { return replies::textField(person_, field); }

void SignIn::post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
                  Handler handler) {
  road_.post(url, engine::formBody(form),
             [this, handler](const engine::NetworkEvent& ev) { (this->*handler)(ev); });
}

void SignIn::start() {
  if (running_) return;
  running_ = true;
  registered_ = false;
  lookupsAfterRegistration_ = 0;
  sequence_.renew();
  road_.dropped();
  road_.opening();
  road_.busy(true);
  engine::after(app.engine.runtime(), sequence_, kTapDelay, [this] { checks(); });
}

void SignIn::finish() { running_ = false; }

void SignIn::checks() {
  // The credit list goes at every tap: whatever follows, it will hold only this sign-in's credits.
  app.fileSqlite->Eliminar_Creditos();
  login& screen = *app.login;
  documento_ = screen.numeroDocumento();
  tipo_ = chosenType(app.comboBox->returnCombo());
  if (documento_.empty() || tipo_.empty()) {
    screen.Addline();
    screen.remove_Event();
    road_.busy(false);
    app.Notificaciones->Ingrese_Usuario(login::kSendX, login::kSendY);
    finish();
    return;
  }
  if (!probe::reachable(app)) {
    screen.Addline();
    screen.remove_Event();
    road_.busy(false);
    app.Notificaciones->No_hay_internet(login::kSendX, login::kSendY);
    finish();
    return;
  }
  screen.remove_Event();
  screen.mostrarEnviar();
  post(app.properties->servidor() + "Personas.php", {{"id", documento_}, {"tipo_id", tipo_}},
       &SignIn::onPerson);
}

void SignIn::notMember() {
  road_.busy(false);
  app.login->Addline();
  app.login->remove_Event();
  app.Notificaciones->No_Existe_Usuario(login::kSendX, login::kSendY);
  finish();
}

void SignIn::noConnection() {
  road_.busy(false);
  app.login->Addline();
  app.login->remove_Event();
  app.Notificaciones->No_hay_internet(login::kSendX, login::kSendY);
  finish();
}

void SignIn::failed() {
  road_.busy(false);
  app.login->Addline();
  app.login->remove_Event();
  app.Notificaciones->Mns_Notificacion(kFalloSolicitud);
  finish();
}

void SignIn::onPerson(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  if (isError) {
    // Nothing was learnt about the person: the member is told to check the connection, not that
    // they are not a member.
    noConnection();
    return;
  }
  if (response.empty()) {
    notMember();
    return;
  }
  person_ = json::parse(response, nullptr, false);
  const std::string status = person("C_Estado_Act");
  // A reply that is no person record (or one without the core-system code) identifies nobody.
  if (!person_.is_object() || person("I_Codigo").empty() || status == "E" || status == "R") {
    if (!person_.is_object()) engine::log("sign-in: the person lookup did not answer a person record");
    notMember();
    return;
  }
  post(app.properties->servidor() + "consultarRol.php", {{"Dato1", person("I_Codigo")}}, &SignIn::onRole);
}

void SignIn::onRole(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  if (isError) {
    app.login->Destroy();
    app.login->main();
    road_.busy(false);
    finish();
    return;
  }
  if (response != "true") {
    notMember();
    return;
  }
  askUser();
}

void SignIn::askUser() {
  post(app.properties->servidor_base() + "consulta.php", {{"Dato0", "1"}, {"Dato1", person("I_Codigo")}},
       &SignIn::onUser);
}

void SignIn::onUser(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  if (isError) {
    // An unanswered query must not pass for "no app user": that would register the member again.
    noConnection();
    return;
  }
  if (registered_ && replies::atMost(response, kNoUser)) {
    // The registration went out once and is not found yet: look again a few times, never
    // register twice (every registration would be one more record on the backend).
    if (lookupsAfterRegistration_ >= kLookupsAfterRegistration) {
      engine::log("sign-in: the registered app user was not found; the sign-in gives up");
      failed();
      return;
    }
    ++lookupsAfterRegistration_;
    engine::after(app.engine.runtime(), sequence_, kRegistrationWait, [this] { askUser(); });
    return;
  }
  auto password = generatedPassword();
  if (!password) {
    engine::log("sign-in: the system random source failed; no password was made");
    noConnection();
    return;
  }
  generated_ = std::move(*password);
  if (replies::atMost(response, kNoUser)) {
    newUser_ = true;
    user_ = {};
  } else {
    newUser_ = false;
    user_ = replies::leadingFields(response, userFields());
    // A row cut short would write a profile without its password and last log-in date. The reader
    // never takes a row's last value, so a whole row carries one more (the registration time).
    if (user_.get("CODIGO").empty() || user_.size() < userFields().size()) {
      engine::log("sign-in: the app-user query did not answer an app-user row");
      noConnection();
      return;
    }
    previousDate_ = user_.get("ULTIMO_INGRESO");
    import_->start({user_.get("CODIGO"), person("I_Codigo"), person("C_Identificacion"),
                    person("I_Tipo_Iden"), person("C_Codigo_Asoc")});
  }
  post(app.properties->servidor_base() + "password_encrip.php", {{"Dato1", generated_}},
       &SignIn::onStoredForm);
}

void SignIn::onStoredForm(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  // Only a delivered, non-empty stored form may become anybody's password.
  if (isError || response.empty()) {
    noConnection();
    return;
  }
  const std::string& stored = response;
  if (newUser_) {
    app.fileSqlite->Insertar_Valores_Lumatra(
        person("I_Codigo"), person("C_Identificacion"), person("I_Tipo_Iden"), person("C_Nombres"),
        person("C_Apellidos"), stored, "0", statusCode(person("C_Estado_Act")), person("C_Codigo_Asoc"),
        kNeverLoggedIn);
    registered_ = true;
    ++lookupsAfterRegistration_;
    engine::after(app.engine.runtime(), sequence_, kRegistrationWait, [this] { askUser(); });
    return;
  }
  if (user_.get("PRIMER_INGRESO") == "0") {
    // The first log-in: the member chooses a password next, so the fresh one becomes the backend's
    // and the profile's until then.
    previousDate_ = kNeverLoggedIn;
    app.login->quitarEnviar();
    const std::string codigo = user_.get("CODIGO");
    app.fileSqlite->Actualizar_Password(codigo, stored,
                                        sequence_.guard([this, stored](const Outcome& outcome) {
                                          onFirstPassword(outcome.delivered(), stored);
                                        }));
    return;
  }
  // A returning member: the password screen compares with the stored form the backend holds.
  writeRecords(user_.get("PASSWORD"));
  app.login->Destroy();
  app.password->main();
  road_.busy(false);
  finish();
}

void SignIn::onFirstPassword(bool delivered, const std::string& stored) {
  // The profile keeps the previous stored form unless the backend took the new one.
  if (delivered) writeRecords(stored);
  // The road ends here, in the first log-in notice or the no-connection one. The credit import
  // started with the app-user record takes up to four replies to this branch's two and goes on
  // behind the notice: it must not keep the busy indicator over a dialog that waits for the member.
  road_.busy(false);
  finish();
  // A member who left the log-in screen meanwhile is not called back to it.
  if (app.navegacion->Respuesta_Pantalla() != "login") return;
  app.login->Addline();
  if (!delivered) {
    app.login->remove_Event();
    app.Notificaciones->No_hay_internet(login::kSendX, login::kSendY);
    return;
  }
  // The one sign-in dialog whose button does not stand in for the send image.
  app.Notificaciones->Ingreso_Primera_Vez(kCentreX, 740);
}

void SignIn::writeRecords(const std::string& pass) {
  const std::string codigo = user_.get("CODIGO");
  app.fileSqlite->Insertar_Valores_Login(
      codigo, person("C_Identificacion"), person("I_Tipo_Iden"), person("C_Nombres"), person("C_Apellidos"),
      pass, statusCode(person("C_Estado_Act")), person("C_Codigo_Asoc"), person("C_E_Mail"), person("C_Sexo"),
      person("C_Telefono"), person("C_Direccion"), person("I_Ciudad_Res"));
  app.fileSqlite->Insertar_Valores_Interna(codigo, documento_, tipo_, app.login->recordarDatos() ? "1" : "0",
                                           previousDate_, person("I_Codigo"));
}

}  // namespace velmora
