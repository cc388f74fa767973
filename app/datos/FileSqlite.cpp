/*
 * Sends the member's app-level records to the backend as form posts and turns some replies into
 * dialogs or a screen change. Each request goes through post(), which guards its callback with the
 * module's lifetime and reduces the outcome to one error flag. On the two record scripts, Dato0
 * carries a fixed number per operation and the fields after it depend on that number. An inbox
 * notice takes two stages: its device list waits in the pending fields, and the pushes go out once
 * the notice's own reply arrives.
 */
#include "datos/FileSqlite.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/config.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "base/respuesta.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"

namespace velmora {

using nlohmann::json;

// ============================================================================================
// Account backend calls
// ============================================================================================

namespace {

// Fixed texts that stand for the device when the app runs in the desktop simulator.
constexpr const char* kSimulatorDeviceId = "Simulador";
constexpr const char* kSimulatorModel = "Simulador";

// Pads to two places for the notice date: 5 gives "05", 12 stays "12", and a negative value passes
// unpadded.
std::string twoDigits(int v) {
  std::string out = std::to_string(v);
  if (v >= 0 && v < 10) out.insert(out.begin(), '0');
  return out;
}

engine::CalendarFields today(engine::Engine& engine) {
  return engine::localFields(engine.runtime().clock().epochSeconds());
}

}  // namespace

std::string FileSqlite::deviceToken() const {
  auto& device = app.engine.device();
  if (device.isSimulator()) return config::text("tokenSimulador", "SIMULADOR-TOKEN");
  return device.pushToken();
}

std::string FileSqlite::deviceId() const {
  auto& device = app.engine.device();
  return device.isSimulator() ? std::string(kSimulatorDeviceId) : device.deviceId();
}

std::string FileSqlite::deviceModel() const {
  auto& device = app.engine.device();
  return device.isSimulator() ? std::string(kSimulatorModel) : device.model();
}

std::string FileSqlite::defaultDirectory() const { return app.engine.device().documentsDir(); }

// Kind 3 alone uses the temporary password; any other kind, not just 1, falls through to the
// log-in text with this device's model.
std::string FileSqlite::noticeText(int kind, const std::string& temporaryPassword) const {
  if (kind == 3) {
    return "Usted ha realizado recuperación de contraseña, su clave temporal es " + temporaryPassword +
           ", por favor cambiarla de nuevo.";
  }
  return "Usted ha iniciado sesión en Cooperativa Brisandu Móvil desde " + deviceModel();
}

// The guard is what lets callers capture `this` in `done`: a reply that comes after the module is
// gone never runs it.
void FileSqlite::post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
                      std::function<void(bool isError, const std::string& response)> done) {
  engine::RequestParams params;
  params.body = engine::formBody(form);
  app.engine.network().request(url, "POST",
                               life_.guard([done = std::move(done)](const engine::NetworkEvent& ev) {
                                 // Calls that don't care about the outcome leave `done` empty, and
                                 // calling an empty std::function would throw.
                                 if (!done) return;
                                 // A backend that refused the change (an HTTP error status) fails as a lost
                                 // connection does.
                                 done(respuestaFallida(ev), ev.response);
                               }),
                               params);
}

void FileSqlite::Insertar_Valores_Lumatra(const std::string& CODIGO, const std::string& ID,
                                          const std::string& TIPO_ID, const std::string& NOMBRES,
                                          const std::string& APELLIDOS, const std::string& PASSWORD,
                                          const std::string& PRIMER_INGRESO, const std::string& TIPO_USUARIO,
                                          const std::string& CODIGO_ASOCIADO,
                                          const std::string& ULTIMO_INGRESO) {
  // With Dato0 taken by the operation number, the ten values shift by one: CODIGO is Dato1 and
  // ULTIMO_INGRESO is Dato10.
  post(app.properties->servidor_base() + "insert_delete.php", {{"Dato0", "1"},
                                                               {"Dato1", CODIGO},
                                                               {"Dato2", ID},
                                                               {"Dato3", TIPO_ID},
                                                               {"Dato4", NOMBRES},
                                                               {"Dato5", APELLIDOS},
                                                               {"Dato6", PASSWORD},
                                                               {"Dato7", PRIMER_INGRESO},
                                                               {"Dato8", TIPO_USUARIO},
                                                               {"Dato9", CODIGO_ASOCIADO},
                                                               {"Dato10", ULTIMO_INGRESO}});
}

// The dialog depends on the screen showing when the reply arrives, not on the one that sent the
// change.
void FileSqlite::Actualizar_Password(const std::string& codigo, const std::string& storedForm,
                                     std::function<void(bool)> onReply) {
  post(app.properties->servidor_base() + "actualizar.php",
       {{"Dato0", "1"}, {"Dato1", codigo}, {"Dato2", storedForm}},
       [this, onReply = std::move(onReply)](bool isError, const std::string&) {
         onPasswordReply(isError, onReply);
       });
}

