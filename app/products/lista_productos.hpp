#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/screen_base.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class Screen;
class Scroll_Bar;

// What the contribution-lines list and the credits list share: the list of product buttons under
// the title, with the scroll bar beside it once more rows than fit are there; a touched row opens
// its detail over a clean stage; the back arrow returns to the screen the list was opened from
// outside its own family (the list, its detail and the payment options).
class ListaProductos : public ScreenBase {
 public:
  ListaProductos(App& app, std::string id, std::string detalle);

  void Remove() override;

  // For tests and benches.
  const std::shared_ptr<engine::TableView>& lista() const { return list_; }
  const std::shared_ptr<Scroll_Bar>& barra() const { return bar_; }

 protected:
  static constexpr float kAncho = 400, kAlto = 600, kFila = 80;
  // More rows than this and the list scrolls.
  static constexpr std::size_t kVisibles = 7;

  void opened(const std::string& opener) override;
  void enable() override;

  // The list's rows, separators counted.
  virtual std::size_t filas() const = 0;
  // The list's options at its place under the title, locked until enable() decides.
  engine::TableViewOptions opcionesLista() const;
  // The scroll bar beside the list, coupled both ways, once the rows are in (none while they fit).
  void ponerBarra(engine::Group& group);
  // Whether a row event is a press that the list acts on now.
  bool pulsada(const engine::RowEvent& ev) const;
  // Every screen destroyed, then `detalle` built.
  void abrir(Screen& detalle);
  // The back arrow's tap.
  bool volver();

  std::shared_ptr<engine::TableView> list_;
  std::shared_ptr<Scroll_Bar> bar_;

 private:
  std::string detalle_;
  std::string fueraRecordado_;
};

}  // namespace velmora
