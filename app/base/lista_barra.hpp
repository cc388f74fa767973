#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "base/Scroll_Bar.hpp"
#include "engine/display.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class App;

// The window a screen's list scrolls in: centred across at `x`, from `arriba` down, `ancho` by
// `alto`, in its parent's units.
struct VentanaLista {
  float x = 0, arriba = 0, ancho = 0, alto = 0;
};

// A screen's list in `parent`, placed in `ventana`, with `filas` transparent rows of `altoFila`.
// The table draws a row through `o.onRowRender` only when it comes into view, so a long list costs
// what it shows; a caller whose rows differ in height passes no rows and inserts its own.
std::shared_ptr<engine::TableView> nuevaLista(engine::Group& parent, const VentanaLista& ventana,
                                              engine::TableViewOptions o, std::size_t filas = 0,
                                              float altoFila = 0);

// The scroll bar beside `lista`, in `group`: its caps, then its view, coupled both ways. While
// `quieta` says so (a screen that keeps its list still), the list's scrolling leaves the bar alone.
std::shared_ptr<Scroll_Bar> barraLista(engine::Group& group, const std::shared_ptr<engine::TableView>& lista,
                                       float x, float y, float pista, float k, std::function<float()> rango,
                                       std::function<bool()> quieta = {});

// Where a list's scroll bar stands: beside the list as the screen places it, or, on a screen
// narrower than that (an iPhone), just inside the visible right edge, over the list's margin.
float xBarra(App& app, float x);

// Takes a list and its bar off the screen and lets both go, before the list is built again.
void quitarLista(std::shared_ptr<engine::TableView>& lista, std::shared_ptr<Scroll_Bar>& barra);

}  // namespace velmora
