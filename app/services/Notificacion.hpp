#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/screen_base.hpp"
#include "datos/replies.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class Scroll_Bar;

// Screen "notificacion": the member's stored notices, eight rows in view; a row's check box selects
// it, the rest of the row reads the whole notice in the message box; the selected notices can be
// deleted on the backend, after which the inbox loads again.
class Notificacion : public ScreenBase {
 public:
  explicit Notificacion(App& app) : ScreenBase(app, "notificacion") {}

  void Remove() override;

  // What the screen holds, for the tests and the benchmarks.
  std::size_t filas() const { return filas_.size(); }
  bool seleccionada(std::size_t i1) const { return i1 >= 1 && i1 <= sel_.size() && sel_[i1 - 1]; }
  const std::shared_ptr<engine::TableView>& lista() const { return lista_; }
  const std::shared_ptr<Scroll_Bar>& barra() const { return barra_; }
  bool vacia() const { return vacia_; }
  // The inbox reply as the screen reads it (quote-ended rows of five fields).
  static replies::Rows leer(const std::string& reply);
  // Bytes of a notice's body shown on its row before it is cut.
  static std::string cuerpoEnFila(const std::string& cuerpo);

 protected:
  void opened(const std::string& opener) override;
  void build(engine::Group& group) override;
  void enable() override;

 private:
  void alResponder(const engine::NetworkEvent& ev);
  void construirLista(float offset);
  void pintarFila(engine::TableRow& row);
  void abrir(std::size_t i1);
  void alternar(std::size_t i1);
  void seleccionarTodo();
  void eliminar();
  void bloquear(bool locked);

  // The notices found in the reply; a row is read when it is drawn or acted on.
  replies::QuoteEndedIndex filas_;
  std::vector<char> sel_;
  std::shared_ptr<engine::TableView> lista_;
  std::shared_ptr<Scroll_Bar> barra_;
  bool vacia_ = false;
  bool borrando_ = false;
  std::size_t enviados_ = 0, recibidos_ = 0;
};

}  // namespace velmora
