// The quota service: index.php routed by QUERY (quota lines, destinations with the member's bank
// account, merchants), listarPeriodosYUniv.php (universities and academic periods) and
// ConsultaOperacion.php (a quota use request). Replies are JSON objects; lists follow the core
// system's XML-derived convention (one record an object, several a list), and numbers and texts
// both occur, as the real service mixes them.
#include "backend/scripts/quota.hpp"

#include "backend/database.hpp"
#include "backend/replies.hpp"
#include "backend/scripts/common.hpp"
#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

using ordered_json = nlohmann::ordered_json;

// Shared by the quota search and the quota use, so both report success with the same text.
constexpr const char* kSuccess = "SUCCESS";

// Expects the columns in the order of search_quota's SELECT. The approved amount goes out as a
// number and the balance as text; std::stoll throws if the approved amount does not begin with a
// number.
ordered_json line_record(const std::vector<std::string>& row) {
  return {
      {"NombreLinea", row[0]}, {"MontoAprobado", std::stoll(row[1])}, {"Saldo", row[2]}, {"Linea", row[3]}};
}

// Builds the status (saldoLinea) and the products apart and joins them under resultQuota at the
// end. Here the argument linea is compared with the column tipo, whereas quota_use compares its
// own linea with the column linea.
Reply search_quota(Call& call) {
  const std::string& id = call.arg("id");
  const std::string& linea = call.arg("linea");
  ordered_json saldo = ordered_json::object();
  ordered_json result = ordered_json::object();
  // Exact, case-sensitive names. Rotativo and Rotatorio are both accepted but not merged: each
  // finds only rows stored under its own spelling.
  const bool known_kind =
      linea == "Consumo" || linea == "Servicios" || linea == "Rotativo" || linea == "Rotatorio";
  const auto [person, rows] = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement p(db, "SELECT 1 FROM personas WHERE identificacion = ?");
    p.bind(1, id);
    // Looked up separately from the lines so that a known person without lines (success, 0
    // products) can be told from an unknown document.
    const bool found = p.executeStep();
    SQLite::Statement q(db,
                        "SELECT nombre_linea, monto_aprobado, CAST(saldo AS TEXT), linea FROM cupos_lineas "
                        "WHERE identificacion = ? AND tipo = ? ORDER BY id");
    q.bind(1, id);
    q.bind(2, linea);
    return std::make_pair(found, all_rows(q));
  });
  call.note["lines"] = rows.size();
  // The kind is tested first, so a request with both an unknown kind and an unknown document gets
  // "Linea no valida".
  if (!known_kind) {
    saldo = {{"MensajeError", "Linea no valida"}, {"NumProductos", 0}};
  } else if (!person) {
    saldo = {{"MensajeError", "No existe el asociado"}, {"NumProductos", 0}};
  } else if (rows.size() == 1) {
    // A single line changes the shape of the reply: the count is the text "1" and infoProducto is
    // an object. With 0 or several lines the count is a number, for example 3 with a list of
    // three.
    saldo = {{"MensajeError", kSuccess}, {"NumProductos", "1"}};
    result["infoProducto"] = line_record(rows.front());
  } else {
    saldo = {{"MensajeError", kSuccess}, {"NumProductos", rows.size()}};
    // With no lines infoProducto is left out altogether instead of being sent as an empty list.
    if (!rows.empty()) {
      ordered_json list = ordered_json::array();
      for (const auto& row : rows) list.push_back(line_record(row));
      result["infoProducto"] = std::move(list);
    }
  }
  ordered_json body = ordered_json::object();
  body["resultQuota"] = ordered_json::object();
  body["resultQuota"]["saldoLinea"] = std::move(saldo);
  // Puts infoProducto, when there is one, beside saldoLinea rather than inside it.
  for (auto& [key, value] : result.items()) body["resultQuota"][key] = value;
  return Reply::json(body);
}

