#pragma once

#include <memory>
#include <string>
#include <vector>

#include "quotas/paso_cupos.hpp"

namespace velmora {

// Step 3 of the quota wizard: the approved, used and available amounts of the chosen line, and the
// button on to the use form. Consumo and Bienes y servicios take the line that step 2 received;
// Educativo asks the quota service for its fixed line.
class mis_cupos_2 : public PasoCupos {
 public:
  explicit mis_cupos_2(App& app) : PasoCupos(app, "mis_cupos_2") {}

  void main() override;

  const std::string& returnLinea() const { return linea_; }
  double returnSaldo() const { return saldo_; }

 protected:
  void build(engine::Group& g) override;

 private:
  void caberEnPantalla(const std::vector<engine::ObjectPtr>& filas);
  void respuesta(const std::vector<quotas::Linea>& lineas);
  void cifras(const std::string& aprobado, const std::string& utilizado, const std::string& disponible);
  void usar();

  std::string linea_;
  double saldo_ = 0;
  bool usable_ = true;
  std::shared_ptr<engine::Text> figuras_[3];
  std::shared_ptr<engine::Image> usar_;
};

}  // namespace velmora
