// Personas.php: the core system's person for a document number and type, as XML-derived JSON;
// the empty text when the core system knows no such person.
#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef personas() {
  ScriptDef def;
  def.name = "Personas.php";
  def.keys = ExpectedKeys{{"id", "tipo_id"}, {}};
  def.fn = [](Call& call) {
    return person_reply(call, "identificacion = ? AND tipo_iden = ?", {call.arg("id"), call.arg("tipo_id")});
  };
  return def;
}

}  // namespace velmora::backend::scripts
