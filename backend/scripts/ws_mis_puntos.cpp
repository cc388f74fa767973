// WSMisPuntos.php: the points plan's web service, one operation per `operacion`. Every reply is
// plain UTF-8 text that begins with a status digit; the status and movements queries add the
// points summary ("Label: value" pairs joined by ","), the movements query then the movements as
// XML with its angle brackets written "&lt;" and "&gt;".
#include <optional>

#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/points.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

constexpr const char* kNoMember = "0-Asociado no encontrado";
// Answers the two queries only; cancelar and realizar report the same condition under status 4, so
// the texts are not interchangeable.
constexpr const char* kNotEnrolled = "2-No cuentas con una inscripción activa";

// The member the body names: the core-system code, which must belong to the document sent with
// it, so that a code alone never reads or spends someone else's points.
std::optional<std::string> member(SQLite::Database& db, const std::string& codigo,
                                  const std::string& identificacion, const std::string& tipo) {
  // All three values must match on one row, so a right code and document with the wrong document
  // type still finds nobody.
  SQLite::Statement q(
      db, "SELECT i_codigo FROM personas WHERE i_codigo = ? AND identificacion = ? AND tipo_iden = ?");
  q.bind(1, codigo);
  q.bind(2, identificacion);
  q.bind(3, tipo);
  if (!q.executeStep()) return std::nullopt;
  return q.getColumn(0).getString();
}

// Reads the lower-case keys that member_keys declares. realizar calls member directly because its
// form spells these keys in capitals.
std::optional<std::string> member_of(Call& call, SQLite::Database& db) {
  return member(db, call.arg("codigo"), call.arg("identificacion"), call.arg("tipo_iden"));
}

// "" when the member has no enrolment.
std::string enrolment(SQLite::Database& db, const std::string& codigo) {
  SQLite::Statement q(db, "SELECT estado FROM puntos_inscripciones WHERE i_codigo = ?");
  q.bind(1, codigo);
  // The handlers here write two states, "A" for active and "C" for cancelled, and a missing row
  // reads as "", so comparing with "A" covers both ways of not being enrolled.
  return q.executeStep() ? q.getColumn(0).getString() : std::string();
}

Reply aceptar(Call& call) {
  call.expect_base(kPointsBase, "aceptarMisPuntos");
  check_fits(call, "puntos_inscripciones", {{"fecha", call.arg("fecha")}});
  return Reply::text(call.ctx.db.with([&](SQLite::Database& db) -> std::string {
    const auto codigo = member_of(call, db);
    if (!codigo) return kNoMember;
    // Read before the write, since afterwards the state would be "A" in every case. The old value
    // picks the answer: "" gives status 1, "C" gives status 2, and "A" returns early, leaving the
    // stored date untouched.
    const std::string estado = enrolment(db, *codigo);
    call.note["before"] = estado;
    if (estado == "A") return "3-Ya cuentas con una inscripción activa";
    // The upsert needs a unique i_codigo to detect the conflict. It keeps a single row per member,
    // which enrolment relies on when it reads just the first row.
    SQLite::Statement q(
        db,
        "INSERT INTO puntos_inscripciones (i_codigo, estado, fecha, recibido) VALUES (?, 'A', ?, ?) "
        "ON CONFLICT (i_codigo) DO UPDATE SET estado = 'A', fecha = excluded.fecha, "
        "recibido = excluded.recibido");
    q.bind(1, *codigo);
    q.bind(2, call.arg("fecha"));
    q.bind(3, now_text());
    q.exec();
    return estado.empty() ? "1-Inscripción realizada correctamente"
                          : "2-Inscripción reactivada correctamente";
  }));
}

Reply cancelar(Call& call) {
  call.expect_base(kQueryBase, "cancelarMisPuntos");
  check_fits(call, "puntos_inscripciones", {{"fecha", call.arg("fecha")}});
  return Reply::text(call.ctx.db.with([&](SQLite::Database& db) -> std::string {
    const auto codigo = member_of(call, db);
    if (!codigo) return kNoMember;
    if (enrolment(db, *codigo) != "A") return "4-No cuentas con una inscripción activa";
    // The row is marked, not deleted: a later aceptar tells a reactivation from a first enrolment
    // by finding it.
    SQLite::Statement q(
        db, "UPDATE puntos_inscripciones SET estado = 'C', fecha = ?, recibido = ? WHERE i_codigo = ?");
    q.bind(1, call.arg("fecha"));
    q.bind(2, now_text());
    q.bind(3, *codigo);
    q.exec();
    call.note["cancelled"] = true;
    return "5-Cancelación realizada correctamente";
  }));
}

Reply consultar(Call& call) {
  call.expect_base(kQueryBase, "consultarMisPuntos");
  return Reply::text(call.ctx.db.with([&](SQLite::Database& db) -> std::string {
    const auto codigo = member_of(call, db);
    if (!codigo) return kNoMember;
    // Membership is settled before enrolment, so a caller whose identity does not match gets
    // status 0 and learns nothing about the enrolment.
    if (enrolment(db, *codigo) != "A") return kNotEnrolled;
    return "3-" + points::summary_text(points::summary_of(db, *codigo));
  }));
}

