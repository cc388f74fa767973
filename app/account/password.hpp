#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/medidas.hpp"
#include "core/form_screen.hpp"
#include "datos/replies.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"

namespace velmora {

class CampoImagen;

// The password screen ("pass"): the returning member types the password; the backend gives its
// stored form, which must equal the one of the member profile. On a match the device is registered
// (or its push token updated), the member's other devices are told of the log-in and the home
// screen opens.
class password : public FormScreen {
 public:
  explicit password(App& app);
  ~password() override;

  // Where "Ingresar.png" stands: the dialogs of this screen put their accept button there.
  static constexpr float kIngresarX = kCentreX;
  static constexpr float kIngresarY = 532;

  void main() override;
  void Destroy() override;
  void Addline() override;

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

 protected:
  void release() override;
  void attachTaps() override;
  void detachTaps() override;

 private:
  void onStoredForm(const engine::NetworkEvent& ev);
  void onThisDevice(const engine::NetworkEvent& ev);
  void onMemberDevices(const engine::NetworkEvent& ev);
  void toHome();
  // A dialog over the screen: the screen dims and goes inert first.
  void inerte();

  std::unique_ptr<CampoImagen> campo_;
  std::shared_ptr<engine::Image> ingresar_, forget_, terms_;
  nlohmann::json profile_;
  bool checking_ = false;
};

}  // namespace velmora
