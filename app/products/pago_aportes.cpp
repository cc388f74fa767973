#include "products/pago_aportes.hpp"

#include "products/montos.hpp"

namespace velmora {

namespace {
// A converter reply of the contribution list shorter than this carries no data.
constexpr std::size_t kSinLista = 190;
// Receipts asked for in a row for one send before the failure message box.
constexpr int kEnviosRecibo = 3;
}  // namespace

pago_aportes::pago_aportes(App& app)
    : FormularioPago(app, "pago_aportes", "Aportes", {"Por valor", "Por cuota"}) {}

void pago_aportes::pedirLista() {
  consultar("ReciboPagoAportes.php", {{"id", documento()}},
            [this](const std::string& r) { respuestaLista(r); });
}

void pago_aportes::respuestaLista(const std::string& reply) {
  if (reply.size() < kSinLista) return sinDatos([this] { pedirLista(); });
  const auto doc = tag_reply::leerConversor(reply);
  const auto n = montos::numero(tag_reply::campo(doc, "infoAsociado", "NumAportes"));
  if (n && *n == 0) return sinProductos();
  std::vector<ProductoPago> productos;
  if (n && *n > 0 && *n < 1e6) {
    for (const auto* e : tag_reply::registros(doc, "infoAporte", static_cast<std::size_t>(*n))) {
      ProductoPago p;
      p.nombre = nombreAporte(e->campo("Descripcion"));
      p.numero = e->campo("Aporte");
      productos.push_back(std::move(p));
    }
  }
  if (productos.empty()) return sinDatos([this] { pedirLista(); });
  ponerProductos(std::move(productos));
  sindatos_ = false;
  pedirCuota(0);
}

void pago_aportes::pedirCuota(std::size_t i) {
  if (i >= productos_.size()) return;
  consultar("ReciboPagoAportesCuotas.php", {{"id", documento()}, {"radicado", productos_[i].numero}},
            [this, i](const std::string& r) { respuestaCuota(i, r); });
}

void pago_aportes::respuestaCuota(std::size_t i, const std::string& reply) {
  if (i >= productos_.size()) return;
  const std::string resultado =
      tag_reply::campo(tag_reply::leerConversor(reply), "aporteCuotas", "Resultado");
  // Read without its tail ("85000,00" is 85000, "-1,00" is -1).
  std::string cuota = tag_reply::sinCola(resultado);
  const auto valor = montos::numero(cuota);
  if (!valor || *valor < 0) return sinDatos([this, i] { pedirCuota(i); });
  productos_[i].cuota = std::move(cuota);
  if (i + 1 == productos_.size()) return listo();
  sindatos_ = false;
  pedirCuota(i + 1);
}

std::string pago_aportes::montoEscrito(const std::string& typed) const {
  // A typed amount never falls below the instalment.
  const ProductoPago* p = productoElegido();
  if (!p) return typed;
  const auto cuota = montos::numero(p->cuota), valor = montos::numero(typed);
  if (cuota && valor && *cuota >= *valor) return p->cuota;
  return typed;
}

void pago_aportes::pedirRecibo() {
  const ProductoPago* p = productoElegido();
  if (!p) return;
  reciboAporte_ = p->numero;
  reciboPago_ = montoElegido();
  enviosRecibo_ = 0;
  enviarRecibo();
}

void pago_aportes::enviarRecibo() {
  ++enviosRecibo_;
  consultar("ReciboPagoAportesRecibo.php",
            {{"id", documento()}, {"radicado", reciboAporte_}, {"pago", reciboPago_}, {"fecha", "0"}},
            [this](const std::string& r) {
              recibo(r, [this] {
                // The very amount the member chose is asked for again, twice at most.
                if (enviosRecibo_ < kEnviosRecibo) return enviarRecibo();
                fracaso("no receipt after three requests");
              });
            });
}

}  // namespace velmora
