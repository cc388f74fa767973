#pragma once

#include <string>

#include "products/formulario_pago.hpp"

namespace velmora {

// Screen "pago_creditos": a payment receipt for one of the member's payable credits, by a typed
// amount, by instalment, by the amount due today or for the whole debt; the payment options then
// read the receipt's payment code back from here.
class pago_creditos : public FormularioPago {
 public:
  explicit pago_creditos(App& app);

  void Remove() override;

  // Today as the amount-due script wants it ("07-03-2027") and as the receipt carries it ("2027-3-7").
  static std::string fechaConsulta(int year, int month, int day);
  static std::string fechaRecibo(int year, int month, int day);

 protected:
  void build(engine::Group& group) override;
  void enable() override;
  void pedirLista() override;
  void pedirCuota(std::size_t i) override;
  void pedirRecibo() override;
  std::string montoElegido() const override;
  void montoTrasProducto() override;
  void montoTrasTipo() override;
  bool ocultaMontoConTipos() const override { return true; }
  std::string campoInicial() const override { return {}; }

 private:
  // The amounts due (or pay-off amounts) of every credit, fetched at their first use.
  void montoPorConsulta();
  void pedirDeuda(bool total, std::size_t i);
  void respuestaDeuda(bool total, std::size_t i, const std::string& reply);
  void enviarRecibo();

  bool consultarFecha_ = false, consultarTotal_ = false;
  // The last receipt request, repeated as it was.
  Formulario recibo_;
};

}  // namespace velmora
