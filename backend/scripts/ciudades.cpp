// Ciudades.php: a city by its code, as XML-derived JSON. An unknown code gives the city element
// empty (an empty object), as the core system renders a lookup that found nothing.
#include "backend/replies.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef ciudades() {
  ScriptDef def;
  def.name = "Ciudades.php";
  def.keys = ExpectedKeys{{"codigo"}, {}};
  def.fn = [](Call& call) {
    const std::string& codigo = call.arg("codigo");
    auto rows = call.ctx.db.read([&](SQLite::Database& db) {
      SQLite::Statement q(db, "SELECT codigo, nombre, departamento FROM ciudades WHERE codigo = ?");
      q.bind(1, codigo);
      return all_rows(q);
    });
    if (rows.empty()) return Reply::json(replies::xml_json({{"I_Codigo", codigo}, {"C_Nombre", ""}}));
    const auto& r = rows.front();
    return Reply::json(replies::xml_json({{"I_Codigo", r[0]}, {"C_Nombre", r[1]}, {"C_Departamento", r[2]}}));
  };
  return def;
}

}  // namespace velmora::backend::scripts
