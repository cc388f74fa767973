// ReciboPagoAportesRecibo.php: a payment receipt of `pago` for one payable contribution
// (`radicado`) of the person with document `id`, recorded in `recibos`; its generaRecibo carries
// the payment code. A contribution that is not theirs, and an amount of 0 pesos, get a receipt
// without a code.
#include "backend/replies.hpp"
#include "backend/scripts/recibos.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef recibo_pago_aportes_recibo() {
  ScriptDef def;
  def.name = "ReciboPagoAportesRecibo.php";
  def.keys = ExpectedKeys{{"id", "radicado", "pago", "fecha"}, {}};
  def.fn = [](Call& call) {
    const std::string& id = call.arg("id");
    const std::string& radicado = call.arg("radicado");
    const std::string valor = recibos::amount_of(call.arg("pago"));
    if (call.arg("fecha") != "0") throw BadRequest("fecha is not 0");
    const bool holds = valor != "0" && recibos::all_digits(radicado) && radicado.size() <= 12 &&
                       recibos::aporte_cuota(call, id, radicado).has_value();
    return recibos::receipt_reply(call, holds, radicado, id, valor);
  };
  return def;
}

}  // namespace velmora::backend::scripts
