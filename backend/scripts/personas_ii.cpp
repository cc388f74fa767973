// PersonasII.php: the core system's person for a client code (a credit's debtor), as
// XML-derived JSON; the empty text when there is none.
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef personas_ii() {
  ScriptDef def;
  def.name = "PersonasII.php";
  def.keys = ExpectedKeys{{"codigo"}, {}};
  def.fn = [](Call& call) { return person_reply(call, "i_codigo = ?", {call.arg("codigo")}); };
  return def;
}

}  // namespace velmora::backend::scripts
