// Deudores.php: the credits a person owes, as a statement reply.
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef deudores() {
  ScriptDef def;
  def.name = "Deudores.php";
  def.keys = ExpectedKeys{{"Dato1"}, {}};
  def.fn = [](Call& call) {
    // The columns stand in the order credit_records names them, and the one placeholder takes
    // Dato1. A person without credits still gets a statement reply, of zero records, where
    // Codeudores.php answers the empty text.
    return statement(
        call, "WS_CONSULTAR_DEUDORResult", "desembolsoDTO",
        credit_records(call,
                       "SELECT radicado, cod_cliente, monto, saldo, cuota, prox_pago, ult_pago, "
                       "plazo, estado, linea FROM creditos WHERE cod_cliente = ? ORDER BY radicado"));
  };
  return def;
}

}  // namespace velmora::backend::scripts
