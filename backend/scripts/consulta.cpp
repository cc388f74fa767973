// consulta.php: the numbered read queries of the query base. Each query is one entry of the table
// at the bottom: its argument keys and a function.
#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/points.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

// Query 1: the app-user record of a member, one row. The row carries the record's ten fields and
// its registration time after them: the sign-in reads only values that end at a separator.
Reply app_user_record(Call& call) {
  const std::string& codigo = call.dato(1);
  auto rows = call.ctx.db.read([&](SQLite::Database& db) {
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
  auto rows = call.ctx.db.read([&](SQLite::Database& db) {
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
  auto rows = call.ctx.db.read([&](SQLite::Database& db) {
    SQLite::Statement q(db,
                        "SELECT id, archivo, titulo FROM publicidad WHERE activo = 1 ORDER BY id LIMIT 1");
    return all_rows(q);
  });
  if (rows.empty()) return Reply::text("");
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& value : rows.front()) list.push_back(value);
  return Reply::json(list);
}

// ---- member services ----

// Rows of a statement with one bound text argument (none when `arg` is null).
std::vector<std::vector<std::string>> rows_of(Call& call, const char* sql, const std::string* arg = nullptr) {
  return call.ctx.db.read([&](SQLite::Database& db) {
    SQLite::Statement q(db, sql);
    if (arg) q.bind(1, *arg);
    return all_rows(q);
  });
}

Reply row_list_reply(Call& call, const std::vector<std::vector<std::string>>& rows) {
  call.note["rows"] = rows.size();
  return Reply::text(replies::row_list(rows));
}

// Query 3: the directories' cities (ID, NOMBRE, DEPARTAMENTO_ID).
Reply directory_cities(Call& call) {
  return row_list_reply(call,
                        rows_of(call, "SELECT id, nombre, departamento_id FROM dir_ciudades ORDER BY rowid"));
}

// Query 5: the directories' departments (ID, NOMBRE).
Reply directory_departments(Call& call) {
  return row_list_reply(call, rows_of(call, "SELECT id, nombre FROM dir_departamentos ORDER BY rowid"));
}

// Query 6: every survey (ID, NOMBRE, ESTADO_ID); the same list for every member.
Reply surveys(Call& call) {
  return row_list_reply(call, rows_of(call, "SELECT id, nombre, estado_id FROM encuestas ORDER BY rowid"));
}

// Query 7: a member's inbox (ID, TITULO, CUERPO, FECHA, CODIGO), newest first.
Reply inbox(Call& call) {
  return row_list_reply(call, rows_of(call,
                                      "SELECT id, titulo, texto, fecha, usuario_codigo FROM notificaciones "
                                      "WHERE usuario_codigo = ? ORDER BY fecha DESC, id DESC",
                                      &call.dato(1)));
}

// Query 8: the branches (ID, NOMBRE, DIRECCION, TELEFONO, CELULAR, HORARIO, CORREO, CIUDAD_ID,
// LATITUD, LONGITUD).
Reply branches(Call& call) {
  return row_list_reply(
      call, rows_of(call,
                    "SELECT id, nombre, direccion, telefono, celular, horario, correo, ciudad_id, "
                    "latitud, longitud FROM sedes ORDER BY id"));
}

// Query 9: the partners' offices (ID, NOMBRE, DIRECCION, TELEFONO, CELULAR, HORARIO, URL,
// CONVENIO_ID, CIUDAD_ID); each URL is a page of this server.
Reply agreements(Call& call) {
  auto rows =
      rows_of(call,
              "SELECT id, nombre, direccion, telefono, celular, horario, pagina, convenio_id, ciudad_id "
              "FROM convenios_oficinas ORDER BY id");
  const std::string base = call.ctx.public_base(call.http);
  for (auto& row : rows) row[6] = base + "/" + row[6];
  return row_list_reply(call, rows);
}

// Query 10: a survey's questions (ID, PREGUNTA, ID_ENCUESTA), in their order.
Reply survey_questions(Call& call) {
  return row_list_reply(call, rows_of(call,
                                      "SELECT id, pregunta, encuesta_id FROM encuesta_preguntas "
                                      "WHERE encuesta_id = ? ORDER BY orden, rowid",
                                      &call.dato(1)));
}

// Query 11: a question's answers (ID, RESPUESTA, PREGUNTA_ENCUESTA_ID), in their order.
Reply question_answers(Call& call) {
  return row_list_reply(call, rows_of(call,
                                      "SELECT id, respuesta, pregunta_id FROM encuesta_respuestas "
                                      "WHERE pregunta_id = ? ORDER BY orden, rowid",
                                      &call.dato(1)));
}

// Query 14: whether a member agreed to rate the app: the plain text "null" while not, else the
// date it was recorded.
Reply rating_check(Call& call) {
  auto rows = rows_of(call, "SELECT fecha FROM valoraciones WHERE codigo = ?", &call.dato(1));
  call.note["rated"] = !rows.empty();
  return Reply::text(rows.empty() ? "null" : rows.front().front());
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
  def.bases = kQueryBase;
  def.queries = {
      {1, numbered(1), app_user_record},
      {2, numbered(2), devices},
      {3, numbered(0), directory_cities},
      {5, numbered(0), directory_departments},
      {6, numbered(0), surveys},
      {7, numbered(1), inbox},
      {8, numbered(0), branches},
      {9, numbered(0), agreements},
      {10, numbered(1), survey_questions},
      {11, numbered(1), question_answers},
      {14, numbered(1), rating_check},
      {15, numbered(0), advert},
      {12, numbered(1), requestable_products},
  };
  for (auto& q : points::queries()) def.queries.push_back(std::move(q));
  return def;
}

}  // namespace velmora::backend::scripts
