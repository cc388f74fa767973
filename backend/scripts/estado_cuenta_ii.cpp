// Estado_cuentaII.php: the last movements of one product of the account statement; product 2 is a
// contribution line, named by its product number. Other products have no movements here.
#include "backend/replies.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef estado_cuenta_ii() {
  ScriptDef def;
  def.name = "Estado_cuentaII.php";
  def.keys = ExpectedKeys{{"num_producto", "producto"}, {}};
  def.fn = [](Call& call) {
    const std::string& numero = call.arg("num_producto");
    std::vector<std::vector<std::string>> rows;
    if (call.arg("producto") == "2") {
      rows = call.ctx.db.with([&](SQLite::Database& db) {
        SQLite::Statement q(db,
                            "SELECT fecha, valor, concepto, saldo, codigo FROM movimientos_aportes "
                            "WHERE numapo = ? ORDER BY id");
        q.bind(1, numero);
        return all_rows(q);
      });
    }
    std::vector<replies::Record> records;
    records.reserve(rows.size());
    for (const auto& r : rows) {
      records.push_back(
          {{"Fecha", r[0]}, {"Valor", r[1]}, {"Concepto", r[2]}, {"Saldo", r[3]}, {"Codigo", r[4]}});
    }
    call.note["records"] = records.size();
    return Reply::text(
        replies::statement_reply("WC_CONSULTAR_ESTADOCUENTAIISERVICEResult", "datoDTO", records));
  };
  return def;
}

}  // namespace velmora::backend::scripts
