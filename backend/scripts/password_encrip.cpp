// password_encrip.php: the stored form of a password, as plain text.
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef password_encrip() {
  ScriptDef def;
  def.name = "password_encrip.php";
  def.bases = kQueryBase;
  def.keys = ExpectedKeys{{"Dato1"}, {"Dato1"}};
  def.fn = [](Call& call) { return Reply::text(call.ctx.hasher.stored_form(call.arg("Dato1"))); };
  return def;
}

}  // namespace velmora::backend::scripts
