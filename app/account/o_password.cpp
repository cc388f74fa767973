#include "account/o_password.hpp"

#include <utility>

#include "account/campo_imagen.hpp"
#include "account/cuenta_comun.hpp"
#include "account/login.hpp"
#include "account/password.hpp"
#include "account/random_password.hpp"
#include "account/sign_in.hpp"
#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "base/respuesta.hpp"
#include "core/probe.hpp"
#include "datos/FileSqlite.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/comboBox.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"

namespace velmora {

using nlohmann::json;

namespace {

constexpr float kFieldImageW = 460, kFieldImageH = 70;
// The dialogs of this screen put their accept button here.
constexpr float kDialogX = kCentreX, kDialogY = 740;
constexpr std::size_t kNoUser = 10;

}  // namespace

o_password::o_password(App& app) : FormScreen(app, "o_pass") {}

// Out of line: the fields are complete only here.
o_password::~o_password() = default;

std::string o_password::mensajeCorreo(const std::string& temporal) {
  return "Estas recuperando tu contraseña?, tu contraseña temporal es: " + temporal +
         " por favor cambiarla de nuevo";
}

void o_password::main() {
  Destroy();
  auto& props = *app.properties;
  const float top = static_cast<float>(props.top());
  group_ = engine::newGroup(&app.engine.stage().root());
  account::encabezado(*group_, top, "¿Olvidaste tu contraseña?", "Ubuntu-B", 19);

  if (auto picker = app.comboBox->crearComboBox(login::tiposDocumento(), kFieldImageW - 40, kFieldImageH - 20,
                                                top + 370, 0, 0)) {
    group_->insert(picker);
  }

  CampoImagen::Opciones campo;
  campo.y = top + 450;
  campo.placeholder = login::kPlaceholder;
  // Passports carry letters, as on the log-in screen: the full keyboard, not the number pad.
  campo.teclado = engine::KeyboardType::Default;
  campo_ = std::make_unique<CampoImagen>(app.engine.stage(), *group_, campo);

  const float checkY = top + 530;
  auto box = account::casilla(*group_, "Enviar por correo electrónico", "Correo", "Images/Checkbox2.png",
                              checkY, false);
  checkLabel_ = std::move(box.etiqueta);
  check_ = std::move(box.caja);

  aceptar_ = engine::newImage(group_.get(), "Images/aceptar.png");
  if (aceptar_) {
    aceptar_->x = kCentreX;
    aceptar_->y = top + 620;
  }
  attachTaps();

  if (auto bar = app.navegacion->main("o_pass")) group_->insert(bar);
  if (auto bar = app.navegacion_var->Botones_o_pass_navegacion()) group_->insert(bar);
}

void o_password::attachTaps() {
  account::attachTap(aceptar_, "EventBoton_a", [owner = &app] { owner->o_password->EventBoton_a(); });
}

void o_password::detachTaps() {
  if (aceptar_) aceptar_->removeTap("EventBoton_a");
}

void o_password::release() {
  campo_.reset();
  check_.reset();
  checkLabel_.reset();
  aceptar_.reset();
}

void o_password::disable() { app.comboBox->Remove_Combo(); }

void o_password::enable() { app.comboBox->Add_Combo(); }

void o_password::Ocultar() {
  if (campo_) campo_->ocultar();
  if (check_) check_->isVisible = false;
  if (checkLabel_) checkLabel_->isVisible = false;
}

void o_password::Visible() {
  if (campo_) campo_->mostrar();
  if (check_) check_->isVisible = true;
  if (checkLabel_) checkLabel_->isVisible = true;
}

// ---- submit ----

void o_password::EventBoton_a() {
  // A recovery under way answers for itself: a second tap starts nothing.
  if (running_ || !group_) return;
  if (!check_ || !check_->isOn()) {
    Addline();
    remove_Event();
    app.Notificaciones->Select_Send(kDialogX, kDialogY);
    return;
  }
  const std::string documento = campo_ ? campo_->texto() : std::string();
  std::string tipo = replies::text(app.comboBox->returnCombo());
  if (tipo == "0") tipo.clear();
  if (documento.empty() || tipo.empty()) {
    Addline();
    remove_Event();
    app.Notificaciones->Espacios_Vacios_pass(kDialogX, kDialogY);
    return;
  }
  if (!probe::reachable(app)) {
    Addline();
    remove_Event();
    app.Notificaciones->No_hay_internet(kDialogX, kDialogY);
    return;
  }
  remove_Event();
  running_ = true;
  // A new chain: whatever an earlier one still waited for is dropped with its turn.
  turno_.renew();
  cadenaRoad_.dropped();
  cadenaRoad_.opening();
  cadena_ = std::make_unique<Cadena>();
  cadena_->documento = documento;
  cadena_->tipo = tipo;
  post(app.properties->servidor() + "Personas.php", {{"id", documento}, {"tipo_id", tipo}},
       &o_password::onPersona);
  cadenaRoad_.busy(true);
}

void o_password::post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
                      void (o_password::*handler)(const engine::NetworkEvent&)) {
  cadenaRoad_.post(url, engine::formBody(form), [this, handler](const engine::NetworkEvent& ev) {
    if (sigue()) (this->*handler)(ev);
  });
}

void o_password::fin() {
  cadenaRoad_.busy(false);
  running_ = false;
  if (cadena_) cadena_->fallida = true;
}

