#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "products/lista_productos.hpp"

namespace velmora {

// One contribution line as the lines list keeps it for the detail.
struct LineaAporte {
  std::string RADICADO;     // the line's name
  std::string FECHA;        // next payment date, first ten characters as the core system wrote it
  std::string V_PAGO;       // instalment, grouped, without "$"
  std::string V_ACOMULADO;  // accumulated amount, grouped, without "$"
  std::string NUMERO;       // the line's product number
  bool conValor = true;     // false when the reply had no instalment at all
  bool conAcumulado = true;
};

// The contribution lines of a statement reply, in reply order; `leida` is false when the reply is
// no statement reply at all (no JSON part after its XML, or one that does not decode).
struct LecturaLineas {
  bool leida = false;
  std::vector<LineaAporte> lineas;
};

// Screen "aportes": the member's contribution lines, asked live from the core system at every
// opening. A touched line opens its detail, which reads it back through returnRadicado.
class aportes : public ListaProductos {
 public:
  explicit aportes(App& app) : ListaProductos(app, "aportes", "v_aportes") {}

  void main() override;
  // A list still loading leaves no busy indicator behind.
  void Destroy() override;

  // The line touched last (nothing before the first); outlives the screen.
  const std::optional<LineaAporte>& returnRadicado() const { return elegida_; }

  static LecturaLineas leerLineas(std::string_view reply);

  // For tests and benches.
  const std::vector<LineaAporte>& lineas() const { return lineas_; }

 protected:
  void build(engine::Group& group) override;
  std::size_t filas() const override { return lineas_.size(); }

 private:
  void respuesta(const engine::NetworkEvent& ev);
  void mostrar(std::vector<LineaAporte> lineas);
  bool tocarFila(const engine::RowEvent& ev);

  std::vector<LineaAporte> lineas_;
  bool esperando_ = false;
  std::optional<LineaAporte> elegida_;
};

}  // namespace velmora
