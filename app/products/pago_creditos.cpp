/*
 * Adds to the shared payment form what credits need: two more kinds of payment, whose amounts are
 * fetched for all credits when the kind is first used. That fetch walks the products one by one,
 * each reply storing its amount and asking for the next, and the form stays busy until the last.
 * The picker callbacks choose which amount is shown, and the receipt request is built from the
 * same choice.
 */
#include "products/pago_creditos.hpp"

#include "base/App.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/util.hpp"
#include "marco/comboBox.hpp"
#include "products/montos.hpp"

namespace velmora {

namespace {
// A converter reply of the credit list shorter than this carries no data.
constexpr std::size_t kSinLista = 100;

// Pads to two digits: 7 gives "07", 12 gives "12".
std::string dos(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
}  // namespace

pago_creditos::pago_creditos(App& app)
    : FormularioPago(app, "pago_creditos", "Créditos", {"Por valor", "Por cuota", "Por fecha", "Total"}) {}

std::string pago_creditos::fechaConsulta(int year, int month, int day) {
  return dos(day) + "-" + dos(month) + "-" + std::to_string(year);
}

std::string pago_creditos::fechaRecibo(int year, int month, int day) {
  return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

void pago_creditos::build(engine::Group& group) {
  // A rebuilt form reads its products anew, without these amounts, so both kinds must count as not
  // yet asked for.
  consultarFecha_ = consultarTotal_ = false;
  FormularioPago::build(group);
}

void pago_creditos::Remove() {
  FormularioPago::Remove();
  permitirEdicion(false);
  app.comboBox->Remove_Combo();
  app.comboBox2->Remove_Combo();
}

void pago_creditos::enable() {
  permitirEdicion(true);
  FormularioPago::enable();
}

void pago_creditos::pedirLista() {
  consultar("RecibosPago.php", {{"id", documento()}}, [this](const std::string& r) {
    respuestaLista(r, {kSinLista, "infoEstudiante", "NumRadicados", "infoRadicado"},
                   [](const json_ligero::Valor& e) {
                     ProductoPago p;
                     p.nombre = nombreCredito(e.campo("NombreLinea"));
                     p.numero = e.campo("Radicado");
                     p.destino = e.campo("Destino");
                     p.plazo = e.campo("Plazo");
                     return p;
                   });
  });
}

void pago_creditos::pedirCuota(std::size_t i) {
  if (i >= productos_.size()) return;
  const auto& p = productos_[i];
  consultar("ReciboPagoCuota.php",
            {{"id", documento()}, {"radicado", p.numero}, {"destino", p.destino}, {"cuotas", "1"}},
            [this, i](const std::string& r) { respuestaCuota(i, r, "deudaCuotas"); });
}

// ---- amounts due and pay-off amounts ----

void pago_creditos::montoPorConsulta() {
  const ProductoPago* p = productoElegido();
  if (!p) return;
  const bool total = tipo() == kTotal;
  bool& pedido = total ? consultarTotal_ : consultarFecha_;
  // The flag means asked for, not arrived: a later choice of product or kind reads the stored
  // amount and sends nothing.
  if (pedido) {
    mostrarMonto(montos::agrupar(total ? p->total : p->fecha));
    return;
  }
  // One pass covers every credit, so the flag is set once, before the first request, and the form
  // is busy until the last reply.
  pedido = true;
  sindatos_ = false;
  ocupado(true);
  pedirDeuda(total, 0);
}

void pago_creditos::pedirDeuda(bool total, std::size_t i) {
  if (i >= productos_.size()) return;
  const auto& p = productos_[i];
  // The callback carries the index, not a reference to the product, and the reply checks that
  // index again against the list as it is by then.
  auto done = [this, total, i](const std::string& r) { respuestaDeuda(total, i, r); };
  if (total) {
    consultar("ReciboPagoTotal.php", {{"id", documento()}, {"radicado", p.numero}, {"destino", p.destino}},
              done);
    return;
  }
  // Only the amount due depends on the day, taken in local time from the engine's clock; the
  // pay-off request carries no date.
  const auto hoy = engine::localFields(app.engine.runtime().clock().epochSeconds());
  consultar("ReciboPagoFecha.php",
            {{"id", documento()},
             {"radicado", p.numero},
             {"destino", p.destino},
             {"fecha", fechaConsulta(hoy.year, hoy.month, hoy.day)}},
            done);
}

void pago_creditos::respuestaDeuda(bool total, std::size_t i, const std::string& reply) {
  if (i >= productos_.size()) return;
  const std::string monto = tag_reply::sinCola(
      tag_reply::campo(tag_reply::leerConversor(reply), total ? "deudaTotal" : "deudaFecha", "Resultado"));
  const auto valor = replies::number(monto);
  // A missing, unreadable or negative amount counts as no data, and the repeat asks for this same
  // credit, so the amounts already stored are kept. Zero is a valid answer.
  if (!valor || *valor < 0) return sinDatos([this, total, i] { pedirDeuda(total, i); });
  (total ? productos_[i].total : productos_[i].fecha) = monto;
  // With three credits the requests run for 0, 1 and 2, each sent only after the previous amount
  // is stored; the lines below run once, after the last.
  if (i + 1 < productos_.size()) return pedirDeuda(total, i + 1);
  ocupado(false);
  // The figure changes only if the picker still stands on the kind that was fetched; otherwise the
  // amounts just wait in the products.
  if (const ProductoPago* p = productoElegido(); p && tipo() == (total ? kTotal : kPorFecha))
    mostrarMonto(montos::agrupar(total ? p->total : p->fecha));
}

void pago_creditos::montoTrasProducto() {
  const ProductoPago* p = productoElegido();
  if (!p) return;
  switch (tipo()) {
    case kPorValor: {
      // The field keeps what the member typed.
      const std::string typed = campo() ? campo()->texto() : std::string{};
      // Only the figure is shortened; the field keeps the whole text, which is what the receipt
      // asks for.
      mostrarMonto(figura(typed));
      permitirEdicion(true);
      break;
    }
    case kPorFecha:
    case kTotal:
      montoPorConsulta();
      break;
    default:
      mostrarMonto(montos::agrupar(p->cuota));
      break;
  }
}

void pago_creditos::montoTrasTipo() {
  const ProductoPago* p = productoElegido();
  if (!p) return;
  switch (tipo()) {
    case kPorValor:
      // Unlike a change of product, choosing this kind overwrites the field: it starts from the
      // instalment, so an amount typed earlier is lost.
      ponerCampo(p->cuota);
      mostrarMonto(figura(p->cuota));
      permitirEdicion(true);
      break;
    case kPorFecha:
    case kTotal:
      montoPorConsulta();
      break;
    default:
      // By instalment the amount is fixed, so the field is closed to typing.
      permitirEdicion(false);
      mostrarMonto(montos::agrupar(p->cuota));
      break;
  }
}

// Returns plain digits, never the grouped figure on screen. The result is empty without a chosen
// product or while the amount of the kind is not yet stored, which pedirRecibo tests before
// sending.
std::string pago_creditos::montoElegido() const {
  const ProductoPago* p = productoElegido();
  if (!p) return {};
  switch (tipo()) {
    case kPorValor:
      return campo() ? campo()->texto() : std::string{};
    case kPorFecha:
      return p->fecha;
    case kTotal:
      return p->total;
    default:
      return p->cuota;
  }
}

// ---- the receipt ----

void pago_creditos::pedirRecibo() {
  const ProductoPago* p = productoElegido();
  if (!p) return;
  if ((tipo() == kPorFecha || tipo() == kTotal) && montoElegido().empty()) {
    // Its amount is still being fetched: no receipt for an amount nobody saw.
    enviando_ = false;
    return;
  }
  std::string fecha = "0";
  // Only a payment of the amount due carries today's date; the other kinds send "0".
  if (tipo() == kPorFecha) {
    const auto hoy = engine::localFields(app.engine.runtime().clock().epochSeconds());
    fecha = fechaRecibo(hoy.year, hoy.month, hoy.day);
  }
  // The receipt script has always been sent "nil" for the instalments, whatever the kind.
  recibo_ = {{"id", documento()},      {"radicado", p->numero}, {"destino", p->destino},
             {"pago", montoElegido()}, {"cuotas", "nil"},       {"fecha", fecha}};
  enviarRecibo();
}

void pago_creditos::enviarRecibo() {
  consultar(
      "ReciboPagoRecibos.php", recibo_, [this](const std::string& r) { recibo(r); }, Envio::Crea);
}

}  // namespace velmora