void o_password::sinConexion() {
  fin();
  if (!onDisplay()) return;
  // Whatever dimmed the form on the way goes: one overlay lies under the notice, and its button
  // takes that one away as it gives the form back.
  overlays_.popAll();
  Addline();
  remove_Event();
  app.Notificaciones->No_hay_internet(kDialogX, kDialogY);
}

void o_password::onPersona(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  if (isError) {
    sinConexion();
    return;
  }
  json person = response.empty() ? json() : json::parse(response, nullptr, false);
  const std::string codigo = person.is_object() ? replies::textField(person, "I_Codigo") : std::string();
  if (codigo.empty()) {
    if (!response.empty()) engine::log("o_password: the person lookup did not answer a person record");
    fin();
    if (onDisplay()) {
      Addline();
      app.Notificaciones->No_Existe_Usuario(kDialogX, kDialogY);
    }
    return;
  }
  cadena_->codigo = codigo;
  cadena_->correo = replies::textField(person, "C_E_Mail");
  post(app.properties->servidor_base() + "consulta.php", {{"Dato0", "1"}, {"Dato1", codigo}},
       &o_password::onUsuario);
}

void o_password::onUsuario(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  if (isError) {
    sinConexion();
    return;
  }
  if (replies::atMost(response, kNoUser)) {
    fin();
    if (onDisplay()) {
      Addline();
      app.Notificaciones->No_Existe_UsuarioR(kDialogX, kDialogY);
    }
    return;
  }
  replies::Record user = replies::singleRow(response, SignIn::userFields());
  const std::string& codigoUsuario = user.get("CODIGO");
  // App-user codes are numbers; anything else is no app-user row.
  if (codigoUsuario.empty() || codigoUsuario.find_first_not_of("0123456789") != std::string::npos) {
    engine::log("o_password: the app-user query did not answer an app-user row");
    sinConexion();
    return;
  }
  auto temporal = generatedPassword();
  if (!temporal) {
    engine::log("o_password: the system random source failed; no temporary password was made");
    sinConexion();
    return;
  }
  cadena_->codigoUsuario = codigoUsuario;
  cadena_->temporal = std::move(*temporal);
  // This overlay stays until the screen goes.
  Addline();
  post(app.properties->servidor_base() + "password_encrip.php", {{"Dato1", cadena_->temporal}},
       &o_password::onCifrado);
  post(app.properties->servidor_base() + "consulta.php",
       {{"Dato0", "2"}, {"Dato1", "2"}, {"Dato2", cadena_->codigo}}, &o_password::onDispositivos);
}

void o_password::onCifrado(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  // No stored form came back: the temporary password must not become the member's, and nobody is
  // told of it.
  if (isError || !account::formaGuardada(response)) {
    sinConexion();
    return;
  }
  cadena_->forma = response;
  guardar();
}

void o_password::guardar() {
  ++cadena_->envios;
  cadenaRoad_.busy(true);
  app.fileSqlite->Actualizar_Password(cadena_->codigoUsuario, cadena_->forma,
                                      turno_.guard([this](const Outcome& outcome) {
                                        if (sigue()) onGuardada(outcome.delivered());
                                      }));
}

void o_password::onGuardada(bool delivered) {
  // A lost reply does not mean the backend kept the old password: it may have taken the new one
  // just before the connection dropped. The identical replacement again, after the road's wait,
  // settles it, and a password the backend took then reaches the member.
  // The store switched the busy indicator off with the lost reply; it stays on through the wait.
  if (!delivered && cadenaRoad_.retry(cadena_->envios, [this] { guardar(); })) {
    cadenaRoad_.busy(true);
    return;
  }
  if (!delivered) {
    // The backend may still hold the previous password: a notice or an e-mail with the temporary
    // one would send the member to a password that does not work.
    sinConexion();
    return;
  }
  cadena_->guardada = true;
  if (cadena_->dispositivos) avisar();
}

void o_password::onDispositivos(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  cadena_->dispositivos = std::make_pair(isError, response);
  if (cadena_->guardada) avisar();
}

void o_password::avisar() {
  FileSqlite::DeviceRecords devices;
  std::size_t count = 0;
  const auto& [isError, response] = *cadena_->dispositivos;
  if (isError) {
    engine::log("o_password: the member's devices could not be read; no push goes out");
  } else {
    replies::Rows rows = password::Convertir_Dato(response);
    for (const auto& r : rows.records) devices.push_back(r.toJson());
    count = rows.count;
  }
  app.fileSqlite->Inscribir_Notificacion(3, cadena_->codigo, cadena_->temporal, devices, count);
  cadenaRoad_.busy(true);
  post(app.properties->segundoHost() + "EnviarEmailCooperativa.php",
       {{"email", cadena_->correo}, {"mensaje", mensajeCorreo(cadena_->temporal)}}, &o_password::onCorreo);
}

void o_password::onCorreo(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  if (isError) {
    // The password was replaced and the inbox notice recorded: the member is told the mail did not
    // go, so that they look for the notice.
    sinConexion();
    return;
  }
  fin();
  // A late answer finds the member elsewhere: nothing is laid over the other screen.
  if (!onDisplay()) return;
  json reply = json::parse(response, nullptr, false);
  std::string message = reply.is_object() ? replies::textField(reply, "message") : std::string();
  if (message.empty()) {
    engine::log("o_password: the e-mail service answered no message");
    message = "Revisa tus notificaciones para conocer tu contraseña temporal.";
  }
  app.Notificaciones->Ingreso_Primera_Vez1(kDialogX, kDialogY, message);
}

}  // namespace velmora
