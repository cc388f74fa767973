#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velmora {

// The signed-in member's records on the device: one SQLite file in the documents directory. One
// connection is opened at the first operation (or ahead of it: openAhead()) and kept for the store's life
// (opened again when the file's place changes or the file was removed or replaced meanwhile); every write
// operation is one transaction, so a crash halfway through leaves the previous records or the new ones.
// Values are always bound as parameters, so any text is stored as it came. Statement failures are logged
// (without values) and otherwise leave the tables as the previous statement left them; callers are
// told nothing.
class LocalStore {
 public:
  static constexpr const char* kFileName = "CooperativaVelmora.db";

  // The file lives in the engine's documents directory.
  LocalStore();
  virtual ~LocalStore();
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;
  // The file lives in `directory` (tests, tools).
  explicit LocalStore(std::string directory);
  void setDirectory(std::string directory) { directory_ = std::move(directory); }
  std::string path() const;

  // Opens the file for the current path on a worker thread, so that its first open (on a fresh
  // install: the file made, the log set up, the tables made, each synced to the disk) costs the
  // frames nothing. The first operation after this takes that connection, waiting for the worker
  // only while it is still at work; the connection is never used by two threads at once. What the
  // open logs is logged by that operation, in order, as if it had opened the file itself; a failed
  // open leaves that operation without a store, as a failed open of its own would, and the next
  // one tries again. Does nothing when a connection is open or being opened.
  void openAhead();

  // ---- writers (every value as text) ----
  void Insertar_Valores_Interna(const std::string& CODIGO, const std::string& ID, const std::string& TIPO_ID,
                                const std::string& RECORDAR_DATOS, const std::string& ULTIMO_INGRESO,
                                const std::string& CODIGO_TARVIX);
  void Insertar_Valores_Login(const std::string& CODIGO, const std::string& ID, const std::string& TIPO_ID,
                              const std::string& NOMBRES, const std::string& APELLIDOS,
                              const std::string& PASS, const std::string& TIPO_USUARIO,
                              const std::string& CODIGO_ASOCIADO, const std::string& MAIL,
                              const std::string& SEXO, const std::string& CELULAR,
                              const std::string& DIRECCION, const std::string& CIUDAD);
  void Insertar_Valores_Creditos(const std::string& RADICADO, const std::string& CODIGO,
                                 const std::string& MONTO, const std::string& SALDO, const std::string& CUOTA,
                                 const std::string& F_P_PAGO, const std::string& F_U_PAGO,
                                 const std::string& PLAZO, const std::string& ESTADO,
                                 const std::string& CODEUDOR, const std::string& NOMBRE);
  void Eliminar_Creditos();
  void Insertar_Valores_Aportes(const std::string& ESTADO);
  void Insertar_Valores_Puntos(const std::string& ESTADO);

  // ---- readers ----
  // A list of 0 or 1 records {CODIGO, IDENTIFICACION, TIPO_ID, RECORDAR_DATOS, ULTIMO_INGRESO,
  // CODIGO_TARVIX}; numeric text reads back as a number in the numeric columns.
  nlohmann::json Ver_Datos_Interno() const;
  // A list of 0 or 1 profiles; the column ID reads as IDENTIFICACION and PASS as PASSWORD.
  nlohmann::json Ver_Datos_Login() const;
  // Every credit in table order, without the row number.
  nlohmann::json Ver_Datos_Creditos() const;
  // One record {ESTADO}, or an empty object when there is none.
  nlohmann::json Ver_Datos_Aportes() const;
  // The points balance text; nothing when none was ever stored.
  std::optional<std::string> Ver_Datos_Puntos() const;

 protected:
  // Where the store lies when no directory was given.
  virtual std::string defaultDirectory() const { return {}; }
  // Called on the worker just before it opens the file, and on the calling thread just before an
  // operation waits for the worker (tests hold the worker with them). A class overriding them
  // calls finishOpenAhead() in its destructor, before its own members go.
  virtual void openingAhead() {}
  virtual void waitingForOpen() const {}
  // Waits for an open started by openAhead() to end; its connection is kept for the next
  // operation.
  void finishOpenAhead();

 public:
  class Connection;

 private:
  // The open connection for the current path, opened first when there is none; null when the file
  // cannot be opened (tried again at the next operation).
  Connection* connection() const;

  struct Opening;

  std::string directory_;
  mutable std::unique_ptr<Connection> connection_;
  mutable std::unique_ptr<Opening> opening_;
};

}  // namespace velmora
