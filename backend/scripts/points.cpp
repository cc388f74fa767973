/*
 * Serves the points programme in two ways. The queries listed at the end go through query_rows,
 * which prepares the SQL, lets the handler bind its arguments and has rows_json turn the rows into
 * a JSON array. The catalogue handlers form a chain, each filtering on the id of the level above:
 * city, branch, catalogue, section, product. The other functions take an open database: summary_of
 * and movements_of gather a member's figures and rows, and summary_text and movements_xml write
 * them out without touching the database.
 */
#include "backend/scripts/points.hpp"

#include "backend/database.hpp"
#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"

namespace velmora::backend::scripts::points {
namespace {

using ordered_json = nlohmann::ordered_json;

// SUM without GROUP BY yields one row even when nothing matched, with NULL in it, so the NULL test
// is what tells "no rows" from a real total of 0.
std::optional<long long> sum(SQLite::Database& db, const char* sql, const std::string& codigo) {
  SQLite::Statement q(db, sql);
  q.bind(1, codigo);
  if (!q.executeStep() || q.getColumn(0).isNull()) return std::nullopt;
  return q.getColumn(0).getInt64();
}

// Keeps none and zero apart: no value gives an empty text, a stored 0 gives "0".
std::string text(const std::optional<long long>& v) { return v ? std::to_string(*v) : std::string(); }

// Element text without angle brackets: they would read as markup once the app restores the
// escaped brackets, so they travel as character references.
std::string element_text(std::string_view value) {
  // One pass over the input, so the ampersands of the references written here are not escaped
  // again: "a<b & c" becomes "a&#60;b &amp; c".
  std::string out;
  for (const char c : value) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&#60;";
    } else if (c == '>') {
      out += "&#62;";
    } else {
      out += c;
    }
  }
  return out;
}

// Only the value is escaped; the name goes out as given, so it must be a valid tag name, as the
// literals in movements_xml are.
void element(std::string& out, std::string_view name, std::string_view value) {
  out += '<';
  out += name;
  out += '>';
  out += element_text(value);
  out += "</";
  out += name;
  out += '>';
}

// One JSON array of the rows: each row's columns under their names, as numbers where `numeric`.
Reply rows_json(SQLite::Statement& q, const std::vector<std::pair<const char*, bool>>& columns) {
  // Starting from an explicit array makes a query without rows answer [] rather than null.
  ordered_json list = ordered_json::array();
  while (q.executeStep()) {
    ordered_json item = ordered_json::object();
    // Columns pair with the SELECT by position, so their order must follow the SQL; listing more
    // names than the SELECT returns makes getColumn throw.
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
      const auto& [name, numeric] = columns[static_cast<std::size_t>(i)];
      const SQLite::Column c = q.getColumn(i);
      if (numeric) {
        item[name] = c.getInt64();
      } else {
        item[name] = c.getString();
      }
    }
    list.push_back(std::move(item));
  }
  return Reply::json(list);
}

template <class Bind>
Reply query_rows(Call& call, const char* sql, Bind bind,
                 const std::vector<std::pair<const char*, bool>>& columns) {
  // The rows are read to the end inside the callback, so the statement does not outlive the
  // database access; only the finished reply leaves it. A placeholder that bind leaves unset is
  // NULL, and a comparison with it matches no row.
  return call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db, sql);
    bind(q);
    return rows_json(q, columns);
  });
}

// The ids come out as the cooperative's tables hold them: cities, catalogues and products by
// number, branches and sections by text.
Reply cities(Call& call) {
  // The SQL has no placeholder, hence the empty bind.
  return query_rows(call, "SELECT id, nombre FROM puntos_ciudades ORDER BY id", [](SQLite::Statement&) {},
                    {{"ID", true}, {"NOMBRE", false}});
}

Reply branches(Call& call) {
  return query_rows(call, "SELECT id, descripcion FROM puntos_sedes WHERE ciudad_id = ? ORDER BY id",
                    [&](SQLite::Statement& q) { q.bind(1, call.dato(1)); },
                    {{"ID", false}, {"DESCRIPCION", false}});
}

Reply catalogues(Call& call) {
  return query_rows(call, "SELECT id, nombre FROM puntos_catalogos WHERE sede_id = ? ORDER BY id",
                    [&](SQLite::Statement& q) { q.bind(1, call.dato(1)); },
                    {{"ID", true}, {"NOMBRE", false}});
}

Reply sections(Call& call) {
  // The join ties the catalogue to its branch: a catalogue id (first argument) that exists but
  // belongs to another branch than the second argument gives an empty list.
  return query_rows(call,
                    "SELECT CAST(s.id AS TEXT), s.nombre, s.imagen FROM puntos_secciones s JOIN "
                    "puntos_catalogos c ON c.id = "
                    "s.catalogo_id WHERE s.catalogo_id = ? AND c.sede_id = ? ORDER BY s.id",
                    [&](SQLite::Statement& q) {
                      q.bind(1, call.dato(1));
                      q.bind(2, call.dato(2));
                    },
                    {{"ID", false}, {"NOMBRE", false}, {"IMAGEN", false}});
}