// The destinations, and the member's bank account as the second record of its disbursement data;
// no `cuentaBancaria` when the member has none.
Reply search_banker_account(Call& call) {
  const std::string& codigo = call.arg("codigo");
  ordered_json list = ordered_json::array();
  const auto cuenta = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement d(db, "SELECT nombre, id, cuenta FROM cupos_destinos ORDER BY orden");
    while (d.executeStep()) {
      // The stored type decides the JSON type: an integer is sent as a number, anything else as
      // text, so how a destination's cuenta was inserted shows in the reply.
      const SQLite::Column flag = d.getColumn(2);
      list.push_back(
          {{"nombre", d.getColumn(0).getString()},
           {"id", d.getColumn(1).getString()},
           {"cuenta", flag.isInteger() ? ordered_json(flag.getInt64()) : ordered_json(flag.getString())}});
    }
    SQLite::Statement c(db, "SELECT banco, numero FROM cupos_cuentas_bancarias WHERE i_codigo = ?");
    c.bind(1, codigo);
    return all_rows(c);
  });
  ordered_json body = {{"list", std::move(list)}};
  call.note["bank_account"] = !cuenta.empty();
  // Only the first account found is used. It has to stay second in the list, after the fixed
  // "Caja" entry with its empty number.
  if (!cuenta.empty()) {
    body["cuentaBancaria"] = {
        {"desembolsoDTO",
         ordered_json::array({{{"Descripcion", "Caja"}, {"C_Num_Cuen", ""}},
                              {{"Descripcion", cuenta[0][0]}, {"C_Num_Cuen", cuenta[0][1]}}})}};
  }
  return Reply::json(body);
}

// Takes nothing from the request: each caller gets the same merchants in their stored order, and
// an empty table gives an empty list.
Reply search_services(Call& call) {
  const auto rows = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(db, "SELECT nombre, id FROM cupos_comercios ORDER BY orden");
    return all_rows(q);
  });
  ordered_json list = ordered_json::array();
  for (const auto& row : rows) list.push_back({{"nombre", row[0]}, {"id", row[1]}});
  return Reply::json({{"list", std::move(list)}});
}

// Reads both tables in one database access and builds the JSON afterwards. The request's id and
// linea are not used, so the reply is the same for each member.
Reply periods_and_universities(Call& call) {
  const auto [universidades, periodos] = call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement u(db, "SELECT id, nombre FROM cupos_universidades ORDER BY orden");
    auto a = all_rows(u);
    SQLite::Statement p(db, "SELECT periodo FROM cupos_periodos ORDER BY orden");
    return std::make_pair(a, all_rows(p));
  });
  ordered_json unis = ordered_json::array();
  for (const auto& row : universidades) unis.push_back({{"Id", row[0]}, {"NombreUniversidad", row[1]}});
  ordered_json texts = ordered_json::array();
  for (const auto& row : periodos) texts.push_back(row[0]);
  ordered_json body = ordered_json::object();
  // Without universities the value is false instead of an object, so a reader must test it before
  // looking for infoUniversidad.
  body["universidades"] =
      unis.empty() ? ordered_json(false) : ordered_json{{"Universidades", {{"infoUniversidad", unis}}}};
  // The number of periods travels as text, "0" with an empty list when there are none.
  body["periodos_acad"] = {
      {"listaPeriodosResult",
       {{"cntPeriodos", std::to_string(texts.size())}, {"periodo", {{"string", texts}}}}}};
  return Reply::json(body);
}

// An amount as the member typed it: digits only, and more than nothing (a use of 0 pesos is no
// use of the line).
std::optional<long long> amount(const std::string& text) {
  // At most 15 digits always fit in a long long, so the std::stoll below cannot overflow. Leading
  // zeros count towards the 15.
  if (text.empty() || text.size() > 15) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const long long value = std::stoll(text);
  // Tested on the parsed value, so "000" is refused just like "0", while "007" passes as 7.
  if (value == 0) return std::nullopt;
  return value;
}

