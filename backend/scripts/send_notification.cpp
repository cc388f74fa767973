// send_notification.php: a push to one device (token, notice kind, device model or "nil"). The
// stand-in records the push instead of sending it; tests read it from the control state.
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {

ScriptDef send_notification() {
  ScriptDef def;
  def.name = "send_notification.php";
  def.keys = ExpectedKeys{{"Dato1", "Dato2", "Dato3"}, {"Dato1"}};
  def.fn = [](Call& call) {
    check_fits(call, "pushes",
               {{"token", call.arg("Dato1")}, {"tipo", call.arg("Dato2")}, {"dato3", call.arg("Dato3")}});
    const long long id = call.ctx.db.with([&](SQLite::Database& db) {
      std::string owner;
      {
        SQLite::Statement q(db,
                            "SELECT usuario_codigo FROM dispositivos WHERE token = ? ORDER BY id LIMIT 1");
        q.bind(1, call.arg("Dato1"));
        if (q.executeStep()) owner = q.getColumn(0).getString();
      }
      SQLite::Statement q(
          db, "INSERT INTO pushes (token, tipo, dato3, usuario_codigo, recibido) VALUES (?, ?, ?, ?, ?)");
      q.bind(1, call.arg("Dato1"));
      q.bind(2, call.arg("Dato2"));
      q.bind(3, call.arg("Dato3"));
      q.bind(4, owner);
      q.bind(5, now_text());
      q.exec();
      return db.getLastInsertRowid();
    });
    call.note["push_id"] = id;
    return Reply::json({{"success", 1}, {"failure", 0}});
  };
  return def;
}

}  // namespace velmora::backend::scripts
