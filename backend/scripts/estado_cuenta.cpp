// Estado_cuenta.php: the account statement of a person for one product; product 2 is the
// contribution lines. Other products have no lines here.
#include "backend/replies.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef estado_cuenta() {
  ScriptDef def;
  def.name = "Estado_cuenta.php";
  def.keys = ExpectedKeys{{"id", "tipo_id", "producto"}, {}};
  def.fn = [](Call& call) {
    const std::string& id = call.arg("id");
    const std::string& tipo = call.arg("tipo_id");
    const std::string& producto = call.arg("producto");
    std::vector<std::vector<std::string>> rows;
    if (producto == "2") {
      rows = call.ctx.db.with([&](SQLite::Database& db) {
        SQLite::Statement q(db,
                            "SELECT a.linea, a.fechapago, a.valorpago, a.acumulado, a.numapo FROM aportes a "
                            "JOIN personas p ON p.i_codigo = a.i_codigo "
                            "WHERE p.identificacion = ? AND p.tipo_iden = ? ORDER BY a.numapo");
        q.bind(1, id);
        q.bind(2, tipo);
        return all_rows(q);
      });
    }
    std::vector<replies::Record> records;
    records.reserve(rows.size());
    for (const auto& r : rows) {
      records.push_back(
          {{"Linea", r[0]}, {"Fechapago", r[1]}, {"Valorpago", r[2]}, {"Acumulado", r[3]}, {"Numapo", r[4]}});
    }
    call.note["records"] = records.size();
    return Reply::text(
        replies::statement_reply("WC_CONSULTAR_ESTADOCUENTAISERVICEResult", "datoDTO", records));
  };
  return def;
}

}  // namespace velmora::backend::scripts
