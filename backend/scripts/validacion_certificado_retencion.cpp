// validacionCertificadoRetencion.php: whether the person with code `codUser` may ask for the tax
// certificate: those with withholdings on record (`retenciones`) may; anyone else is told why not.
// The app writes this body without the leading "&".
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef validacion_certificado_retencion() {
  ScriptDef def;
  def.name = "validacionCertificadoRetencion.php";
  def.keys = ExpectedKeys{{"codUser"}, {}, false};
  def.fn = [](Call& call) {
    const std::string& codigo = call.arg("codUser");
    const bool allowed = call.ctx.db.read([&](SQLite::Database& db) {
      SQLite::Statement q(db, "SELECT 1 FROM retenciones WHERE i_codigo = ?");
      q.bind(1, codigo);
      return q.executeStep();
    });
    call.note["allowed"] = allowed;
    if (allowed) return Reply::json({{"flag", {true}}, {"error", {""}}});
    return Reply::json(
        {{"flag", {false}},
         {"error",
          {"No registras retenciones en la fuente para el año solicitado. Comunícate con la cooperativa."}}});
  };
  return def;
}

}  // namespace velmora::backend::scripts
