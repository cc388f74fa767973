// insert_delete.php: the numbered writes of the query base. The app reads none of these replies
// (only their arrival may start its next step), so each answers a short "ok".
#include "backend/scripts/common.hpp"
#include "backend/scripts/quota.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

// Query 1: register the app-user record (the ten fields in order). A record that already exists
// is kept as it is: registering is not a way to replace someone's password.
Reply register_app_user(Call& call) {
  check_fits(call, "usuarios_app",
             {{"codigo", call.dato(1)},
              {"id", call.dato(2)},
              {"tipo_id", call.dato(3)},
              {"nombres", call.dato(4)},
              {"apellidos", call.dato(5)},
              {"password", call.dato(6)},
              {"primer_ingreso", call.dato(7)},
              {"tipo_usuario", call.dato(8)},
              {"codigo_asociado", call.dato(9)},
              {"ultimo_ingreso", call.dato(10)}});
  const bool inserted = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(
        db,
        "INSERT INTO usuarios_app (codigo, id, tipo_id, nombres, apellidos, password, primer_ingreso, "
        "tipo_usuario, codigo_asociado, ultimo_ingreso, fecha_registro) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (codigo) DO NOTHING");
    for (int i = 1; i <= 10; ++i) q.bind(i, call.dato(i));
    q.bind(11, now_text());
    return q.exec() > 0;
  });
  call.note["registered"] = inserted;
  return Reply::text("ok");
}

// Query 2: register a device (token, device id, model, member code).
Reply register_device(Call& call) {
  check_fits(call, "dispositivos",
             {{"token", call.dato(1)},
              {"imei", call.dato(2)},
              {"modelo", call.dato(3)},
              {"usuario_codigo", call.dato(4)}});
  const long long id = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db,
                        "INSERT INTO dispositivos (token, imei, modelo, usuario_codigo) VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= 4; ++i) q.bind(i, call.dato(i));
    q.exec();
    return db.getLastInsertRowid();
  });
  call.note["device_id"] = id;
  return Reply::text("ok");
}

// Query 4: an inbox notice (title, text, date, member code).
Reply inbox_notice(Call& call) {
  check_fits(call, "notificaciones",
             {{"titulo", call.dato(1)},
              {"texto", call.dato(2)},
              {"fecha", call.dato(3)},
              {"usuario_codigo", call.dato(4)}});
  call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(
        db, "INSERT INTO notificaciones (titulo, texto, fecha, usuario_codigo) VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= 4; ++i) q.bind(i, call.dato(i));
    q.exec();
  });
  return Reply::text("ok");
}

// Query 8: personal data sent for the cooperative's staff to apply; the person record itself is
// not changed (the app tells the member it takes 48 hours).
Reply personal_data(Call& call) {
  check_fits(call, "actualizaciones_datos",
             {{"codigo", call.arg("codigo")},
              {"email", call.arg("email")},
              {"celular", call.arg("phone")},
              {"ciudad", call.arg("city")},
              {"direccion", call.arg("date")},
              {"fecha", call.arg("fecha")}});
  call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(
        db,
        "INSERT INTO actualizaciones_datos (codigo, email, celular, ciudad, direccion, fecha, recibido) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, call.arg("codigo"));
    q.bind(2, call.arg("email"));
    q.bind(3, call.arg("phone"));
    q.bind(4, call.arg("city"));
    q.bind(5, call.arg("date"));
    q.bind(6, call.arg("fecha"));
    q.bind(7, now_text());
    q.exec();
  });
  return Reply::text("ok");
}

// Query 9: usage-log event record (time, longitude, latitude, kind, member code).
Reply event_record(Call& call) {
  call.expect_base(call.dato(4) == "3" ? kPointsBase : kQueryBase, "event record of kind " + call.dato(4));
  check_fits(call, "eventos",
             {{"fecha_hora", call.dato(1)},
              {"longitud", call.dato(2)},
              {"latitud", call.dato(3)},
              {"tipo", call.dato(4)},
              {"codigo", call.dato(5)}});
  call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db,
                        "INSERT INTO eventos (fecha_hora, longitud, latitud, tipo, codigo, recibido) "
                        "VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= 5; ++i) q.bind(i, call.dato(i));
    q.bind(6, now_text());
    q.exec();
  });
  return Reply::text("ok");
}

// Query 10: usage-log section visit (time, section code, member code).
Reply section_visit(Call& call) {
  check_fits(call, "visitas",
             {{"fecha_hora", call.dato(1)}, {"seccion", call.dato(2)}, {"codigo", call.dato(3)}});
  call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db,
                        "INSERT INTO visitas (fecha_hora, seccion, codigo, recibido) VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= 3; ++i) q.bind(i, call.dato(i));
    q.bind(4, now_text());
    q.exec();
  });
  return Reply::text("ok");
}

// Query 5: delete one inbox notice by its id. The request carries nothing but the id.
Reply delete_notice(Call& call) {
  const int deleted = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db, "DELETE FROM notificaciones WHERE id = ?");
    q.bind(1, call.dato(1));
    return q.exec();
  });
  call.note["deleted"] = deleted;
  return Reply::text("ok");
}

// Query 11: the member agreed to rate the app; recorded once.
Reply rating_agreed(Call& call) {
  check_fits(call, "valoraciones", {{"codigo", call.dato(1)}});
  const bool inserted = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(
        db, "INSERT INTO valoraciones (codigo, fecha) VALUES (?, ?) ON CONFLICT (codigo) DO NOTHING");
    q.bind(1, call.dato(1));
    q.bind(2, now_text());
    return q.exec() > 0;
  });
  call.note["recorded"] = inserted;
  return Reply::text("ok");
}

// Query 13: one answer of a survey (answer id, member code, date year-month-day).
Reply survey_answer(Call& call) {
  check_fits(call, "respuestas_usuario",
             {{"respuesta_id", call.dato(1)}, {"codigo", call.dato(2)}, {"fecha", call.dato(3)}});
  call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(
        db, "INSERT INTO respuestas_usuario (respuesta_id, codigo, fecha, recibido) VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= 3; ++i) q.bind(i, call.dato(i));
    q.bind(4, now_text());
    q.exec();
  });
  call.note["answer"] = call.dato(1);
  return Reply::text("ok");
}

ExpectedKeys personal_data_keys() {
  ExpectedKeys expected;
  expected.keys = {"Dato0", "email", "phone", "city", "date", "codigo", "fecha"};
  return expected;
}

}  // namespace

ScriptDef insert_delete() {
  ScriptDef def;
  def.name = "insert_delete.php";
  // The points-plan enrolment record goes under the points base; everything else under the query base.
  def.bases = kQueryBase | kPointsBase;
  def.queries = {
      // Dato6 is the stored password form.
      {1, numbered(10, {"Dato6"}), register_app_user},
      // Dato1 is the device's push token.
      {2, numbered(4, {"Dato1"}), register_device},
      quota::pending_request_query(),
      // Dato2 of a recovery notice holds the temporary password.
      {4, numbered(4, {"Dato2"}), inbox_notice},
      {5, numbered(1), delete_notice},
      {8, personal_data_keys(), personal_data},
      {9, numbered(5), event_record, kQueryBase | kPointsBase},
      {10, numbered(3), section_visit},
      {11, numbered(1), rating_agreed},
      {13, numbered(3), survey_answer},
  };
  return def;
}

}  // namespace velmora::backend::scripts
