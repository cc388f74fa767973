// ReciboPagoAportesCuotas.php: the instalment of one payable contribution (`radicado`) of the
// person with document `id`, as aporteCuotas.Resultado; "-1,00" when it is not theirs to pay.
#include "backend/replies.hpp"
#include "backend/scripts/recibos.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef recibo_pago_aportes_cuotas() {
  ScriptDef def;
  def.name = "ReciboPagoAportesCuotas.php";
  def.keys = ExpectedKeys{{"id", "radicado"}, {}};
  def.fn = [](Call& call) {
    const auto cuota = recibos::aporte_cuota(call, call.arg("id"), call.arg("radicado"));
    call.note["found"] = cuota.has_value();
    const std::string value = cuota ? recibos::resultado(*cuota) : "-1,00";
    return Reply::text(replies::tag_wrapped("<aporteCuotas>" + replies::xml_element("Resultado", value) +
                                            "</aporteCuotas>"));
  };
  return def;
}

}  // namespace velmora::backend::scripts
