// EnviarEmailCooperativa.php (second service host): an e-mail from the cooperative to a member.
// The stand-in writes it into DIR/mailbox/ instead of sending it; the file name is the backend's
// own (a sequence number), never taken from the request.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

bool plausible_address(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= email.size()) return false;
  for (const char c : email) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '<' || c == '>') return false;
  }
  return true;
}

}  // namespace

std::filesystem::path next_mail_file(const std::filesystem::path& dir) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::filesystem::create_directories(dir);
  int n = 1;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string stem = entry.path().stem().string();
    try {
      n = std::max(n, std::stoi(stem) + 1);
    } catch (const std::exception&) {
    }
  }
  char name[32];
  std::snprintf(name, sizeof name, "%06d.eml", n);
  auto file = dir / name;
  std::ofstream touch(file, std::ios::binary);  // reserves the name for this request
  return file;
}

std::string write_mail(Call& call, const std::string& email, const std::string& mensaje) {
  // A mail is kept like a stored record: an address no longer than the personal-data column that
  // holds one, a text no longer than an inbox notice's.
  constexpr std::size_t kMaxAddress = 100;
  constexpr std::size_t kMaxText = 4000;
  if (characters(email) > kMaxAddress)
    throw BadRequest("email holds at most " + std::to_string(kMaxAddress) + " characters");
  if (characters(mensaje) > kMaxText)
    throw BadRequest("mensaje holds at most " + std::to_string(kMaxText) + " characters");
  const auto file = next_mail_file(call.ctx.mailbox_dir());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "Date: " << now_text() << "\r\n"
      << "From: Cooperativa Velmora <no-responder@velmora.coop>\r\n"
      << "To: " << email << "\r\n"
      << "Subject: Cooperativa Velmora\r\n"
      << "Content-Type: text/plain; charset=UTF-8\r\n\r\n"
      << mensaje << "\r\n";
  return file.filename().string();
}

ScriptDef enviar_email_cooperativa() {
  ScriptDef def;
  def.base = kSecondHostBase;
  def.name = "EnviarEmailCooperativa.php";
  // The message carries a temporary password.
  def.keys = ExpectedKeys{{"email", "mensaje"}, {"mensaje"}};
  def.fn = [](Call& call) {
    const std::string& email = call.arg("email");
    const std::string& mensaje = call.arg("mensaje");
    if (!plausible_address(email)) {
      call.note["sent"] = false;
      return Reply::json(
          {{"message",
            "No encontramos un correo electrónico registrado. Comunícate con nosotros a través del chat."}});
    }
    call.note["sent"] = true;
    call.note["mail"] = write_mail(call, email, mensaje);
    return Reply::json({{"message", "Te enviamos un correo electrónico con tu contraseña temporal."}});
  };
  return def;
}

}  // namespace velmora::backend::scripts
