#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Screen.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/widgets.hpp"
#include "shell/overlay_stack.hpp"

namespace velmora {

class CampoImagen;

// The forgotten-password screen ("o_pass"): the member gives the document and asks for the password
// by e-mail; the app finds the person and the app user, makes a temporary password the member's
// password, records an inbox notice that tells it (with pushes to the member's devices) and has it
// e-mailed. The chain goes on when the member leaves the screen; only what it shows needs the
// screen.
class o_password : public Screen {
 public:
  explicit o_password(App& app);
  ~o_password() override;

  void main() override;
  void Destroy() override;
  void remove_Event() override;
  void add_Event() override;
  void Addline() override;
  void Destroyline() override;
  void Ocultar() override;
  void Visible() override;
  bool onDisplay() const override;

  // The accept button.
  void EventBoton_a();

  // The e-mail text that carries the temporary password.
  static std::string mensajeCorreo(const std::string& temporal);

  // For inspection.
  bool enCurso() const { return running_; }
  const engine::GroupPtr& grupo() const { return group_; }

 private:
  struct Cadena {
    std::uint64_t id = 0;
    std::string documento, tipo;
    std::string codigo, correo, codigoUsuario;
    std::string temporal;
    bool guardada = false;  // the backend took the temporary password
    bool fallida = false;   // the chain stopped; later replies change nothing
    std::optional<std::pair<bool, std::string>> dispositivos;  // a device reply waiting for the password
  };

  void attachAccept();
  void detachAccept();
  // A notice over the form (dimmed and inert first), or nothing when the screen is gone.
  void sinConexion();
  void fin();
  bool sigue(std::uint64_t id) const { return cadena_ && cadena_->id == id && !cadena_->fallida; }
  void post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
            void (o_password::*handler)(bool, const std::string&));

  void onPersona(bool isError, const std::string& response);
  void onUsuario(bool isError, const std::string& response);
  void onCifrado(bool isError, const std::string& response);
  void onDispositivos(bool isError, const std::string& response);
  void onGuardada(bool delivered);
  void avisar();
  void onCorreo(bool isError, const std::string& response);

  engine::GroupPtr group_;
  std::unique_ptr<CampoImagen> campo_;
  std::shared_ptr<engine::Switch> check_;
  std::shared_ptr<engine::Text> checkLabel_;
  std::shared_ptr<engine::Image> aceptar_;
  OverlayStack overlays_;
  bool running_ = false;
  std::unique_ptr<Cadena> cadena_;
  std::uint64_t nextChain_ = 0;
  // Bumped whenever the screen is built or goes, so a delayed add_Event finds its screen gone.
  engine::Lifetime life_;
  // Replies that come after the module went find this expired.
  engine::Lifetime alive_;
};

}  // namespace velmora
