#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_core.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class CampoImagen;

// The personal-data screen ("actualizar"): the member's names, document and photo, four contact
// fields (e-mail, mobile, city, address) sent to the backend as an update request, a new photo from
// the library (saved and uploaded), and the way to the password change.
class actualizar : public ScreenCore {
 public:
  explicit actualizar(App& app);
  ~actualizar() override;

  // NOLINTNEXTLINE(bugprone-exception-escape): a screen's entry, not the program's main
  void main() override;
  void Destroy() override;
  void Remove() override;
  void Add() override;
  bool onDisplay() const override { return group_ && !group_->removed(); }

  void EventBoton_confirmar();
  void EventBoton_cambiar();
  void EventBoton_foto();

  // A value as its field shows it: whole up to 24 bytes, else its first 21 bytes (never cutting a
  // character) and "...".
  static std::string mostrarValor(const std::string& value);

  // For inspection.
  bool camposListos() const { return !campos_.empty(); }
  std::string valor(std::size_t i) const;
  std::shared_ptr<engine::ScrollView> vista() const { return scroll_.lock(); }
  std::shared_ptr<engine::Image> foto() const { return foto_; }

 private:
  // The city lookup: the first send, or (otraVez) the identical one again; false once the road's
  // budget for it is spent.
  bool pedirCiudad(bool otraVez);
  void onCiudad(const engine::NetworkEvent& ev);
  void construirCampos(const std::array<std::string, 4>& actuales);
  void attachTaps();
  void detachTaps();
  void mostrarFoto(float x, float y);
  void onFotoElegida(const std::string& path);
  void subirFoto(const std::string& archivo);
  void sinConexion();
  void release() override;
  // Moved down so that the top bar stays bright.
  float dimShift() const override { return 100; }

  std::weak_ptr<engine::ScrollView> scroll_;
  std::vector<std::unique_ptr<CampoImagen>> campos_;
  std::array<std::string, 4> actuales_;
  std::shared_ptr<engine::Image> foto_, confirmar_, cambiar_;
  std::shared_ptr<engine::Text> cambiarFoto_;
  float fotoX_ = 0, fotoY_ = 0;
  // The form's width: narrower than its usual where the visible area leaves no room beside the photo.
  float viewW_ = 0;
  nlohmann::json profile_;
  bool enabled_ = false;
  bool sending_ = false;
  // City lookups sent for this opening of the screen.
};

}  // namespace velmora
