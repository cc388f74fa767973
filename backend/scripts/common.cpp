/*
 * Turns database rows into the replies that several scripts share, and checks request values
 * before they are used. A credit script calls credit_records, which has query_records bind the
 * argument and name the columns by position, then passes the result to statement. person_reply
 * does its query and its reply in one step. The checks at the end return nothing special on bad
 * input but throw BadRequest, which ends the script's work at that point.
 */
#include "backend/scripts/common.hpp"

#include <charconv>
#include <ctime>

#include "backend/script.hpp"

namespace velmora::backend::scripts {

std::string now_text() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills the caller's own tm, so requests running at once do not share the static one
  // that localtime uses.
  localtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

std::vector<replies::Record> query_records(Call& call, const char* sql,
                                           const std::vector<std::string>& values,
                                           std::span<const char* const> names) {
  const auto rows = call.ctx.db.read([&](SQLite::Database& db) {
    SQLite::Statement q(db, sql);
    // SQLite numbers parameters from 1, so values[0] goes to the first placeholder.
    for (std::size_t i = 0; i < values.size(); ++i) q.bind(static_cast<int>(i + 1), values[i]);
    return all_rows(q);
  });
  std::vector<replies::Record> records;
  records.reserve(rows.size());
  for (const auto& row : rows) {
    replies::Record& record = records.emplace_back();
    // Pairing is by position and stops at the shorter list; reordering a SELECT without its names
    // would mislabel values with no error.
    for (std::size_t i = 0; i < names.size() && i < row.size(); ++i) record.emplace_back(names[i], row[i]);
  }
  return records;
}

std::vector<replies::Record> credit_records(Call& call, const char* sql) {
  // The tenth name, C_Nombre, takes the credit's linea, not a person's name.
  static const char* const kNames[] = {"I_Num_Radic", "I_Cod_Cliente", "D_Monto_Apro", "D_Saldo_Cap",
                                       "D_Cuota",     "F_F_Prox_Pago", "F_F_Ult_Pago", "D_Plazo",
                                       "C_Estado",    "C_Nombre"};
  return query_records(call, sql, {call.arg("Dato1")}, kNames);
}

Reply statement(Call& call, std::string_view result_element, std::string_view record_key,
                const std::vector<replies::Record>& records) {
  call.note["records"] = records.size();
  return Reply::text(replies::statement_reply(result_element, record_key, records));
}

Reply person_reply(Call& call, const char* where, const std::vector<std::string>& values) {
  auto rows = call.ctx.db.read([&](SQLite::Database& db) {
    // `where` becomes part of the SQL text, so it carries a placeholder for each entry of
    // `values`.
    SQLite::Statement q(
        db, std::string("SELECT i_codigo, identificacion, tipo_iden, nombres, apellidos, estado, "
                        "codigo_asoc, email, sexo, telefono, direccion, ciudad FROM personas WHERE ") +
                where);
    for (std::size_t i = 0; i < values.size(); ++i) q.bind(static_cast<int>(i + 1), values[i]);
    return all_rows(q);
  });
  call.note["found"] = !rows.empty();
  if (rows.empty()) return Reply::text("");
  const auto& r = rows.front();
  const replies::Record record = {
      {"I_Codigo", r[0]},    {"C_Identificacion", r[1]}, {"I_Tipo_Iden", r[2]},   {"C_Nombres", r[3]},
      {"C_Apellidos", r[4]}, {"C_Estado_Act", r[5]},     {"C_Codigo_Asoc", r[6]}, {"C_E_Mail", r[7]},
      {"C_Sexo", r[8]},      {"C_Telefono", r[9]},       {"C_Direccion", r[10]},  {"I_Ciudad_Res", r[11]},
  };
  return Reply::json(replies::xml_json(record));
}

std::size_t characters(std::string_view text) {
  // Every byte that does not continue a UTF-8 sequence starts one.
  std::size_t n = 0;
  // "ñ" is the bytes C3 B1: C3 masks to C0 and counts, B1 masks to 80 and does not, giving 1.
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

void check_fits(const Database& db, std::string_view table,
                std::initializer_list<std::pair<std::string_view, std::string_view>> columns) {
  for (const auto& [column, value] : columns) {
    const std::size_t size = db.column_size(table, column);
    // A size of 0 means there is no limit to check.
    if (size == 0) continue;
    if (const std::size_t sent = characters(value); sent > size) {
      throw BadRequest(std::string(table) + "." + std::string(column) + " holds at most " +
                       std::to_string(size) + " characters, " + std::to_string(sent) + " sent");
    }
  }
}

long long parse_number(const std::string& text, const char* what) {
  long long value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // from_chars stops at the first character it cannot use, so "12a" fails on `end`; "-5" passes,
  // and an overflowing number sets `ec`.
  if (text.empty() || ec != std::errc() || end != last) {
    throw BadRequest(std::string(what) + " is not a number");
  }
  return value;
}

}  // namespace velmora::backend::scripts
