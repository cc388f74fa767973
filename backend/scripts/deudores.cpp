// Deudores.php: the credits a person owes, as a statement reply.
#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef deudores() {
  ScriptDef def;
  def.name = "Deudores.php";
  def.keys = ExpectedKeys{{"Dato1"}, {}};
  def.fn = [](Call& call) {
    auto rows = call.ctx.db.with([&](SQLite::Database& db) {
      SQLite::Statement q(
          db,
          "SELECT radicado, cod_cliente, monto, saldo, cuota, prox_pago, ult_pago, plazo, estado, linea "
          "FROM creditos WHERE cod_cliente = ? ORDER BY radicado");
      q.bind(1, call.arg("Dato1"));
      return all_rows(q);
    });
    std::vector<replies::Record> records;
    records.reserve(rows.size());
    for (const auto& row : rows) records.push_back(credit_record(row));
    call.note["records"] = records.size();
    return Reply::text(replies::statement_reply("WS_CONSULTAR_DEUDORResult", "desembolsoDTO", records));
  };
  return def;
}

}  // namespace velmora::backend::scripts
