#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/form_screen.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"

namespace velmora {

class CampoImagen;
class Notificaciones;

// The change-password screen ("c_pass"). Its mode comes from the road that opened it: the first
// log-in (a new password and its confirmation, then the terms), a change from the personal data
// (the present password, the new one and its confirmation, then back to the personal data), or a
// change from the log-in road (as from the personal data, then back to the log-in screen). A
// rebuild after a detour through its bottom bar or the web view keeps the mode it had.
class change_password : public FormScreen {
 public:
  explicit change_password(App& app);
  ~change_password() override;

  enum class Modo { PrimerIngreso, DatosPersonales, CambioIngreso };

  void main() override;
  void Destroy() override;

  // The opener as the dialogs and the top bar read it: "login" in the first-log-in mode,
  // "actualizar" in the personal-data mode, "c_pass" for a change from the log-in road (which
  // leads back to the log-in screen).
  std::string Respuesta_Pantalla() const override;
  Modo modo() const { return modo_; }

  // The confirm button.
  void EventBoton_c();

  // The password rule: six characters or more, ASCII letters and digits only, at least one of each.
  static bool reglaValida(std::string_view text);
  // The rule with its notice: false (and Pass_invalida over the form) when the text breaks it.
  bool VerificarPassword(const std::string& text);

  // For inspection.
  bool enCurso() const { return running_; }

 protected:
  void release() override;
  void attachTaps() override;
  void detachTaps() override;

 private:
  // A dialog over the form: the form dims (it was made inert by the submit).
  void aviso(void (Notificaciones::*dialog)(float, float));
  void sinConexion();
  void exito();
  std::string campo(std::size_t i) const;
  // Ends the typing in any field before a dialog covers the form.
  void cerrarTeclado();
  void onPresente(const engine::NetworkEvent& ev);
  void despuesDePresente();
  void onCifrado(const engine::NetworkEvent& ev);
  void onGuardada(bool delivered, const std::string& stored);
  void onDispositivo(const engine::NetworkEvent& ev);
  void dispositivo();

  Modo modo_ = Modo::CambioIngreso;
  bool modoElegido_ = false;
  std::vector<std::unique_ptr<CampoImagen>> campos_;
  std::shared_ptr<engine::Image> confirmar_;
  nlohmann::json profile_;
  bool running_ = false;
  // The attempt under way: a new submit renews it, so replies of an earlier attempt do nothing.
  engine::Lifetime intento_;
  bool guardada_ = false;
  // Store writes and device steps of a delivered change still happen after the screen went.
  engine::Lifetime alive_;
  std::optional<std::pair<bool, std::string>> dispositivo_;
};

}  // namespace velmora
