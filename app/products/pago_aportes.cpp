/*
 * Supplies the contribution form's requests: the list of contributions, the instalment of each and
 * the receipt, with every reply handed back to the shared form. The receipt's contribution and
 * amount are copied into members before sending, so the request no longer depends on the pickers
 * or the field.
 */
#include "products/pago_aportes.hpp"

#include "datos/replies.hpp"
#include "products/montos.hpp"

namespace velmora {

namespace {
// A converter reply of the contribution list shorter than this carries no data.
constexpr std::size_t kSinLista = 190;
}  // namespace

pago_aportes::pago_aportes(App& app)
    : FormularioPago(app, "pago_aportes", "Aportes", {"Por valor", "Por cuota"}) {}

void pago_aportes::pedirLista() {
  consultar("ReciboPagoAportes.php", {{"id", documento()}}, [this](const std::string& r) {
    respuestaLista(r, {kSinLista, "infoAsociado", "NumAportes", "infoAporte"},
                   [](const json_ligero::Valor& e) {
                     ProductoPago p;
                     p.nombre = nombreAporte(e.campo("Descripcion"));
                     p.numero = e.campo("Aporte");
                     return p;
                   });
  });
}

void pago_aportes::pedirCuota(std::size_t i) {
  if (i >= productos_.size()) return;
  consultar("ReciboPagoAportesCuotas.php", {{"id", documento()}, {"radicado", productos_[i].numero}},
            [this, i](const std::string& r) { respuestaCuota(i, r, "aporteCuotas"); });
}

std::string pago_aportes::montoEscrito(const std::string& typed) const {
  // A typed amount never falls below the instalment.
  const ProductoPago* p = productoElegido();
  if (!p) return typed;
  const auto cuota = replies::number(p->cuota), valor = replies::number(typed);
  // With an instalment of 50000, a typed 30000 becomes 50000 and a typed 60000 stays. On a tie the
  // instalment's own text is returned. If either text does not read as a number, the typed one is
  // kept unchanged.
  if (cuota && valor && *cuota >= *valor) return p->cuota;
  return typed;
}

void pago_aportes::pedirRecibo() {
  const ProductoPago* p = productoElegido();
  if (!p) return;
  reciboAporte_ = p->numero;
  // By value this is the typed amount, by instalment the fetched one.
  reciboPago_ = montoElegido();
  enviarRecibo();
}

void pago_aportes::enviarRecibo() {
  consultar(
      "ReciboPagoAportesRecibo.php",
      {{"id", documento()}, {"radicado", reciboAporte_}, {"pago", reciboPago_}, {"fecha", "0"}},
      [this](const std::string& r) { recibo(r); }, Envio::Crea);
}

}  // namespace velmora
