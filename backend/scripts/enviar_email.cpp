// EnviarEmail.php (second service host): a member's request to the cooperative's mailbox (the
// tax certificate). Written into DIR/mailbox/ like every e-mail of the stand-in.
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef enviar_email() {
  ScriptDef def;
  def.base = kSecondHostBase;
  def.name = "EnviarEmail.php";
  def.keys = ExpectedKeys{{"email", "mensaje"}, {}};
  def.fn = [](Call& call) {
    const std::string& email = call.arg("email");
    if (email.find('@') == std::string::npos || email.find_first_of("\r\n <>") != std::string::npos)
      throw BadRequest("email is no address");
    call.note["mail"] = write_mail(call, email, call.arg("mensaje"));
    return Reply::json({{"message", "Mensaje enviado"}});
  };
  return def;
}

}  // namespace velmora::backend::scripts
