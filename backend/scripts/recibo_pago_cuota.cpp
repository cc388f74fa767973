// ReciboPagoCuota.php: the next instalment of an active credit (`radicado`) of the person with
// document `id`, as deudaCuotas.Resultado; "-1,00" for a credit that is not theirs to pay.
#include "backend/replies.hpp"
#include "backend/scripts/recibos.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef recibo_pago_cuota() {
  ScriptDef def;
  def.name = "ReciboPagoCuota.php";
  def.keys = ExpectedKeys{{"id", "radicado", "destino", "cuotas"}, {}};
  def.fn = [](Call& call) {
    if (!recibos::all_digits(call.arg("cuotas"))) throw BadRequest("cuotas is not a number");
    const auto c = recibos::credito(call, call.arg("id"), call.arg("radicado"));
    call.note["found"] = c.has_value();
    const std::string value = c ? recibos::resultado(c->cuota) : "-1,00";
    return Reply::text(
        replies::tag_wrapped("<deudaCuotas>" + replies::xml_element("Resultado", value) + "</deudaCuotas>"));
  };
  return def;
}

}  // namespace velmora::backend::scripts
