#include "products/pago_productos.hpp"

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/config.hpp"
#include "base/direccion_web.hpp"
#include "base/properties.hpp"
#include "core/registro.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"
#include "products/pago_aportes.hpp"
#include "products/pago_creditos.hpp"
#include "products/pantalla.hpp"
#include "products/v_creditos.hpp"

namespace velmora {

namespace {

constexpr float kPrimeraFila = 330, kEntreFilas = 110;
constexpr const char* kRutaPortal = "/Tesmarol/TesmarolPagos/#/pagos/";
constexpr const char* kRutaRecibo = "GeneracionRecibosPago/";
constexpr int kSeccionRecibo = 14;

// "scheme://host:port" of an address ("http://127.0.0.1:82/Tesmarol/" gives "http://127.0.0.1:82").
std::string raiz(const std::string& url) {
  const std::size_t scheme = url.find("://");
  // The search for the path starts after "://", or the scheme's own slashes would match. In the
  // example above the scheme is found at 4, the search starts at 7 and the path at 19, so the
  // first 19 characters remain.
  const std::size_t from = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t path = url.find('/', from);
  return path == std::string::npos ? url : url.substr(0, path);
}

}  // namespace

std::string pago_productos::direccionPortal(const std::string& documento) const {
  // kRutaPortal begins with a slash, so the configured base is expected without one at its end.
  return config::text("portalPagos", "https://pagos.cooperativavelmora.coop:444") + kRutaPortal + documento;
}

std::string pago_productos::direccionRecibo() const {
  // The receipt page lives at the root of the backend host, beside the server bases' path.
  return config::text("paginaRecibo", raiz(app.properties->servidor()) + "/" + kRutaRecibo);
}

void pago_productos::opened(const std::string& opener) {
  // Back from the web view the current id is still this screen's: the generating screen stays.
  if (opener != "pago_productos") pantalla2_ = opener;
}

void pago_productos::build(engine::Group& g) {
  // The form the options lead back to, and the options again after the barcode or the receipt.
  products::preverPagos(app);
  products::fondo(g);
  products::imagen(g, "pago_productos_p.png", kCentreX, products::kTituloY + 20);
  struct Opcion {
    const char* icono;
    const char* boton;
    void (pago_productos::*accion)();
  };
  const Opcion opciones[] = {
      {"pago_pse.png", "pagar_pse.png", &pago_productos::event_Boton_pse},
      {"c_barras.png", "codigo_barras.png", &pago_productos::event_Boton_c_barras},
      {"pdf.png", "recibo_pdf.png", &pago_productos::event_Boton_pdf},
  };
  float y = kPrimeraFila;
  for (const Opcion& o : opciones) {
    products::imagen(g, o.icono, kCentreX - 170, y);
    if (auto b = products::imagen(g, o.boton, kCentreX + 50, y)) {
      b->addTap(o.boton, [this, accion = o.accion](const engine::TapEvent&) {
        if (!enabled()) return false;
        (this->*accion)();
        return true;
      });
    }
    y += kEntreFilas;
  }
  products::flecha(app, g, [this] {
    if (!enabled()) return false;
    EventBoton_vol_a();
    return true;
  });
}

void pago_productos::event_Boton_pse() {
  const auto perfil = engine::firstObject(app.fileSqlite->Ver_Datos_Login());
  const std::string url = direccionPortal(engine::jsonField(perfil, "IDENTIFICACION"));
  abrirEnNavegador(app.engine.device(), url, "pago_productos: the payment portal");
}

void pago_productos::event_Boton_c_barras() {
  app.continuaciones.ejecutar("chat.main()", "pago_productos_c_barras");
  ocupado(true);
}

void pago_productos::event_Boton_pdf() {
  registro::registroIngreso(app, kSeccionRecibo);
  const std::string url = direccionRecibo();
  abrirEnNavegador(app.engine.device(), url, "pago_productos: the receipt page");
}

// The current screens are destroyed before the next one is built. An id other than the three
// compared here, the empty one included, leads home.
void pago_productos::EventBoton_vol_a() {
  app.properties->Destroy();
  if (pantalla2_ == "pago_creditos") {
    app.pago_creditos->main();
  } else if (pantalla2_ == "pago_aportes") {
    app.pago_aportes->main();
  } else if (pantalla2_ == "v_creditos") {
    app.v_creditos->main();
  } else {
    // No generating screen known (none opened the options in this run): home.
    app.pantalla("inicio").main();
  }
}

}  // namespace velmora
