// Codeudores.php: the credits a person co-signs, as a statement reply; the empty text when there
// is none (the app reads nothing then).
#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef codeudores() {
  ScriptDef def;
  def.name = "Codeudores.php";
  def.keys = ExpectedKeys{{"Dato1"}, {}};
  def.fn = [](Call& call) {
    auto rows = call.ctx.db.with([&](SQLite::Database& db) {
      SQLite::Statement q(
          db,
          "SELECT c.radicado, c.cod_cliente, c.monto, c.saldo, c.cuota, c.prox_pago, c.ult_pago, c.plazo, "
          "c.estado, c.linea FROM creditos c JOIN codeudores d ON d.radicado = c.radicado "
          "WHERE d.i_codigo = ? ORDER BY c.radicado");
      q.bind(1, call.arg("Dato1"));
      return all_rows(q);
    });
    std::vector<replies::Record> records;
    records.reserve(rows.size());
    for (const auto& row : rows) records.push_back(credit_record(row));
    call.note["records"] = records.size();
    if (records.empty()) return Reply::text("");
    return Reply::text(replies::statement_reply("WS_CONSULTAR_CODEUDORResult", "desembolsoDTO", records));
  };
  return def;
}

}  // namespace velmora::backend::scripts