// Settles a password change in a fixed order: busy indicator off on failure, then the caller's
// callback, then the dialog. On any screen other than "login" and "c_pass" only the first two
// happen.
void FileSqlite::onPasswordReply(bool isError, const std::function<void(bool)>& onReply) {
  // Read before the callback runs, so a caller that changes screen in it doesn't alter which
  // dialog is chosen.
  const std::string screen = app.navegacion->Respuesta_Pantalla();
  // Off before the caller hears of it: a caller that sends the change again turns it back on.
  if (isError) app.engine.ui().setActivityIndicator(false);
  // The sense flips here: isError becomes `delivered`, so a refused change reaches the caller as
  // false.
  if (onReply) onReply(!isError);
  if (isError) {
    // The new password may not have reached the backend: say so over the form and keep the stored
    // form the member had, so that the next attempt starts from what the backend still holds.
    if (screen == "login") {
      app.pantalla("login").Addline();
      app.pantalla("login").remove_Event();
      app.Notificaciones->No_hay_internet(kEnviarLoginX, kEnviarLoginY);
    } else if (screen == "c_pass") {
      app.pantalla("c_pass").Addline();
      app.pantalla("c_pass").remove_Event();
      app.Notificaciones->No_hay_internet(kCentreX, 740);
    }
    return;
  }
  if (screen == "login") {
    app.pantalla("login").Addline();
    // The one sign-in dialog whose button does not stand in for the send image.
    app.Notificaciones->Ingreso_Primera_Vez(kCentreX, 740);
  } else if (screen == "c_pass") {
    app.Notificaciones->Clave_Actualizada(kCentreX, 740);
  }
}

void FileSqlite::Actualizar_Primer_Ingreso(const std::string& codigo, std::function<void(bool)> done) {
  post(app.properties->servidor_base() + "actualizar.php", {{"Dato0", "2"}, {"Dato1", codigo}},
       [done = std::move(done)](bool isError, const std::string&) {
         if (done) done(!isError);
       });
}

// Keyed by the device record's own id, not by the member code that the other updates in this
// script use.
void FileSqlite::Actualizar_Token(const std::string& recordId) {
  post(app.properties->servidor_base() + "actualizar.php",
       {{"Dato0", "4"}, {"Dato1", recordId}, {"Dato2", deviceToken()}});
}

void FileSqlite::Actualizar_Ultimo_Ingreso(const std::string& codigo) {
  auto d = today(app.engine);
  // Month and day go as plain numbers: month 3, day 5 ends in "3-5", where the notice date would
  // end in "03-05".
  std::string date = std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
  post(app.properties->servidor_base() + "actualizar.php",
       {{"Dato0", "5"}, {"Dato1", codigo}, {"Dato2", date}});
}

// The callback ignores the error flag, so the flow moves on to onDeviceRegistered() after a failed
// reply too.
void FileSqlite::Registrar_Dispositivo(const std::string& codigo) {
  post(app.properties->servidor_base() + "insert_delete.php",
       {{"Dato0", "2"},
        {"Dato1", deviceToken()},
        {"Dato2", deviceId()},
        {"Dato3", deviceModel()},
        {"Dato4", codigo}},
       [this](bool, const std::string&) { onDeviceRegistered(); });
}

// Registration also closes a password change: on "c_pass" the member stays there under the
// confirmation dialog, while from any other screen the app goes on to "inicio".
void FileSqlite::onDeviceRegistered() {
  app.engine.ui().setActivityIndicator(false);
  if (app.navegacion->Respuesta_Pantalla() == "c_pass") {
    app.Notificaciones->Clave_Actualizada(kCentreX, 740);
    return;
  }
  app.properties->Destroy();
  app.pantalla("inicio").main();
}

void FileSqlite::Inscribir_Notificacion(int kind, const std::string& codigo,
                                        const std::string& temporaryPassword, const DeviceRecords& devices,
                                        std::size_t count) {
  // Stored before the request because fanOut() reads them only when the reply comes, whether or
  // not the notice was accepted.
  pendingKind_ = kind;
  pendingDevices_ = devices;
  pendingCount_ = count;
  auto d = today(app.engine);
  std::string date = std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
  post(app.properties->servidor_base() + "insert_delete.php",
       {{"Dato0", "4"},
        {"Dato1", "Notificacion Lumatra"},
        {"Dato2", noticeText(kind, temporaryPassword)},
        {"Dato3", date},
        {"Dato4", codigo}},
       [this](bool, const std::string&) { fanOut(); });
}

void FileSqlite::fanOut() {
  // A member with one device (this one, as a rule) has nobody to tell.
  if (pendingCount_ <= 1) return;
  const std::string self = deviceId();
  // The count comes from the caller apart from the list, so the smaller one bounds the loop: a
  // count of 3 with 2 records visits 2, and a count of 2 with 5 records visits the first 2.
  const std::size_t n = std::min(pendingCount_, pendingDevices_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const json& record = pendingDevices_[i];
    // Skips this device by its id. With three records and this device second, the first and third
    // get a push. In the simulator the id is a fixed text, so each record holding that text is
    // skipped.
    if (replies::textField(record, "IMEI") == self) continue;
    Enviar_Notificacion(replies::textField(record, "TOKEN"), pendingKind_);
  }
}

// Sends one push request for one token, with no callback, so a failed push doesn't stop the rest
// of the fan-out. The address is built on servidor(), while the record scripts use
// servidor_base().
void FileSqlite::Enviar_Notificacion(const std::string& token, int kind) {
  // A recovery notice has no device model to pass along.
  const std::string third = kind == 1 ? deviceModel() : std::string("nil");
  post(app.properties->servidor() + "send_notification.php",
       {{"Dato1", token}, {"Dato2", std::to_string(kind)}, {"Dato3", third}});
}

}  // namespace velmora
