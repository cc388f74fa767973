// consulta.php: the numbered read queries of the query base. Each query is one entry of the table
// at the bottom: its argument keys and a function.
#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

// Query 1: the app-user record of a member, one row. The row carries the record's ten fields and
// its registration time after them: the sign-in reads only values that end at a separator.
Reply app_user_record(Call& call) {
  const std::string& codigo = call.dato(1);
  auto rows = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(
        db,
        "SELECT codigo, id, tipo_id, nombres, apellidos, password, primer_ingreso, tipo_usuario, "
        "codigo_asociado, ultimo_ingreso, fecha_registro FROM usuarios_app WHERE codigo = ?");
    q.bind(1, codigo);
    return all_rows(q);
  });
  call.note["found"] = !rows.empty();
  return Reply::text(replies::row_list(rows));
}

// Query 2: device records, by device id (Dato1 1) or by member code (Dato1 2).
Reply devices(Call& call) {
  const std::string& by = call.dato(1);
  const std::string& value = call.dato(2);
  const char* sql = nullptr;
  if (by == "1") {
    sql = "SELECT id, token, imei, modelo, usuario_codigo FROM dispositivos WHERE imei = ? ORDER BY id";
  } else if (by == "2") {
    sql =
        "SELECT id, token, imei, modelo, usuario_codigo FROM dispositivos WHERE usuario_codigo = ? ORDER BY "
        "id";
  } else {
    throw BadRequest("Dato1 of query 2 must be 1 or 2");
  }
  auto rows = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db, sql);
    q.bind(1, value);
    return all_rows(q);
  });
  call.note["rows"] = rows.size();
  return Reply::text(replies::row_list(rows));
}

// Query 15: the home screen's advert, a JSON array whose second element is the image's file name;
// the empty text when no advert is running.
Reply advert(Call& call) {
  auto rows = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db,
                        "SELECT id, archivo, titulo FROM publicidad WHERE activo = 1 ORDER BY id LIMIT 1");
    return all_rows(q);
  });
  if (rows.empty()) return Reply::text("");
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& value : rows.front()) list.push_back(value);
  return Reply::json(list);
}

// Query 12: the products a member can ask for, with the address of each request form (a page of
// the stand-in on the host the app called), as row-list rows whose last field (ESTADO_ID) is one
// character, as long as the Dato1 sent.
Reply requestable_products(Call& call) {
  if (call.dato(1) != "1") throw BadRequest("Dato1 is not 1");
  const std::string base = "http://" + call.http.get_header_value("Host") + "/pages/";
  return Reply::text(replies::row_list({{"1", "Crédito express", base + "credito-express", "1"},
                                        {"2", "Solicitud de crédito", base + "solicitud", "1"}}));
}

}  // namespace

ScriptDef consulta() {
  ScriptDef def;
  def.name = "consulta.php";
  def.queries = {
      {1, numbered(1), app_user_record},
      {2, numbered(2), devices},
      {12, numbered(1), requestable_products},
      {15, numbered(0), advert},
  };
  return def;
}

}  // namespace velmora::backend::scripts
