#pragma once

#include <string>

#include "products/formulario_pago.hpp"

namespace velmora {

// Screen "pago_aportes": a payment receipt for one of the member's payable contributions, by
// instalment or by a typed amount that never falls below the instalment; the payment options then
// read the receipt's payment code back from here.
class pago_aportes : public FormularioPago {
 public:
  explicit pago_aportes(App& app);

 protected:
  void pedirLista() override;
  void pedirCuota(std::size_t i) override;
  void pedirRecibo() override;
  std::string montoEscrito(const std::string& typed) const override;

 private:
  void enviarRecibo();

  // What the receipt was asked for, so that a repeat asks for the very same.
  std::string reciboAporte_, reciboPago_;
};

}  // namespace velmora
