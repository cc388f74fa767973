// Codeudores.php: the credits a person co-signs, as a statement reply; the empty text when there
// is none (the app reads nothing then).
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef codeudores() {
  ScriptDef def;
  def.name = "Codeudores.php";
  def.keys = ExpectedKeys{{"Dato1"}, {}};
  def.fn = [](Call& call) {
    const auto records = credit_records(
        call,
        "SELECT c.radicado, c.cod_cliente, c.monto, c.saldo, c.cuota, c.prox_pago, c.ult_pago, c.plazo, "
        "c.estado, c.linea FROM creditos c JOIN codeudores d ON d.radicado = c.radicado "
        "WHERE d.i_codigo = ? ORDER BY c.radicado");
    if (records.empty()) {
      call.note["records"] = 0;
      return Reply::text("");
    }
    return statement(call, "WS_CONSULTAR_CODEUDORResult", "desembolsoDTO", records);
  };
  return def;
}

}  // namespace velmora::backend::scripts
