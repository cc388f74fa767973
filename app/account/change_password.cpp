#include "account/change_password.hpp"

#include <utility>

#include "account/campo_imagen.hpp"
#include "account/cuenta_comun.hpp"
#include "account/login.hpp"
#include "account/password.hpp"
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
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"

namespace velmora {

using nlohmann::json;

namespace {

constexpr float kDialogX = kCentreX, kDialogY = 740;
constexpr std::size_t kNoDevice = 10;

bool esLetra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool esDigito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

change_password::change_password(App& app) : FormScreen(app, "c_pass") {}

// Out of line: the fields are complete only here.
change_password::~change_password() = default;

// "abc123" passes; "abcdef" fails for want of a digit and "ab1" for its length. The bytes of "ñ"
// are neither letter nor digit here, so "año123" fails. Since only ASCII can pass, the byte count
// of an accepted text is also its character count.
bool change_password::reglaValida(std::string_view text) {
  if (text.size() < 6) return false;
  bool letra = false, digito = false;
  for (char c : text) {
    if (esLetra(c)) {
      letra = true;
    } else if (esDigito(c)) {
      digito = true;
    } else {
      return false;
    }
  }
  return letra && digito;
}

std::string change_password::Respuesta_Pantalla() const {
  switch (modo_) {
    case Modo::PrimerIngreso:
      return "login";
    case Modo::DatosPersonales:
      return "actualizar";
    case Modo::CambioIngreso:
      break;
  }
  return "c_pass";
}

void change_password::main() {
  const std::string opener = app.navegacion->Respuesta_Pantalla();
  // The first log-in asks for no present password, so only the sign-in's own first-log-in road
  // may choose it; a detour through the bottom bar or the web view comes back in the mode it left.
  const bool desvio = opener == "c_pass" || opener == "sedes" || opener == "solicitud_productos";
  const auto& user = app.login->signIn().user();
  const bool primerIngreso = !user.get("CODIGO").empty() && user.get("PRIMER_INGRESO") == "0";
  if (opener == "actualizar") {
    modo_ = Modo::DatosPersonales;
  } else if (opener == "login" && primerIngreso) {
    modo_ = Modo::PrimerIngreso;
  } else if (!(desvio && modoElegido_)) {
    modo_ = Modo::CambioIngreso;
  }
  modoElegido_ = true;

  Destroy();
  road_.opening();
  auto& props = *app.properties;
  const float top = static_cast<float>(props.top());
  group_ = engine::newGroup(&app.engine.stage().root());
  account::encabezado(*group_, top, "Cambia tu contraseña", "Ubuntu-R", 23);

  std::vector<std::string> placeholders;
  if (modo_ == Modo::PrimerIngreso) {
    placeholders = {"Contraseña", "Confirmar contraseña"};
  } else {
    placeholders = {"Contraseña anterior", "Contraseña nueva", "Confirmar contraseña"};
  }
  float y = top + 380;
  for (const auto& placeholder : placeholders) {
    CampoImagen::Opciones o;
    o.y = y;
    o.placeholder = placeholder;
    o.seguro = true;
    campos_.push_back(std::make_unique<CampoImagen>(app.engine.stage(), *group_, o));
    y += 85;
  }
  confirmar_ = engine::newImage(group_.get(), "Images/confirmar.png");
  if (confirmar_) {
    confirmar_->x = kCentreX;
    confirmar_->y = y + 20;
  }

  if (auto bar = app.navegacion->main("c_pass")) group_->insert(bar);
  if (auto bar = app.navegacion_var->Botones_c_pass_navegacion()) group_->insert(bar);
  // The screen answers taps only from the end of the enabling delay.
  remove_Event();
  add_Event();
}

void change_password::attachTaps() {
  account::attachTap(confirmar_, "EventBoton_c", [owner = &app] { owner->c_password->EventBoton_c(); });
}

void change_password::detachTaps() {
  if (confirmar_) confirmar_->removeTap("EventBoton_c");
}

void change_password::Destroy() {
  // A reply still awaited will find the screen gone and do nothing: it cannot turn the busy
  // indicator off any more.
  if (running_) ocupado(false);
  running_ = false;
  FormScreen::Destroy();
}

void change_password::release() {
  campos_.clear();
  confirmar_.reset();
}

std::string change_password::campo(std::size_t i) const {
  // A field that was not built reads as empty, which the submit treats like one left blank.
  return i < campos_.size() && campos_[i] ? campos_[i]->texto() : std::string();
}

void change_password::aviso(void (Notificaciones::*dialog)(float, float)) {
  running_ = false;
  if (!onDisplay()) return;
  Addline();
  (app.Notificaciones.get()->*dialog)(kDialogX, kDialogY);
}

void change_password::sinConexion() {
  ocupado(false);
  running_ = false;
  dispositivo_.reset();
  if (!onDisplay()) return;
  overlays_.popAll();
  remove_Event();
  Addline();
  app.Notificaciones->No_hay_internet(kDialogX, kDialogY);
}

bool change_password::VerificarPassword(const std::string& text) {
  if (reglaValida(text)) return true;
  remove_Event();
  Addline();
  app.Notificaciones->Pass_invalida(kDialogX, kDialogY);
  return false;
}

void change_password::cerrarTeclado() {
  // Native fields are drawn above the whole scene, dim layer and dialogs included: one left open
  // would show its masked text over every notice that follows the submit.
  auto& stage = app.engine.stage();
  for (const auto& c : campos_) {
    if (c && c->campo() && stage.keyboardFocus() == c->campo().get()) stage.setKeyboardFocus(nullptr);
  }
  for (const auto& c : campos_) {
    if (c && c->campo()) c->campo()->isVisible = false;
  }
}

void change_password::EventBoton_c() {
  // A change under way answers for itself: a second tap starts nothing.
  if (running_ || !group_) return;
  cerrarTeclado();
  remove_Event();
  if (!probe::reachable(app)) {
    aviso(&Notificaciones::No_hay_internet);
    return;
  }
  profile_ = engine::firstObject(app.fileSqlite->Ver_Datos_Login());
  if (modo_ == Modo::PrimerIngreso) {
    if (campo(0).empty() || campo(1).empty()) {
      aviso(&Notificaciones::Espacios_Vacios_pass);
      return;
    }
    if (!VerificarPassword(campo(0))) return;
    if (!probe::reachable(app)) {
      aviso(&Notificaciones::No_hay_internet);
      return;
    }
    if (campo(0) != campo(1)) {
      aviso(&Notificaciones::No_considen);
      return;
    }
    exito();
    return;
  }
  if (campo(0).empty() || campo(1).empty() || campo(2).empty()) {
    aviso(&Notificaciones::Espacios_Vacios_pass);
    return;
  }
  running_ = true;
  intento_.renew();
  enviar(app.properties->servidor_base() + "password_encrip.php", {{"Dato1", campo(0)}},
         intento_.guard([this](const engine::NetworkEvent& ev) {
           if (running_) onPresente(ev);
         }));
  ocupado(true);
}

void change_password::onPresente(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  ocupado(false);
  if (isError || response.empty()) {
    sinConexion();
    return;
  }
  const std::string stored = replies::textField(profile_, "PASSWORD");
  if (stored.empty() || response != stored) {
    aviso(&Notificaciones::Clave_Errada_c);
    return;
  }
  running_ = false;
  if (!VerificarPassword(campo(1))) return;
  if (!probe::reachable(app)) {
    aviso(&Notificaciones::No_hay_internet);
    return;
  }
  if (campo(1) != campo(2)) {
    aviso(&Notificaciones::No_considen);
    return;
  }
  exito();
}

void change_password::exito() {
  const std::string nuevo = modo_ == Modo::PrimerIngreso ? campo(0) : campo(1);
  running_ = true;
  guardada_ = false;
  dispositivo_.reset();
  intento_.renew();
  enviar(app.properties->servidor_base() + "password_encrip.php", {{"Dato1", nuevo}},
         intento_.guard([this](const engine::NetworkEvent& ev) {
           if (running_) onCifrado(ev);
         }));
  // This overlay stays until the screen goes.
  Addline();
  enviar(app.properties->servidor_base() + "consulta.php",
         {{"Dato0", "2"}, {"Dato1", "1"}, {"Dato2", app.fileSqlite->deviceId()}},
         intento_.guard([this](const engine::NetworkEvent& ev) {
           if (running_) onDispositivo(ev);
         }));
  ocupado(true);
}

void change_password::onCifrado(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  // No stored form came back: it must not become the member's password anywhere.
  if (isError || !account::formaGuardada(response)) {
    sinConexion();
    return;
  }
  const std::string& stored = response;  // copied into the reply handler below
  json profile = profile_;
  auto enPantalla = life_.stamp();
  auto intento = intento_.stamp();
  app.fileSqlite->Actualizar_Password(
      replies::textField(profile_, "CODIGO"), stored,
      alive_.guard([this, enPantalla, intento, stored, profile](const Outcome& outcome) {
        const bool delivered = outcome.delivered();
        if (delivered) {
          // The backend took it: the profile follows, whatever the screen does meanwhile.
          auto f = [&profile](const char* k) { return replies::textField(profile, k); };
          app.fileSqlite->Insertar_Valores_Login(f("CODIGO"), f("IDENTIFICACION"), f("TIPO_ID"), f("NOMBRES"),
                                                 f("APELLIDOS"), stored, f("TIPO_USUARIO"),
                                                 f("CODIGO_ASOCIADO"), f("MAIL"), f("SEXO"), f("CELULAR"),
                                                 f("DIRECCION"), f("CIUDAD"));
        }
        if (!enPantalla || !intento || !running_) return;
        onGuardada(delivered, stored);
      }));
}

void change_password::onGuardada(bool delivered, const std::string&) {
  if (!delivered) {
    // The store keeps the previous stored form; the notice that follows gives the form back, so
    // nothing of this attempt may dim it any longer, and its device step is dropped.
    sinConexion();
    return;
  }
  guardada_ = true;
  if (dispositivo_) dispositivo();
  app.Notificaciones->Clave_Actualizada(kDialogX, kDialogY);
}

void change_password::onDispositivo(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  dispositivo_ = std::make_pair(isError, response);
  // The device step waits for the backend to take the password: its registration reply would
  // otherwise announce a change that may not have happened.
  if (guardada_) dispositivo();
}

void change_password::dispositivo() {
  ocupado(false);
  const auto [isError, response] = *dispositivo_;
  dispositivo_.reset();
  const std::string codigo = replies::textField(profile_, "CODIGO");
  if (isError) {
    engine::log("change_password: the device query failed; the device is neither registered nor updated");
    return;
  }
  if (replies::atMost(response, kNoDevice)) {
    // Its reply says it again: the change is complete once this device is registered too.
    app.fileSqlite->Registrar_Dispositivo(
        codigo, guard([this](const Outcome&) { app.Notificaciones->Clave_Actualizada(kDialogX, kDialogY); }));
    return;
  }
  replies::Rows rows = password::Convertir_Dato(response);
  if (!rows.records.empty() && rows.records.front().get("USUARIO_CODIGO") == codigo) {
    app.fileSqlite->Actualizar_Token(rows.records.front().get("ID"));
  }
}

}  // namespace velmora
