// consultarRol.php: whether the person may use the app: exactly "true", else "false".
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef consultar_rol() {
  ScriptDef def;
  def.name = "consultarRol.php";
  def.keys = ExpectedKeys{{"Dato1"}, {}};
  def.fn = [](Call& call) {
    const bool allowed = call.ctx.db.read([&](SQLite::Database& db) {
      SQLite::Statement q(db, "SELECT rol_app FROM personas WHERE i_codigo = ?");
      q.bind(1, call.arg("Dato1"));
      return q.executeStep() && q.getColumn(0).getInt() == 1;
    });
    return Reply::text(allowed ? "true" : "false");
  };
  return def;
}

}  // namespace velmora::backend::scripts
