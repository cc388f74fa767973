#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/screen_core.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/widgets.hpp"

namespace velmora {

namespace registro {
struct Ubicacion;
}

// The terms and conditions with the treatment of personal data: a long text beside a hand-made
// scroll bar and the choice "Acepto" / "No Acepto". In acceptance mode (`main`, the end of a first
// log-in) accepting marks the first log-in as done and opens the home screen; in read mode
// (`main_vol`, from the log-in road) it is shown under a top bar with a back arrow. It registers
// no screen id: the opener's stays current.
class terminos_condiciones : public ScreenCore {
 public:
  explicit terminos_condiciones(App& app);

  void main() override;
  void main_vol();
  void Destroy() override;
  void Remove() override;
  void Add() override;
  bool onDisplay() const override { return group_ && !group_->removed(); }
  // 0 acceptance mode, 1 read mode.
  int Return_consulta() const { return modo_; }

  // The accept button.
  void EventBoton_a();

  // The terms, one line per hard break (the last one ends in a break too).
  static std::string_view texto();

  // For inspection.
  std::shared_ptr<engine::ScrollView> vistaTexto() const { return texto_.lock(); }
  std::shared_ptr<engine::ScrollView> vistaBarra() const { return barra_.lock(); }
  // The text's and the thumb's scroll ranges (positive), as built.
  float rangoTexto() const { return rangoTexto_; }
  float rangoBarra() const { return rangoBarra_; }
  bool enviando() const { return sending_; }

 private:
  void construir(int modo);
  void release() override;
  void attachTaps();
  void detachTaps();
  void onPrimerIngreso(bool delivered);

  int modo_ = 0;
  std::weak_ptr<engine::ScrollView> texto_, barra_;
  std::shared_ptr<engine::Switch> acepto_, noAcepto_;
  std::shared_ptr<engine::Image> aceptar_;
  float rangoTexto_ = 0, rangoBarra_ = 0;
  bool sending_ = false;
  // The position the event record carries; the location listener keeps it up to date.
  std::shared_ptr<registro::Ubicacion> ubicacion_;
};

}  // namespace velmora
