#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Screen.hpp"
#include "account/replies.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "shell/overlay_stack.hpp"

namespace velmora {

class CampoImagen;

// The password screen ("pass"): the returning member types the password; the backend gives its
// stored form, which must equal the one of the member profile. On a match the device is registered
// (or its push token updated), the member's other devices are told of the log-in and the home
// screen opens.
class password : public Screen {
 public:
  explicit password(App& app);
  ~password() override;

  // Where "Ingresar.png" stands: the dialogs of this screen put their accept button there.
  static constexpr float kIngresarX = 384;
  static constexpr float kIngresarY = 532;

  void main() override;
  void Destroy() override;
  void remove_Event() override;
  void add_Event() override;
  void Addline() override;
  void Destroyline() override;
  bool onDisplay() const override;

  void EventBoton_i();
  void EventBoton_f();
  void EventBoton_t();

  // The three images by file name with their handlers attached; null for another name.
  std::shared_ptr<engine::Image> Create_Boton(const std::string& name, float x, float y);

  // Device records of query 2 (quote-ended rows: ID, TOKEN, IMEI, MODELO, USUARIO_CODIGO).
  static replies::Rows Convertir_Dato(std::string_view reply);
  static const replies::Fields& camposDispositivo();

  // For inspection.
  bool comprobando() const { return checking_; }
  const engine::GroupPtr& grupo() const { return group_; }

 private:
  void attach();
  void detach();
  void onStoredForm(bool isError, const std::string& response);
  void onThisDevice(bool isError, const std::string& response);
  void onMemberDevices(bool isError, const std::string& response);
  void toHome();
  // A dialog over the screen: the screen dims and goes inert first.
  void inerte();

  engine::GroupPtr group_;
  std::unique_ptr<CampoImagen> campo_;
  std::shared_ptr<engine::Image> ingresar_, forget_, terms_;
  OverlayStack overlays_;
  nlohmann::json profile_;
  bool checking_ = false;
  // Bumped whenever the screen is built or goes, so that a late reply finds its screen gone.
  engine::Lifetime life_;
};

}  // namespace velmora