Reply movimientos(Call& call) {
  call.expect_base(kPointsBase, "movimientosMisPuntos");
  const long long tipo = parse_number(call.arg("tipo_consulta"), "tipo_consulta");
  // Checked before the database is touched; the range also means the cast to int further down
  // cannot lose anything.
  if (tipo < 1 || tipo > 3) throw BadRequest("tipo_consulta must be 1, 2 or 3");
  return Reply::text(call.ctx.db.with([&](SQLite::Database& db) -> std::string {
    const auto codigo = member_of(call, db);
    if (!codigo) return kNoMember;
    if (enrolment(db, *codigo) != "A") return kNotEnrolled;
    const auto rows = points::movements_of(db, *codigo, static_cast<int>(tipo));
    call.note["movements"] = rows.size();
    // Only the movements go through escape_brackets; the summary is joined on as it is, after the
    // status digit.
    return "3-" + points::summary_text(points::summary_of(db, *codigo)) +
           replies::escape_brackets(points::movements_xml(rows));
  }));
}

// The product's own price is what is spent: the points the app sends must match it.
Reply realizar(Call& call) {
  // Spends points in a fixed order: member, enrolment, product, price, balance, then the insert.
  // Each failed check returns before anything is written, so a refusal leaves no movement behind.
  call.expect_base(kPointsBase, "realizarTransaccion");
  const std::string& puntos_text = call.arg("PUNTOS");
  const std::string& producto = call.arg("PRODUCTO");
  check_fits(call, "puntos_movimientos", {{"fecha", call.arg("FECHA")}});
  return Reply::text(call.ctx.db.with([&](SQLite::Database& db) -> std::string {
    const auto codigo = member(db, call.arg("CODIGO"), call.arg("IDENTIFICACION"), call.arg("TIPO_IDEN"));
    if (!codigo) return kNoMember;
    if (enrolment(db, *codigo) != "A") return "4-No cuentas con una inscripción activa";
    SQLite::Statement q(db, "SELECT nombre, puntos FROM puntos_productos WHERE id = ?");
    q.bind(1, producto);
    if (!q.executeStep()) return "4-Producto no encontrado";
    const std::string nombre = q.getColumn(0).getString();
    const long long precio = q.getColumn(1).getInt64();
    // Compared as text, so the number must be written exactly as to_string writes it: for a price
    // of 500, "500" passes and "0500" does not.
    if (puntos_text != std::to_string(precio)) return "4-Los puntos no corresponden al producto";
    const points::Summary s = points::summary_of(db, *codigo);
    // A balance equal to the price is enough: 500 points buy a product of 500, 499 do not. The
    // balance is read in the same database call as the insert, and splitting them would let the
    // balance change in between.
    if (s.balance() < precio) return "4-No tienes puntos suficientes";
    // Name and price are copied into the movement, so later changes to the product leave past
    // movements as they were. The price is stored without a minus sign; the literal 2 in tipo is
    // what sets the row's kind.
    SQLite::Statement add(
        db,
        "INSERT INTO puntos_movimientos (i_codigo, tipo, nombre, puntos, fecha, producto, recibido) "
        "VALUES (?, 2, ?, ?, ?, ?, ?)");
    add.bind(1, *codigo);
    add.bind(2, nombre);
    // SQLiteCpp overloads bind by exact integer type; where int64_t is long, an uncast long long
    // would be ambiguous.
    add.bind(3, static_cast<std::int64_t>(precio));
    add.bind(4, call.arg("FECHA"));
    add.bind(5, producto);
    add.bind(6, now_text());
    add.exec();
    call.note["redeemed"] = precio;
    return std::string(points::kRedeemed);
  }));
}

ExpectedKeys member_keys(std::vector<std::string> extra) {
  ExpectedKeys keys;
  keys.keys = {"operacion", "codigo", "identificacion", "tipo_iden"};
  // `extra` is taken by value, so its strings can be moved out; they follow the four shared keys.
  for (auto& k : extra) keys.keys.push_back(std::move(k));
  return keys;
}

}  // namespace

ScriptDef ws_mis_puntos() {
  ScriptDef def;
  def.name = "WSMisPuntos.php";
  // The script is reachable on both bases, but each handler names its own through expect_base:
  // cancelling and the status query use the query base, the other three the points base. A new
  // operation needs that call as well as its entry in the table below.
  def.bases = kQueryBase | kPointsBase;
  def.selector = "operacion";
  def.operations = {
      {"aceptarMisPuntos", member_keys({"fecha"}), aceptar},
      {"cancelarMisPuntos", member_keys({"fecha"}), cancelar},
      {"consultarMisPuntos", member_keys({}), consultar},
      {"movimientosMisPuntos", member_keys({"tipo_consulta"}), movimientos},
      {"realizarTransaccion",
       ExpectedKeys{{"operacion", "FECHA", "PUNTOS", "PRODUCTO", "CODIGOLUMATRA", "CODIGO", "TIPO_IDEN",
                     "IDENTIFICACION", "FECHA_B", "HORA"},
                    {}},
       realizar},
  };
  return def;
}

}  // namespace velmora::backend::scripts