Reply products(Call& call) {
  return query_rows(
      call,
      "SELECT id, nombre, CAST(puntos AS TEXT), descripcion, imagen FROM puntos_productos WHERE seccion_id = "
      "? "
      "ORDER BY id",
      [&](SQLite::Statement& q) { q.bind(1, call.dato(1)); },
      {{"ID", true}, {"NOMBRE", false}, {"PUNTOS", false}, {"DESCRIPCION", false}, {"IMAGEN", false}});
}

// The member's points rows by app code (the app code is the person's core-system code).
Reply member_rows(Call& call) {
  // The inner join limits the reply to codes that have an app user; movements of a code without
  // one give an empty list.
  return query_rows(call,
                    "SELECT CASE m.tipo WHEN 1 THEN 'Vigente' WHEN 2 THEN 'Redimido' ELSE 'Vencido' END, "
                    "CAST(m.puntos AS TEXT) "
                    "FROM puntos_movimientos m JOIN usuarios_app u ON u.codigo = m.i_codigo WHERE u.codigo = "
                    "? ORDER BY m.id",
                    [&](SQLite::Statement& q) { q.bind(1, call.dato(1)); },
                    {{"ESTADO", false}, {"PUNTOS", false}});
}

}  // namespace

Summary summary_of(SQLite::Database& db, const std::string& codigo) {
  Summary s;
  // Types 1, 2 and 3 are summed separately. The two concept sums below are parts of this one, so
  // adding them to it would count points twice.
  s.earned = sum(db, "SELECT SUM(puntos) FROM puntos_movimientos WHERE i_codigo = ? AND tipo = 1", codigo);
  s.disbursements = sum(db,
                        "SELECT SUM(puntos) FROM puntos_movimientos WHERE i_codigo = ? AND tipo = 1 AND "
                        "concepto = 'desembolso'",
                        codigo);
  s.habit = sum(
      db,
      "SELECT SUM(puntos) FROM puntos_movimientos WHERE i_codigo = ? AND tipo = 1 AND concepto = 'habito'",
      codigo);
  s.used = sum(db, "SELECT SUM(puntos) FROM puntos_movimientos WHERE i_codigo = ? AND tipo = 2", codigo);
  s.expired = sum(db, "SELECT SUM(puntos) FROM puntos_movimientos WHERE i_codigo = ? AND tipo = 3", codigo);
  // Points about to expire come from their own table, and only its first row is read. Without a
  // row, expiring stays none and expiry stays empty.
  SQLite::Statement q(db, "SELECT puntos, fecha FROM puntos_por_vencer WHERE i_codigo = ?");
  q.bind(1, codigo);
  if (q.executeStep()) {
    s.expiring = q.getColumn(0).getInt64();
    s.expiry = q.getColumn(1).getString();
  }
  return s;
}

std::string summary_text(const Summary& s) {
  // The balance is left empty when the member has no type 1 row, even if there are redeemed
  // points. With 500 earned and 120 used it reads 380.
  const std::string balance = s.earned ? std::to_string(s.balance()) : std::string();
  return "Saldo Total Puntos: " + balance +
         ",Desembolso de Crédito Educativo y Consumo: " + text(s.disbursements) +
         ",Habito de Pago Mensual en Créditos: " + text(s.habit) +
         ",Próximos Puntos a Vencer: " + text(s.expiring) + ",Fecha Vencimiento: " + s.expiry +
         ",Total Puntos Utilizados: " + text(s.used) + ",Total Puntos Vencidos: " + text(s.expired);
}

std::vector<Movement> movements_of(SQLite::Database& db, const std::string& codigo, int kind) {
  // The column order must match the fields of Movement (code, name, points, date), because the
  // rows are copied by index below.
  SQLite::Statement q(db,
                      "SELECT CAST(id AS TEXT), nombre, CAST(puntos AS TEXT), fecha FROM puntos_movimientos "
                      "WHERE i_codigo = ? AND tipo = ? ORDER BY id");
  q.bind(1, codigo);
  q.bind(2, kind);
  std::vector<Movement> out;
  for (auto& row : all_rows(q)) out.push_back({row[0], row[1], row[2], row[3]});
  return out;
}

std::string movements_xml(const std::vector<Movement>& rows) {
  std::string xml = "<Movimientos>";
  for (const auto& m : rows) {
    element(xml, "Codigo_Variable", m.code);
    element(xml, "Nombre_Variable", m.name);
    element(xml, "Saldo", m.points);
    element(xml, "Fecha", m.date);
  }
  xml += "</Movimientos>";
  return xml;
}

// Each entry gives the query number, how many numbered arguments it takes and its handler. The
// count has to cover the highest dato the handler reads: sections reads dato(2), so it declares
// two.
std::vector<QueryDef> queries() {
  return {
      {18, numbered(1), catalogues},  {19, numbered(2), sections}, {20, numbered(1), products},
      {21, numbered(1), member_rows}, {22, numbered(1), branches}, {23, numbered(0), cities},
  };
}

}  // namespace velmora::backend::scripts::points
