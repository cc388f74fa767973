#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/Module.hpp"
#include "datos/local_store.hpp"
#include "engine/lifetime.hpp"

namespace velmora {

// The member's app-level records on the backend (app-user record, devices, inbox notices and their
// pushes), beside the local store.
class FileSqlite : public Module, public LocalStore {
 public:
  explicit FileSqlite(App& app) : Module(app) {}
  FileSqlite(App& app, std::string directory) : Module(app), LocalStore(std::move(directory)) {}

  // A device record of the backend (a row of query 2): ID, TOKEN, IMEI, MODELO, USUARIO_CODIGO.
  using DeviceRecords = std::vector<nlohmann::json>;

  // The ten app-user fields in field order.
  void Insertar_Valores_Lumatra(const std::string& CODIGO, const std::string& ID, const std::string& TIPO_ID,
                                const std::string& NOMBRES, const std::string& APELLIDOS,
                                const std::string& PASSWORD, const std::string& PRIMER_INGRESO,
                                const std::string& TIPO_USUARIO, const std::string& CODIGO_ASOCIADO,
                                const std::string& ULTIMO_INGRESO);
  // `onReply` learns whether the reply arrived without a network error, before the dialog of the
  // current screen: the caller keeps the new stored form only when it did.
  void Actualizar_Password(const std::string& codigo, const std::string& storedForm,
                           std::function<void(bool delivered)> onReply = {});
  // `done` gets whether the reply arrived without a network error.
  void Actualizar_Primer_Ingreso(const std::string& codigo, std::function<void(bool delivered)> done = {});
  void Actualizar_Token(const std::string& recordId);
  void Actualizar_Ultimo_Ingreso(const std::string& codigo);
  void Registrar_Dispositivo(const std::string& codigo);
  void Inscribir_Notificacion(int kind, const std::string& codigo, const std::string& temporaryPassword,
                              const DeviceRecords& devices, std::size_t count);
  void Enviar_Notificacion(const std::string& token, int kind);

  // What this device tells the backend about itself; fixed texts in the desktop simulator.
  std::string deviceToken() const;
  std::string deviceId() const;
  std::string deviceModel() const;

  // The notice texts of the inbox, by kind (1 new log-in, 3 password recovery).
  std::string noticeText(int kind, const std::string& temporaryPassword) const;

 protected:
  // The device's documents folder.
  std::string defaultDirectory() const override;

 private:
  void post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
            std::function<void(bool isError, const std::string& response)> done = {});
  void onPasswordReply(bool isError, const std::function<void(bool)>& onReply);
  void onDeviceRegistered();
  void fanOut();

  // The inbox notice in flight: its kind and the member's devices, replaced by each new notice.
  int pendingKind_ = 0;
  DeviceRecords pendingDevices_;
  std::size_t pendingCount_ = 0;
  // Replies that arrive after the module is gone find this expired and do nothing.
  engine::Lifetime life_;
};

}  // namespace velmora
