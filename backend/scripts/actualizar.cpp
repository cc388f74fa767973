// actualizar.php: updates of the app-user and device records. Replies are not read by the app.
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

Reply update_result(Call& call, int changed) {
  call.note["changed"] = changed;
  return Reply::text("ok");
}

bool is_stored_form(const std::string& text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Operation 1: the member's stored password form. Only a stored form this backend makes is
// accepted: an empty or error text (a failed encryption request) would lock the member out.
Reply set_password(Call& call) {
  if (!is_stored_form(call.dato(2))) throw BadRequest("Dato2 is not a stored password form");
  const int changed = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db, "UPDATE usuarios_app SET password = ? WHERE codigo = ?");
    q.bind(1, call.dato(2));
    q.bind(2, call.dato(1));
    return q.exec();
  });
  return update_result(call, changed);
}

// Operation 2: the first log-in is complete.
Reply first_login_done(Call& call) {
  const int changed = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db, "UPDATE usuarios_app SET primer_ingreso = '1' WHERE codigo = ?");
    q.bind(1, call.dato(1));
    return q.exec();
  });
  return update_result(call, changed);
}

// Operation 4: a registered device's new push token, by device record id.
Reply device_token(Call& call) {
  const long long id = parse_number(call.dato(1), "Dato1");
  check_fits(call, "dispositivos", {{"token", call.dato(2)}});
  const int changed = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db, "UPDATE dispositivos SET token = ? WHERE id = ?");
    q.bind(1, call.dato(2));
    q.bind(2, static_cast<int64_t>(id));
    return q.exec();
  });
  return update_result(call, changed);
}

// Operation 5: the last log-in date, kept as the app writes it (month and day without zeros).
Reply last_login(Call& call) {
  check_fits(call, "usuarios_app", {{"ultimo_ingreso", call.dato(2)}});
  const int changed = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db, "UPDATE usuarios_app SET ultimo_ingreso = ? WHERE codigo = ?");
    q.bind(1, call.dato(2));
    q.bind(2, call.dato(1));
    return q.exec();
  });
  return update_result(call, changed);
}

}  // namespace

ScriptDef actualizar() {
  ScriptDef def;
  def.name = "actualizar.php";
  def.bases = kQueryBase;
  def.queries = {
      {1, numbered(2, {"Dato2"}), set_password},
      {2, numbered(1), first_login_done},
      {4, numbered(2, {"Dato2"}), device_token},
      {5, numbered(2), last_login},
  };
  return def;
}

}  // namespace velmora::backend::scripts
