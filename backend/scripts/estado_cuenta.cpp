// Estado_cuenta.php: the account statement of a person for one product; product 2 is the
// contribution lines. Other products have no lines here.
#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef estado_cuenta() {
  ScriptDef def;
  def.name = "Estado_cuenta.php";
  def.keys = ExpectedKeys{{"id", "tipo_id", "producto"}, {}};
  def.fn = [](Call& call) {
    static const char* const kNames[] = {"Linea", "Fechapago", "Valorpago", "Acumulado", "Numapo"};
    std::vector<replies::Record> records;
    if (call.arg("producto") == "2") {
      records =
          query_records(call,
                        "SELECT a.linea, a.fechapago, a.valorpago, a.acumulado, a.numapo FROM aportes a "
                        "JOIN personas p ON p.i_codigo = a.i_codigo "
                        "WHERE p.identificacion = ? AND p.tipo_iden = ? ORDER BY a.numapo",
                        {call.arg("id"), call.arg("tipo_id")}, kNames);
    }
    return statement(call, "WC_CONSULTAR_ESTADOCUENTAISERVICEResult", "datoDTO", records);
  };
  return def;
}

}  // namespace velmora::backend::scripts
