#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/screen_base.hpp"
#include "engine/util.hpp"
#include "engine/widgets.hpp"

namespace velmora {

// What the credit detail shows for one credit row of the local store.
struct DetalleCredito {
  std::vector<std::pair<std::string, std::string>> filas;  // label, value: seven rows
  std::string nombre;                                      // the credit line's name
  bool codeudor = false;                                   // the co-signed layout, with the debtor row
  bool pagable = false;                                    // the pay button shows
  std::string saldoTotal;                                  // the "Saldo total" value
};

// Screen "v_creditos": one credit's figures and state; the debtor's name for a co-signed credit;
// for an active own or co-signed credit a pay button that generates a receipt for the total
// balance and opens the payment options, which read the receipt's payment code back from here.
class v_creditos : public ScreenBase {
 public:
  explicit v_creditos(App& app) : ScreenBase(app, "v_creditos") {}

  // A lookup or receipt still under way leaves no busy indicator behind.
  void Destroy() override;

  // The payment code of the receipt generated last here; empty before any. Outlives the screen.
  const std::string& returnCodigo() const { return codbarras_; }

  // The rows for a credit, with the state of an active credit worked out against `hoy`.
  static DetalleCredito detalle(const nlohmann::json& credito, const engine::CalendarFields& hoy);
  // "mismo año" (due today), "Al dia" (due later), "En mora" (due earlier) for a date written
  // month/day/year; "-" for a date that does not read so.
  static std::string estadoPorFecha(const std::string& fecha, const engine::CalendarFields& hoy);

  // The pay button, as a tap on it runs it.
  void EventoPagar();

  // For tests.
  const DetalleCredito& mostrado() const { return detalle_; }
  const std::shared_ptr<engine::Image>& botonPagar() const { return pagar_; }
  const std::shared_ptr<engine::TableView>& lista() const { return list_; }
  const std::string& nombresDeudor() const { return nombres_; }
  const std::string& apellidosDeudor() const { return apellidos_; }
  bool reciboEnCurso() const { return reciboEnCurso_; }

 protected:
  void build(engine::Group& group) override;

 private:
  void enviarDeudor(bool otraVez = false);
  void respuestaDeudor(const engine::NetworkEvent& ev);
  void enviarRecibo();
  void respuestaRecibo(const engine::NetworkEvent& ev);
  void respuestaConversor(const std::string& reply);
  void sinRecibo();
  // A request failed for good: everything this opening still waits for is dropped, then the
  // failure message box.
  void fracaso(const char* why);
  void actualizarOcupado();
  bool volver();

  nlohmann::json credito_;
  DetalleCredito detalle_;
  std::shared_ptr<engine::Image> pagar_;
  std::shared_ptr<engine::TableView> list_;
  std::string nombres_, apellidos_;
  bool conNombre_ = false;
  std::string codbarras_;
  std::string documento_;
  // Work under way, and the turn of that work: renewed when it is given up, so its replies do nothing.
  bool deudorEnCurso_ = false, reciboEnCurso_ = false;
  engine::Lifetime trabajo_;
};

}  // namespace velmora
