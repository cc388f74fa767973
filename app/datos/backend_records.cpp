#include "datos/backend_records.hpp"

#include <algorithm>
#include <utility>

#include "base/App.hpp"
#include "base/config.hpp"
#include "base/properties.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"

namespace velmora {

using nlohmann::json;

namespace {

// Fixed texts that stand for the device when the app runs in the desktop simulator.
constexpr const char* kSimulatorDeviceId = "Simulador";
constexpr const char* kSimulatorModel = "Simulador";

std::string twoDigits(int v) {
  std::string out = std::to_string(v);
  if (v >= 0 && v < 10) out.insert(out.begin(), '0');
  return out;
}

engine::CalendarFields today(engine::Engine& engine) {
  return engine::localFields(engine.runtime().clock().epochSeconds());
}

// The script's name, for the log: the form carries passwords and tokens, the address does not.
std::string scriptOf(const std::string& url) {
  const auto slash = url.find_last_of('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

}  // namespace

std::string BackendRecords::deviceToken() const {
  auto& device = app_.engine.device();
  if (device.isSimulator()) return config::text("tokenSimulador", "SIMULADOR-TOKEN");
  return device.pushToken();
}

std::string BackendRecords::deviceId() const {
  auto& device = app_.engine.device();
  return device.isSimulator() ? std::string(kSimulatorDeviceId) : device.deviceId();
}

std::string BackendRecords::deviceModel() const {
  auto& device = app_.engine.device();
  return device.isSimulator() ? std::string(kSimulatorModel) : device.model();
}

std::string BackendRecords::noticeText(int kind, const std::string& temporaryPassword) const {
  if (kind == 3) {
    return "Usted ha realizado recuperación de contraseña, su clave temporal es " + temporaryPassword +
           ", por favor cambiarla de nuevo.";
  }
  return "Usted ha iniciado sesión en Cooperativa Brisandu Móvil desde " + deviceModel();
}

void BackendRecords::post(const std::string& url,
                          const std::vector<std::pair<std::string, std::string>>& form, Done done) {
  engine::RequestParams params;
  params.body = engine::formBody(form);
  app_.engine.network().request(
      url, "POST",
      life_.guard([script = scriptOf(url), done = std::move(done)](const engine::NetworkEvent& ev) {
        const Outcome outcome = Outcome::of(ev);
        if (!outcome.delivered()) engine::log("backend records: " + script + " failed: " + outcome.reason);
        if (done) done(outcome);
      }),
      params);
}

void BackendRecords::Insertar_Valores_Lumatra(
    const std::string& CODIGO, const std::string& ID, const std::string& TIPO_ID, const std::string& NOMBRES,
    const std::string& APELLIDOS, const std::string& PASSWORD, const std::string& PRIMER_INGRESO,
    const std::string& TIPO_USUARIO, const std::string& CODIGO_ASOCIADO, const std::string& ULTIMO_INGRESO) {
  post(app_.properties->servidor_base() + "insert_delete.php", {{"Dato0", "1"},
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

void BackendRecords::Actualizar_Password(const std::string& codigo, const std::string& storedForm,
                                         Done done) {
  post(app_.properties->servidor_base() + "actualizar.php",
       {{"Dato0", "1"}, {"Dato1", codigo}, {"Dato2", storedForm}}, std::move(done));
}

void BackendRecords::Actualizar_Primer_Ingreso(const std::string& codigo, Done done) {
  post(app_.properties->servidor_base() + "actualizar.php", {{"Dato0", "2"}, {"Dato1", codigo}},
       std::move(done));
}

void BackendRecords::Actualizar_Token(const std::string& recordId) {
  post(app_.properties->servidor_base() + "actualizar.php",
       {{"Dato0", "4"}, {"Dato1", recordId}, {"Dato2", deviceToken()}});
}

void BackendRecords::Actualizar_Ultimo_Ingreso(const std::string& codigo) {
  auto d = today(app_.engine);
  std::string date = std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
  post(app_.properties->servidor_base() + "actualizar.php",
       {{"Dato0", "5"}, {"Dato1", codigo}, {"Dato2", date}});
}

void BackendRecords::Registrar_Dispositivo(const std::string& codigo, Done done) {
  post(app_.properties->servidor_base() + "insert_delete.php",
       {{"Dato0", "2"},
        {"Dato1", deviceToken()},
        {"Dato2", deviceId()},
        {"Dato3", deviceModel()},
        {"Dato4", codigo}},
       std::move(done));
}

void BackendRecords::Inscribir_Notificacion(int kind, const std::string& codigo,
                                            const std::string& temporaryPassword,
                                            const DeviceRecords& devices, std::size_t count) {
  pendingKind_ = kind;
  pendingDevices_ = devices;
  pendingCount_ = count;
  auto d = today(app_.engine);
  std::string date = std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
  post(app_.properties->servidor_base() + "insert_delete.php",
       {{"Dato0", "4"},
        {"Dato1", "Notificacion Lumatra"},
        {"Dato2", noticeText(kind, temporaryPassword)},
        {"Dato3", date},
        {"Dato4", codigo}},
       [this](const Outcome&) { fanOut(); });
}

void BackendRecords::fanOut() {
  // A member with one device (this one, as a rule) has nobody to tell.
  if (pendingCount_ <= 1) return;
  const std::string self = deviceId();
  const std::size_t n = std::min(pendingCount_, pendingDevices_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const json& record = pendingDevices_[i];
    if (replies::textField(record, "IMEI") == self) continue;
    Enviar_Notificacion(replies::textField(record, "TOKEN"), pendingKind_);
  }
}

void BackendRecords::Enviar_Notificacion(const std::string& token, int kind) {
  // A recovery notice has no device model to pass along.
  const std::string third = kind == 1 ? deviceModel() : std::string("nil");
  post(app_.properties->servidor() + "send_notification.php",
       {{"Dato1", token}, {"Dato2", std::to_string(kind)}, {"Dato3", third}});
}

}  // namespace velmora
