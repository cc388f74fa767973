// QorCreditos.php (second service host): the one student credit the credit source may hold for
// an associate code. {"flag": true, "qor": {...}} when it holds one, {"flag": false} otherwise.
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef qor_creditos() {
  ScriptDef def;
  def.base = kSecondHostBase;
  def.name = "QorCreditos.php";
  def.keys = ExpectedKeys{{"IdEstudiante"}, {}};
  def.fn = [](Call& call) {
    const std::string& asociado = call.arg("IdEstudiante");
    auto rows = call.ctx.db.read([&](SQLite::Database& db) {
      SQLite::Statement q(
          db,
          "SELECT radicado, cod_cliente, monto, saldo, cuota, prox_pago, ult_pago, plazo, estado, "
          "codeudor, nombre FROM creditos_qor WHERE codigo_asoc = ?");
      q.bind(1, asociado);
      return all_rows(q);
    });
    // An empty associate code never matches a credit.
    if (asociado.empty() || rows.empty()) return Reply::json({{"flag", false}});
    const auto& r = rows.front();
    nlohmann::ordered_json qor = {
        {"I_Num_Radic", r[0]}, {"I_Cod_Cliente", r[1]}, {"D_Monto_Apro", r[2]}, {"D_Saldo_Cap", r[3]},
        {"D_Cuota", r[4]},     {"F_F_Prox_Pago", r[5]}, {"F_F_Ult_Pago", r[6]}, {"D_Plazo", r[7]},
        {"C_Estado", r[8]},    {"c_codeudor", r[9]},    {"nombre", r[10]},
    };
    return Reply::json({{"flag", true}, {"qor", qor}});
  };
  return def;
}

}  // namespace velmora::backend::scripts
