#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_base.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class Scroll_Bar;

// One movement of a contribution line as the detail shows it.
struct MovimientoAporte {
  std::string concepto;
  std::string fecha;  // first ten characters of the core system's date
  std::string valor;  // money text
  std::string saldo;  // money text of the running balance
};

struct LecturaMovimientos {
  bool leida = false;  // false: no statement reply at all
  std::vector<MovimientoAporte> movimientos;
};

// Screen "v_aportes": one contribution line's balance (from the line the list kept) and its last
// movements (asked live), in two collapsible panels of which one at a time is open.
class v_aportes : public ScreenBase {
 public:
  enum class Panel { Ninguno, Saldos, Movimientos };

  explicit v_aportes(App& app) : ScreenBase(app, "v_aportes") {}

  // Movements still loading leave no busy indicator behind.
  void Destroy() override;

  // The movements of a reply: the first record's running balance is its own Saldo; after it a
  // concept beginning with "Pago" takes the value off, one beginning with "Cier" adds it, any
  // other leaves the balance as it was.
  static LecturaMovimientos leerMovimientos(std::string_view reply);

  // The toggles, as a tap on them runs them.
  void EventoSaldos();
  void EventoMovimientos();

  // For tests and benches.
  Panel abierto() const { return abierto_; }
  const std::vector<MovimientoAporte>& movimientos() const { return movimientos_; }
  const engine::GroupPtr& panelSaldos() const { return saldos_; }
  const engine::GroupPtr& panelMovimientos() const { return panelMov_; }
  const std::shared_ptr<engine::TableView>& lista() const { return list_; }
  const std::shared_ptr<Scroll_Bar>& barra() const { return bar_; }
  const std::shared_ptr<engine::Image>& botonMovimientos() const { return botonMov_; }

 protected:
  void opened(const std::string& opener) override;
  void build(engine::Group& group) override;

 private:
  void respuesta(const engine::NetworkEvent& ev);
  void llenarMovimientos(std::vector<MovimientoAporte> movimientos);
  void abrirPanel(const engine::GroupPtr& panel, const std::shared_ptr<engine::Image>& triangulo);
  void cerrarPanel(const engine::GroupPtr& panel, const std::shared_ptr<engine::Image>& triangulo);
  void moverBotonMovimientos(float y);
  bool volver();

  std::vector<MovimientoAporte> movimientos_;
  bool esperando_ = false;
  Panel abierto_ = Panel::Ninguno;
  engine::GroupPtr saldos_, panelMov_;
  std::shared_ptr<engine::Image> botonMov_, trianguloSaldos_, trianguloMov_;
  std::shared_ptr<engine::TableView> list_;
  std::shared_ptr<Scroll_Bar> bar_;
};

}  // namespace velmora
