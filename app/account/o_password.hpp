#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/form_screen.hpp"
#include "core/request_road.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/network.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class CampoImagen;

// The forgotten-password screen ("o_pass"): the member gives the document and asks for the password
// by e-mail; the app finds the person and the app user, makes a temporary password the member's
// password, records an inbox notice that tells it (with pushes to the member's devices) and has it
// e-mailed. The chain goes on when the member leaves the screen; only what it shows needs the
// screen.
class o_password : public FormScreen {
 public:
  explicit o_password(App& app);
  ~o_password() override;

  void main() override;
  void Ocultar() override;
  void Visible() override;

  // The accept button.
  void EventBoton_a();

  // The e-mail text that carries the temporary password.
  static std::string mensajeCorreo(const std::string& temporal);

  // For inspection.
  bool enCurso() const { return running_; }

 protected:
  void release() override;
  void attachTaps() override;
  void detachTaps() override;
  void disable() override;
  void enable() override;

 private:
  struct Cadena {
    std::string documento, tipo;
    std::string codigo, correo, codigoUsuario;
    std::string temporal;
    std::string forma;      // its stored form, as sent to the backend
    int envios = 0;         // how often the replacement was sent
    bool guardada = false;  // the backend took the temporary password
    bool fallida = false;   // the chain stopped; later replies change nothing
    std::optional<std::pair<bool, std::string>> dispositivos;  // a device reply waiting for the password
  };

  // A notice over the form (dimmed and inert first), or nothing when the screen is gone.
  void sinConexion();
  void fin();
  bool sigue() const { return cadena_ && !cadena_->fallida; }
  void post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
            void (o_password::*handler)(const engine::NetworkEvent&));

  void onPersona(const engine::NetworkEvent& ev);
  void onUsuario(const engine::NetworkEvent& ev);
  void onCifrado(const engine::NetworkEvent& ev);
  void guardar();
  void onDispositivos(const engine::NetworkEvent& ev);
  void onGuardada(bool delivered);
  void avisar();
  void onCorreo(const engine::NetworkEvent& ev);

  std::unique_ptr<CampoImagen> campo_;
  std::shared_ptr<engine::Switch> check_;
  std::shared_ptr<engine::Text> checkLabel_;
  std::shared_ptr<engine::Image> aceptar_;
  bool running_ = false;
  std::unique_ptr<Cadena> cadena_;
  // The turn of the chain under way: renewed by the next chain, and gone with the module, so late
  // replies of an earlier chain find it expired. The chain's road is guarded by it, not by the
  // screen's opening: the chain goes on when the member leaves the screen.
  engine::Lifetime turno_;
  RequestRoad cadenaRoad_{app, turno_};
};

}  // namespace velmora
