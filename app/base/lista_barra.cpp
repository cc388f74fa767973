/*
 * Builds a list and its scroll bar, links them so that each moves the other, and takes both down
 * again. The list comes first, since the bar is coupled to it and listens through it.
 */
#include "base/lista_barra.hpp"

#include <algorithm>
#include <utility>

#include "base/App.hpp"
#include "engine/engine.hpp"

namespace velmora {

std::shared_ptr<engine::TableView> nuevaLista(engine::Group& parent, const VentanaLista& ventana,
                                              engine::TableViewOptions o, std::size_t filas, float altoFila) {
  o.x = ventana.x;
  // The table is placed by its centre: `arriba` 200 and `alto` 600 give y 500.
  o.y = ventana.arriba + ventana.alto / 2;
  o.width = ventana.ancho;
  o.height = ventana.alto;
  auto lista = engine::newTableView(&parent, o);
  for (std::size_t i = 0; i < filas; ++i) lista->insertRow(altoFila, engine::colors::transparent);
  return lista;
}

float xBarra(App& app, float x) {
  const auto& m = app.engine.metrics();
  // Half the bar's caps and a little room.
  return std::min(x, m.screenOriginX() + m.visibleWidth() - 12);
}

std::shared_ptr<Scroll_Bar> barraLista(engine::Group& group, const std::shared_ptr<engine::TableView>& lista,
                                       float x, float y, float pista, float k, std::function<float()> rango,
                                       std::function<bool()> quieta) {
  auto barra = Scroll_Bar::crear(group.sceneHandle(), x, y, pista, k, std::move(rango));
  group.insert(barra->tapaSuperior());
  group.insert(barra->tapaInferior());
  group.insert(barra->vista());
  barra->acoplar(lista);
  // The listener holds the bar weakly, so the list doesn't keep it alive; once the bar is gone,
  // events do nothing.
  std::weak_ptr<Scroll_Bar> weak = barra;
  lista->setListener([weak, quieta = std::move(quieta)](const engine::ScrollEvent& ev) {
    if (quieta && quieta()) return;
    if (auto b = weak.lock()) b->listListener(ev);
  });
  return barra;
}

// Either pointer may be null, and both end null, so a second call does nothing.
void quitarLista(std::shared_ptr<engine::TableView>& lista, std::shared_ptr<Scroll_Bar>& barra) {
  if (lista) lista->removeSelf();
  lista.reset();
  if (!barra) return;
  if (barra->vista()) barra->vista()->removeSelf();
  if (barra->tapaSuperior()) barra->tapaSuperior()->removeSelf();
  if (barra->tapaInferior()) barra->tapaInferior()->removeSelf();
  barra.reset();
}

}  // namespace velmora
