#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "datos/outcome.hpp"
#include "engine/lifetime.hpp"

namespace velmora {

class App;

// The client of the member's app-level records on the backend: the app-user record with its
// password, first-log-in flag and last log-in date, the device records with their push tokens, and
// the inbox notice that tells the member's other devices about a log-in or a password recovery.
// It posts and reports the outcome; what the member sees next is the calling screen's choice.
class BackendRecords {
 public:
  using Done = std::function<void(const Outcome&)>;
  // A device record of the backend (a row of query 2): ID, TOKEN, IMEI, MODELO, USUARIO_CODIGO.
  using DeviceRecords = std::vector<nlohmann::json>;

  explicit BackendRecords(App& app) : app_(app) {}
  virtual ~BackendRecords() = default;
  BackendRecords(const BackendRecords&) = delete;
  BackendRecords& operator=(const BackendRecords&) = delete;

  // The ten app-user fields in field order.
  void Insertar_Valores_Lumatra(const std::string& CODIGO, const std::string& ID, const std::string& TIPO_ID,
                                const std::string& NOMBRES, const std::string& APELLIDOS,
                                const std::string& PASSWORD, const std::string& PRIMER_INGRESO,
                                const std::string& TIPO_USUARIO, const std::string& CODIGO_ASOCIADO,
                                const std::string& ULTIMO_INGRESO);
  // The caller keeps the new stored form only when the outcome was delivered.
  void Actualizar_Password(const std::string& codigo, const std::string& storedForm, Done done = {});
  void Actualizar_Primer_Ingreso(const std::string& codigo, Done done = {});
  void Actualizar_Token(const std::string& recordId);
  void Actualizar_Ultimo_Ingreso(const std::string& codigo);
  // `done` runs whatever the outcome: the member goes on either way.
  void Registrar_Dispositivo(const std::string& codigo, Done done = {});
  // Once the notice's reply arrived, each of the member's other devices gets its push.
  void Inscribir_Notificacion(int kind, const std::string& codigo, const std::string& temporaryPassword,
                              const DeviceRecords& devices, std::size_t count);
  void Enviar_Notificacion(const std::string& token, int kind);

  // What this device tells the backend about itself; fixed texts in the desktop simulator.
  std::string deviceToken() const;
  std::string deviceId() const;
  std::string deviceModel() const;

  // The notice texts of the inbox, by kind (1 new log-in, 3 password recovery).
  std::string noticeText(int kind, const std::string& temporaryPassword) const;

 private:
  void post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
            Done done = {});
  void fanOut();

  App& app_;
  // The inbox notice in flight: its kind and the member's devices, replaced by each new notice.
  int pendingKind_ = 0;
  DeviceRecords pendingDevices_;
  std::size_t pendingCount_ = 0;
  // Replies that arrive after the module is gone find this expired and do nothing.
  engine::Lifetime life_;
};

}  // namespace velmora
