/*
 * Checks a typed password against the stored form in the member's profile and, on a match, runs a
 * chain of requests that ends on the home screen. main builds the form; a tap on the accept image
 * reads the profile and has the backend convert the typed text, and onStoredForm compares the two.
 * Past that match a failed device query no longer holds the member back: onThisDevice and
 * onMemberDevices log it and go home. The handlers share profile_, read once per tap, and
 * checking_, which keeps a second chain from starting until inerte, toHome, Destroy or main clears
 * it.
 */
#include "account/password.hpp"

#include <utility>

#include "account/campo_imagen.hpp"
#include "account/cuenta_comun.hpp"
#include "account/o_password.hpp"
#include "account/terminos_condiciones.hpp"
#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "base/respuesta.hpp"
#include "core/probe.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"

namespace velmora {

using nlohmann::json;

namespace {

constexpr float kFieldY = 380;
// A device reply this short means the device is not registered.
constexpr std::size_t kNoDevice = 10;

}  // namespace

password::password(App& app) : FormScreen(app, "pass") {}

// Out of line: the fields are complete only here.
password::~password() = default;

// The list is a function-local static, so the returned reference stays valid for callers that keep
// it.
const replies::Fields& password::camposDispositivo() {
  static const replies::Fields fields = {"ID", "TOKEN", "IMEI", "MODELO", "USUARIO_CODIGO"};
  return fields;
}

// The password recovery screen reads its device reply through this too, so a change in the row
// format reaches both screens.
replies::Rows password::Convertir_Dato(std::string_view reply) {
  return replies::quoteEndedRows(reply, camposDispositivo());
}

// The image is made on the stage root and has no tap handler yet: main moves it into the group,
// and attachTaps adds the handler. A null result, for an unknown name or an image that did not
// load, is tolerated by the callers here.
std::shared_ptr<engine::Image> password::Create_Boton(const std::string& name, float x, float y) {
  if (name != "Ingresar.png" && name != "Forget_Pass.png" && name != "Terminos_condiciones.png")
    return nullptr;
  auto img = engine::newImage(&app.engine.stage().root(), "Images/" + name);
  if (!img) return nullptr;
  img->x = x;
  img->y = y;
  return img;
}

void password::main() {
  // Whatever an earlier opening left is torn down first, since the members below are simply
  // overwritten.
  Destroy();
  road_.opening();
  checking_ = false;
  auto& props = *app.properties;
  group_ = engine::newGroup(&app.engine.stage().root());
  account::fondo(*group_);

  const float top = static_cast<float>(props.top());
  const float bottom = static_cast<float>(props.bottom());
  account::bienvenida(*group_, top);

  CampoImagen::Opciones campo;
  campo.y = kFieldY;
  campo.placeholder = "Contraseña";
  campo.seguro = true;
  campo_ = std::make_unique<CampoImagen>(app.engine.stage(), *group_, campo);

  ingresar_ = Create_Boton("Ingresar.png", kIngresarX, kIngresarY);
  if (ingresar_) group_->insert(ingresar_);
  // The links hang from the bottom edge, not from the top: with bottom at 960 the
  // forgotten-password image stands at 690, the line at 705 and the terms at 720.
  forget_ = Create_Boton("Forget_Pass.png", kCentreX, bottom - 270);
  if (forget_) group_->insert(forget_);
  auto line = engine::newLine(group_.get(), kCentreX - 150, bottom - 255, kCentreX + 150, bottom - 255);
  line->color = engine::Color::rgb(230, 230, 230);
  line->strokeWidth = 1;
  terms_ = Create_Boton("Terminos_condiciones.png", kCentreX, bottom - 240);
  if (terms_) group_->insert(terms_);
  // Runs only now because it works on the field and the three images, which must exist by then.
  attachTaps();

  if (auto bar = app.navegacion->main("pass")) group_->insert(bar);
}

void password::attachTaps() {
  if (campo_) campo_->attachTaps();
  // The handlers hold the App and look the screen up at the tap, so they capture no pointer to
  // this object.
  App* owner = &app;
  account::attachTap(ingresar_, "EventBoton_i", [owner] { owner->password->EventBoton_i(); });
  account::attachTap(forget_, "EventBoton_f", [owner] { owner->password->EventBoton_f(); });
  account::attachTap(terms_, "EventBoton_t", [owner] { owner->password->EventBoton_t(); });
}

void password::detachTaps() {
  if (campo_) campo_->detachTaps();
  if (ingresar_) ingresar_->removeTap("EventBoton_i");
  if (forget_) forget_->removeTap("EventBoton_f");
  if (terms_) terms_->removeTap("EventBoton_t");
}

void password::Destroy() {
  // A reply still awaited will find the screen gone and do nothing: it cannot turn the busy
  // indicator off any more.
  if (checking_) ocupado(false);
  checking_ = false;
  FormScreen::Destroy();
}

void password::release() {
  campo_.reset();
  ingresar_.reset();
  forget_.reset();
  terms_.reset();
}

void password::Addline() {
  // One layer at most: a second dialog replaces the layer of the first.
  if (!group_) return;
  overlays_.popAll();
  overlays_.push(*app.Notificaciones, group_);
}

// Ends the check before a notice: with checking_ cleared, the member can try again once the form
// is given back. Callers raise their dialog after this call, so that it lies over the dimming
// layer.
void password::inerte() {
  ocupado(false);
  checking_ = false;
  Addline();
  remove_Event();
}

void password::EventBoton_i() {
  // A check under way answers for itself: a second tap starts nothing.
  if (checking_ || !group_) return;
  // Read afresh at each tap and kept for the whole chain, so the comparison and the later device
  // steps speak of the same member.
  profile_ = engine::firstObject(app.fileSqlite->Ver_Datos_Login());
  ocupado(true);
  if (!probe::reachable(app)) {
    inerte();
    app.Notificaciones->No_hay_internet(kIngresarX, kIngresarY);
    return;
  }
  const std::string typed = campo_ ? campo_->texto() : std::string();
  if (typed.empty()) {
    inerte();
    app.Notificaciones->Clave_no_Ingresada(kIngresarX, kIngresarY);
    return;
  }
  // Set only once the local checks have passed and a request is about to go out.
  checking_ = true;
  enviar(app.properties->servidor_base() + "password_encrip.php", {{"Dato1", typed}},
         [this](const engine::NetworkEvent& ev) { onStoredForm(ev); });
}

void password::onStoredForm(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  // No stored form came back: nothing can be compared, and the member is told to check the
  // connection rather than that the password is wrong.
  if (isError || response.empty()) {
    inerte();
    app.Notificaciones->No_hay_internet(kIngresarX, kIngresarY);
    return;
  }
  const std::string stored = replies::textField(profile_, "PASSWORD");
  // A profile without a stored form matches nothing.
  if (stored.empty() || response != stored) {
    inerte();
    app.Notificaciones->Clave_Errada(kIngresarX, kIngresarY);
    return;
  }
  const std::string codigo = replies::textField(profile_, "CODIGO");
  enviar(app.properties->servidor_base() + "consulta.php",
         {{"Dato0", "2"}, {"Dato1", "1"}, {"Dato2", app.fileSqlite->deviceId()}},
         [this](const engine::NetworkEvent& ev) { onThisDevice(ev); });
  // Reached only after the passwords matched, so a wrong attempt never gets here. The chain does
  // not wait for its outcome.
  app.fileSqlite->Actualizar_Ultimo_Ingreso(codigo);
}

void password::onThisDevice(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  const std::string codigo = replies::textField(profile_, "CODIGO");
  if (isError) {
    // Unknown whether the device is registered: registering it again could duplicate it, so the
    // member goes on without any device work this time.
    engine::log("password: the device query failed; the device is neither registered nor updated");
    toHome();
    return;
  }
  if (replies::atMost(response, kNoDevice)) {
    // Its reply opens the home screen, whatever it says: the device is registered again next time.
    app.fileSqlite->Registrar_Dispositivo(codigo, guard([this](const Outcome&) {
                                            ocupado(false);
                                            app.properties->Destroy();
                                            app.pantalla("inicio").main();
                                          }));
    return;
  }
  replies::Rows rows = Convertir_Dato(response);
  // Only the first row counts, and the empty test must come before front(). If that row carries
  // another member's code, no token is updated and the chain still goes on to the device list.
  if (!rows.records.empty() && rows.records.front().get("USUARIO_CODIGO") == codigo) {
    app.fileSqlite->Actualizar_Token(rows.records.front().get("ID"));
  }
  enviar(app.properties->servidor_base() + "consulta.php",
         {{"Dato0", "2"}, {"Dato1", "2"}, {"Dato2", codigo}},
         [this](const engine::NetworkEvent& ev) { onMemberDevices(ev); });
}

void password::onMemberDevices(const engine::NetworkEvent& ev) {
  const bool isError = respuestaFallida(ev);
  const std::string& response = ev.response;
  if (isError) {
    engine::log("password: the member's devices could not be read; no log-in notice sent");
  } else {
    replies::Rows rows = Convertir_Dato(response);
    FileSqlite::DeviceRecords devices;
    devices.reserve(rows.records.size());
    for (const auto& r : rows.records) devices.push_back(r.toJson());
    // The count comes from the parsed rows, as in the recovery chain, which makes this same call
    // with 3 and the temporary password where this one gives 1 and "0".
    app.fileSqlite->Inscribir_Notificacion(1, replies::textField(profile_, "CODIGO"), "0", devices,
                                           rows.count);
  }
  toHome();
}

void password::toHome() {
  // The indicator and the flag are settled before Destroy, which would otherwise take the check as
  // still under way.
  ocupado(false);
  checking_ = false;
  Destroy();
  app.pantalla("inicio").main();
}

void password::EventBoton_f() {
  // Leaving in the middle of a check is allowed: Destroy switches the busy indicator off before
  // the next screen opens.
  Destroy();
  app.o_password->main();
}

void password::EventBoton_t() {
  Destroy();
  app.terminos->main_vol();
}

}  // namespace velmora
