/*
 * Asks the server for the products and turns each record of the reply into a button that opens the
 * product's web form. build() empties the page, sends the request and leaves the screen disabled;
 * respuesta() fills productos_ and botones_ and enables it. A tap carries only an index into
 * productos_, which abrir() checks before leaving the page.
 */
#include "products/solicitud_productos.hpp"

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/direccion_web.hpp"
#include "base/properties.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "marco/navegacion.hpp"
#include "products/pantalla.hpp"
#include "services/sedes.hpp"

namespace velmora {

namespace {

// The first button's y and the step between buttons: the third one (i = 2) stands at 400 + 2 * 90
// = 580.
constexpr float kPrimerBoton = 400, kEntreBotones = 90;

}  // namespace

std::string solicitud_productos::partnerOpener() const { return app.pantalla("sedes").Respuesta_Pantalla(); }

void solicitud_productos::build(engine::Group& g) {
  productos_.clear();
  botones_.clear();
  services::escudo(app, g);
  products::fondo(g);
  products::imagen(g, "solicitud-de-productos.png", kCentreX, products::kTituloY);
  ocupado(true);
  enviar(app.properties->servidor_base() + "consulta.php", {{"Dato0", "12"}, {"Dato1", "1"}},
         [this](const engine::NetworkEvent& ev) { respuesta(ev); });
  // Live once the products are there.
  setEnabled(false);
  // Runs after build() has returned. The test skips the removal when the page is already live,
  // because respuesta() has then called add_Event() and no later step here would call it again.
  later(0, [this] {
    if (productos_.empty() && !enabled()) app.navegacion->remove_Event();
  });
}

void solicitud_productos::respuesta(const engine::NetworkEvent& ev) {
  if (respuestaFallida(ev)) return fallo();
  if (ev.response.empty()) {
    // When reconstruir() gives true, nothing more is done with this reply; only on false does the
    // page go live without products.
    if (reconstruir()) return;
    // The list never loaded: the page without products, and the failure box saying so.
    engine::log("solicitud_productos: the product list stayed empty");
    setEnabled(true);
    app.navegacion->add_Event();
    return fallo();
  }
  const auto rows = replies::fixedTailRows(ev.response, {"ID", "NOMBRE", "URL", "ESTADO_ID"}, 1);
  auto* g = group().get();
  for (const auto& r : rows.records) {
    // Without a group there is nothing to draw on, so no product is stored either.
    if (!g) break;
    // Taken before the push, so i is the new product's own place. The tap handler keeps this index
    // rather than a reference, which a growing vector would invalidate.
    const std::size_t i = productos_.size();
    productos_.push_back({r.get("NOMBRE"), replies::urlUnescape(r.get("URL"))});
    const float y = kPrimerBoton + kEntreBotones * static_cast<float>(i);
    auto boton = products::imagen(*g, "boton_productos1.png", kCentreX, y);
    // A product whose picture fails still gets its record and its text, so botones_ can be shorter
    // than productos_ and the two must not be matched by index.
    if (boton) {
      boton->addTap("producto", [this, i](const engine::TapEvent&) {
        if (!enabled()) return false;
        abrir(i);
        return true;
      });
      botones_.push_back(boton);
    }
    products::texto(*g, productos_.back().nombre, kCentreX, y, "Ubuntu-B", 34, engine::colors::white);
  }
  ocupado(false);
  setEnabled(true);
  app.navegacion->add_Event();
}

void solicitud_productos::abrir(std::size_t i) {
  // An index outside the list is ignored, since this is public and can be called without a button.
  if (i >= productos_.size()) return;
  const std::string url = productos_[i].url;
  // The address comes from the backend: only web pages open in the web view.
  if (!direccionWeb(url)) {
    engine::log("solicitud_productos: a product form address is not a web address");
    return;
  }
  // Reached only with an accepted address, so a refused one leaves the product list on screen. The
  // current page is taken down before the web screen is started.
  app.properties->Destroy();
  app.continuaciones.ejecutar("chat.solicitud_productos_web()", url);
}

}  // namespace velmora
