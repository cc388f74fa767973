/*
 * Gives the product list screens their shared behaviour: opening one settles where the back arrow
 * will lead, and the list starts locked until enable() weighs the row count. The bar is attached
 * to a finished list, so it comes after the rows, and from then on the list's scroll events drive
 * it.
 */
#include "products/lista_productos.hpp"

#include "base/App.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/properties.hpp"
#include "engine/engine.hpp"
#include "products/pantalla.hpp"

namespace velmora {

namespace {
constexpr float kPistaBarra = 550, kPulgar = 505;
}  // namespace

ListaProductos::ListaProductos(App& app, std::string id, std::string detalle)
    : ScreenBase(app, std::move(id)), detalle_(std::move(detalle)) {}

void ListaProductos::opened(const std::string& opener) {
  app.properties->Pantalla_Anterior(
      products::destinoAtras(opener, {screenId(), detalle_, "pago_productos"}, fueraRecordado_));
}

engine::TableViewOptions ListaProductos::opcionesLista() const {
  engine::TableViewOptions o;
  o.x = kCentreX;
  o.y = products::kListaArriba + kAlto / 2;
  o.width = kAncho;
  o.height = kAlto;
  o.isLocked = true;
  return o;
}

void ListaProductos::ponerBarra(engine::Group& g) {
  bar_.reset();
  const std::size_t n = filas();
  // Leaving here also protects the subtraction below: the count is unsigned, and past this line it
  // is at least 8, so n - 8 cannot wrap.
  if (!list_ || n <= kVisibles) return;
  // The list's offset at its end, as the bar's map knows it.
  const float fin = -31.0f - kFila * static_cast<float>(n - 8);
  // The distance goes in as a positive number: with 10 rows fin is -31 - 80 * 2 = -191, so the bar
  // gets 191.
  bar_ = products::barra(g, list_, kCentreX + kAncho / 2 + 20, products::kListaArriba, kPistaBarra, kPulgar,
                         -fin);
  // The listener lives in the list, so it holds the bar weakly and does nothing once the bar is
  // gone.
  std::weak_ptr<Scroll_Bar> weak = bar_;
  list_->setListener([weak](const engine::ScrollEvent& ev) {
    if (auto bar = weak.lock()) bar->listListener(ev);
  });
}

bool ListaProductos::pulsada(const engine::RowEvent& ev) const {
  return ev.phase == engine::RowEvent::Phase::Press && enabled();
}

void ListaProductos::abrir(Screen& detalle) {
  app.properties->Destroy();
  detalle.main();
}

bool ListaProductos::volver() {
  if (!enabled()) return false;
  app.properties->Destroy();
  app.properties->cargarPantalla(app.properties->ReturnPantalla());
  return true;
}

void ListaProductos::Remove() {
  ScreenBase::Remove();
  if (list_) list_->setIsLocked(true);
  if (bar_) bar_->bloquear(true);
}

void ListaProductos::enable() {
  const bool scrolls = filas() > kVisibles;
  if (list_) list_->setIsLocked(!scrolls);
  if (bar_) bar_->bloquear(!scrolls);
}

}  // namespace velmora