// The service decides: an amount above what is left on the line is refused whatever the app
// checked before sending it.
Reply quota_use(Call& call) {
  const std::string& documento = call.arg("documento");
  const std::string& linea = call.arg("linea");
  const std::string& valor = call.arg("valor");
  // An invalid amount does not end the request here; it stays none, so that the attempt is still
  // recorded below with its own outcome.
  const auto value = amount(valor);
  // The names on the left are the columns of cupos_usos, while the arguments keep the request's
  // spelling (observcion, observcion2). Correcting the spelling on one side only would break the
  // lookup.
  check_fits(call, "cupos_usos",
             {{"documento", documento},
              {"linea", linea},
              {"valor", valor},
              {"directo", call.arg("directo")},
              {"observacion", call.arg("observcion")},
              {"observacion2", call.arg("observcion2")},
              {"periodo", call.arg("periodo")},
              {"universidad", call.arg("universidad")},
              {"programa", call.arg("programa")},
              {"semestre", call.arg("semestre")}});
  const std::string result = call.ctx.db.with([&](SQLite::Database& db) -> std::string {
    std::string outcome;
    SQLite::Statement q(db, "SELECT id, saldo FROM cupos_lineas WHERE identificacion = ? AND linea = ?");
    q.bind(1, documento);
    q.bind(2, linea);
    // The line is looked up before the amount is judged, so a bad amount on an unknown line
    // reports the missing line. The comparison further down reads the balance from this row, which
    // therefore has to exist.
    if (!q.executeStep()) {
      outcome = "Linea no encontrada";
    } else if (!value) {
      // This branch must come before the comparison, which dereferences value.
      outcome = "Valor no valido";
    } else if (*value > q.getColumn(1).getInt64()) {
      // The whole balance may be used: with 500000 left, 500000 is accepted and leaves 0, while
      // 500001 is refused.
      outcome = "El valor supera el cupo disponible";
    } else {
      // Updates by the id of the row just read, subtracting in SQL from the stored balance.
      SQLite::Statement u(db, "UPDATE cupos_lineas SET saldo = saldo - ? WHERE id = ?");
      u.bind(1, static_cast<std::int64_t>(*value));
      u.bind(2, q.getColumn(0).getInt64());
      u.exec();
      outcome = kSuccess;
    }
    // Runs after each of the four outcomes, so refused requests are filed too, with the amount as
    // it was typed and the reason in resultado.
    SQLite::Statement r(
        db,
        "INSERT INTO cupos_usos (documento, linea, valor, directo, observacion, observacion2, "
        "periodo, universidad, programa, semestre, resultado, recibido) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int i = 1;
    // The keys must follow the column order of the INSERT. They fill placeholders 1 to 10; the
    // outcome takes 11 and the time of receipt 12.
    for (const char* key : {"documento", "linea", "valor", "directo", "observcion", "observcion2", "periodo",
                            "universidad", "programa", "semestre"}) {
      r.bind(i++, call.arg(key));
    }
    r.bind(i++, outcome);
    r.bind(i, now_text());
    r.exec();
    return outcome;
  });
  call.note["result"] = result;
  return Reply::json({{"registroSolicitud", {{"MensajeError", result}}}});
}

// Files the six numbered arguments as they came, plus the time of receipt, and answers "ok"
// without interpreting any of them.
Reply pending_request(Call& call) {
  check_fits(call, "cupos_solicitudes",
             {{"fecha_hora", call.dato(1)},
              {"dato2", call.dato(2)},
              {"dato3", call.dato(3)},
              {"descripcion", call.dato(4)},
              {"codigo", call.dato(5)},
              {"estado", call.dato(6)}});
  call.ctx.db.with([&](SQLite::Database& db) {
    SQLite::Statement q(
        db,
        "INSERT INTO cupos_solicitudes (fecha_hora, dato2, dato3, descripcion, codigo, estado, "
        "recibido) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Argument i goes to placeholder i, so the column list above must keep the order of the
    // arguments.
    for (int i = 1; i <= 6; ++i) q.bind(i, call.dato(i));
    q.bind(7, now_text());
    q.exec();
  });
  return Reply::text("ok");
}

}  // namespace

// One script name serves three operations, picked by the value of QUERY. That key is therefore
// listed among the expected keys of each operation as well.
ScriptDef quota_index() {
  ScriptDef def;
  def.name = "index.php";
  def.selector = "QUERY";
  def.operations = {
      {"app/quota/searchQuota", ExpectedKeys{{"QUERY", "id", "linea"}, {}}, search_quota},
      {"app/quota/searchBankerAccount", ExpectedKeys{{"QUERY", "codigo"}, {}}, search_banker_account},
      {"app/quota/searchServices", ExpectedKeys{{"QUERY"}, {}}, search_services},
  };
  return def;
}

ScriptDef listar_periodos_y_univ() {
  ScriptDef def;
  def.name = "listarPeriodosYUniv.php";
  // The app sends the quota search's keys for the member and the chosen line.
  def.keys = ExpectedKeys{{"QUERY", "id", "linea"}, {}};
  def.fn = periods_and_universities;
  return def;
}

// Runs quota_use, the one handler here that lowers a line's balance; sending the same request
// twice subtracts the amount twice if the balance allows it.
ScriptDef consulta_operacion() {
  ScriptDef def;
  def.name = "ConsultaOperacion.php";
  def.keys = ExpectedKeys{{"documento", "linea", "valor", "directo", "observcion", "observcion2", "periodo",
                           "universidad", "programa", "semestre"},
                          {}};
  def.fn = quota_use;
  return def;
}

namespace quota {

// The 6 matches the arguments dato(1) to dato(6) that pending_request reads; the two must change
// together.
QueryDef pending_request_query() { return {3, numbered(6), pending_request}; }

}  // namespace quota
}  // namespace velmora::backend::scripts
