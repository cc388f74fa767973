#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "quotas/paso_cupos.hpp"

namespace velmora {

// Step 2 of the quota wizard: the credit lines of the chosen type. Educativo has two fixed lines;
// Consumo and Bienes y servicios ask the quota service for the member's own.
class mis_cupos_1 : public PasoCupos {
 public:
  explicit mis_cupos_1(App& app) : PasoCupos(app, "mis_cupos_1") {}

  void main() override;

  // The chosen line: the line kind while this step's quota search is being sent, the tapped
  // line's name afterwards; empty until anything was chosen. The quota search sends it as `linea`.
  const std::string& returnProducto() const { return producto_; }
  // {monto, saldo, linea} of the tapped line of a Consumo or Bienes y servicios search.
  nlohmann::json return_cupos() const;

 protected:
  void opened(const std::string& opener) override;
  void build(engine::Group& g) override;

 private:
  void respuesta(const std::vector<quotas::Linea>& lineas);
  void mostrar(const std::vector<quotas::Linea>& lineas);
  void elegir(const std::string& nombre, int posicion);

  std::string producto_;
  std::vector<quotas::Linea> lineas_;
  int posicion_ = -1;
};

}  // namespace velmora
