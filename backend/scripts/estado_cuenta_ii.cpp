// Estado_cuentaII.php: the last movements of one product of the account statement; product 2 is a
// contribution line, named by its product number. Other products have no movements here.
#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef estado_cuenta_ii() {
  ScriptDef def;
  def.name = "Estado_cuentaII.php";
  def.keys = ExpectedKeys{{"num_producto", "producto"}, {}};
  def.fn = [](Call& call) {
    static const char* const kNames[] = {"Fecha", "Valor", "Concepto", "Saldo", "Codigo"};
    std::vector<replies::Record> records;
    if (call.arg("producto") == "2") {
      records = query_records(call,
                              "SELECT fecha, valor, concepto, saldo, codigo FROM movimientos_aportes "
                              "WHERE numapo = ? ORDER BY id",
                              {call.arg("num_producto")}, kNames);
    }
    return statement(call, "WC_CONSULTAR_ESTADOCUENTAIISERVICEResult", "datoDTO", records);
  };
  return def;
}

}  // namespace velmora::backend::scripts
