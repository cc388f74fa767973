#pragma once

#include <memory>
#include <string>

#include "core/screen_base.hpp"

namespace velmora {

// Screen "pago_productos": the three ways to pay the receipt generated last (the payment portal
// in the system browser, the payment code as a barcode in the web view, the receipt page in the
// system browser). The receipt's payment code stays with the screen that generated it.
class pago_productos : public ScreenBase {
 public:
  explicit pago_productos(App& app) : ScreenBase(app, "pago_productos") {}

  // The screen that generated the receipt ("pago_creditos", "pago_aportes" or "v_creditos"); a
  // return from the web view keeps it.
  const std::string& returnPantalla() const { return pantalla2_; }

  // The outside addresses: the portal with the member's document as stored, the receipt page.
  std::string direccionPortal(const std::string& documento) const;
  std::string direccionRecibo() const;

  // The option buttons and the back arrow, as a tap on them runs them.
  void event_Boton_pse();
  void event_Boton_c_barras();
  void event_Boton_pdf();
  void EventBoton_vol_a();

 protected:
  void opened(const std::string& opener) override;
  void build(engine::Group& group) override;

 private:
  std::string pantalla2_;
};

}  // namespace velmora
