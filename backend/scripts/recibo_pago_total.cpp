// ReciboPagoTotal.php: the pay-off amount (the balance) of an active credit (`radicado`) of the
// person with document `id`, as deudaTotal.Resultado; "-1,00" for a credit not theirs to pay.
#include "backend/replies.hpp"
#include "backend/scripts/recibos.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef recibo_pago_total() {
  ScriptDef def;
  def.name = "ReciboPagoTotal.php";
  def.keys = ExpectedKeys{{"id", "radicado", "destino"}, {}};
  def.fn = [](Call& call) {
    const auto c = recibos::credito(call, call.arg("id"), call.arg("radicado"));
    call.note["found"] = c.has_value();
    const std::string value = c ? recibos::resultado(c->saldo) : "-1,00";
    return Reply::text(
        replies::tag_wrapped("<deudaTotal>" + replies::xml_element("Resultado", value) + "</deudaTotal>"));
  };
  return def;
}

}  // namespace velmora::backend::scripts
