#pragma once

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vista/Librerias/boton.hpp"
#include "engine/widgets.hpp"
#include "quotas/paso_cupos_kit.hpp"

namespace velmora {

// Step 4 of the quota wizard: how the chosen line is to be used. Consumo asks for a destination
// (paid into the member's bank account or not) and an amount, Bienes y servicios for a merchant and
// an amount, Educativo (a kit screen of its own in place of the step's group) for the university,
// period, receipt, code, programme, semester and amount. An accepted form leaves the quota use
// record for the summary.
class mis_cupos_3 : public PasoCuposKit {
 public:
  explicit mis_cupos_3(App& app);

  // Slots 1 to 8 at positions 0 to 7; a slot the form does not fill is empty.
  using Datos = std::array<std::string, 8>;

  void main() override;
  void Destroy() override;

  const Datos& returnDatos() const { return datos_; }
  // After every destination choice: the account box for a destination paid into the bank account.
  void listarCuenta();

 protected:
  void build(engine::Group& g) override;

 private:
  void formularioConsumo(const engine::NetworkEvent& ev);
  void formularioBienes(const engine::NetworkEvent& ev);
  // The common rows of both forms: title, picker, amount title and field; returns the y under them.
  double filas(const char* titulo, const nlohmann::json& opciones, bool cuenta);
  void botonAceptar(double y, const std::function<void()>& fn);
  void aceptarConsumo();
  void aceptarBienes();
  void aPaso5();
  bool destinoACuenta() const;
  // The member's bank name and account number; without them the no-bank-data notice ends the wizard.
  std::optional<std::pair<std::string, std::string>> bancoDelSocio();
  bool camposVacios() const;
  void enScroll(const engine::GroupPtr& picker) const;

  // Educativo.
  void educativo();
  void universidades(const engine::NetworkEvent& ev);
  void formularioEducativo(const nlohmann::json& unis, const nlohmann::json& periodos);
  void aceptarEducativo();

  Datos datos_;
  std::string asociado_;
  nlohmann::json cuentaBancaria_;
  std::shared_ptr<engine::ScrollView> scroll_;
  engine::GroupPtr caja_, aceptar_;
  double yAceptar_ = 0;
  engine::Lifetime kitVida_;
  int reconstrucciones_ = 0;
};

}  // namespace velmora
