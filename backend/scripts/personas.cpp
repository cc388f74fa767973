// Personas.php: the core system's person for a document number and type, as XML-derived JSON;
// the empty text when the core system knows no such person.
#include "backend/replies.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef personas() {
  ScriptDef def;
  def.name = "Personas.php";
  def.keys = ExpectedKeys{{"id", "tipo_id"}, {}};
  def.fn = [](Call& call) {
    auto rows = call.ctx.db.with([&](SQLite::Database& db) {
      SQLite::Statement q(
          db,
          "SELECT i_codigo, identificacion, tipo_iden, nombres, apellidos, estado, codigo_asoc, email, "
          "sexo, telefono, direccion, ciudad FROM personas WHERE identificacion = ? AND tipo_iden = ?");
      q.bind(1, call.arg("id"));
      q.bind(2, call.arg("tipo_id"));
      return all_rows(q);
    });
    call.note["found"] = !rows.empty();
    if (rows.empty()) return Reply::text("");
    const auto& r = rows.front();
    const replies::Record record = {
        {"I_Codigo", r[0]},    {"C_Identificacion", r[1]}, {"I_Tipo_Iden", r[2]},   {"C_Nombres", r[3]},
        {"C_Apellidos", r[4]}, {"C_Estado_Act", r[5]},     {"C_Codigo_Asoc", r[6]}, {"C_E_Mail", r[7]},
        {"C_Sexo", r[8]},      {"C_Telefono", r[9]},       {"C_Direccion", r[10]},  {"I_Ciudad_Res", r[11]},
    };
    return Reply::json(replies::xml_json(record));
  };
  return def;
}

}  // namespace velmora::backend::scripts
