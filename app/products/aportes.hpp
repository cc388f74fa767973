#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_base.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class Scroll_Bar;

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
class aportes : public ScreenBase {
 public:
  explicit aportes(App& app) : ScreenBase(app, "aportes") {}

  void main() override;
  void Remove() override;
  // A list still loading leaves no busy indicator behind.
  void Destroy() override;

  // The line touched last (nothing before the first); outlives the screen.
  const std::optional<LineaAporte>& returnRadicado() const { return elegida_; }

  static LecturaLineas leerLineas(std::string_view reply);

  // For tests and benches.
  const std::vector<LineaAporte>& lineas() const { return lineas_; }
  const std::shared_ptr<engine::TableView>& lista() const { return list_; }
  const std::shared_ptr<Scroll_Bar>& barra() const { return bar_; }

 protected:
  void opened(const std::string& opener) override;
  void build(engine::Group& group) override;
  void enable() override;

 private:
  void respuesta(const engine::NetworkEvent& ev);
  void mostrar(std::vector<LineaAporte> lineas);
  bool tocarFila(const engine::RowEvent& ev);
  bool volver();

  std::vector<LineaAporte> lineas_;
  bool esperando_ = false;
  std::optional<LineaAporte> elegida_;
  std::string fueraRecordado_;
  std::shared_ptr<engine::TableView> list_;
  std::shared_ptr<Scroll_Bar> bar_;
};

}  // namespace velmora
