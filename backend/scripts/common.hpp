#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/replies.hpp"
#include "backend/script.hpp"

namespace velmora::backend::scripts {

// Local wall-clock time "YYYY-MM-DD HH:MM:SS", stamped on what the backend records.
std::string now_text();

// The rows `sql` picks (its parameters bound to `values` in turn), each as a record that names its
// columns by `names` in order.
std::vector<replies::Record> query_records(Call& call, const char* sql,
                                           const std::vector<std::string>& values,
                                           std::span<const char* const> names);

// The credits `sql` picks for the call's Dato1 as the core system's credit records; `sql` selects
// radicado, cod_cliente, monto, saldo, cuota, prox_pago, ult_pago, plazo, estado and linea.
std::vector<replies::Record> credit_records(Call& call, const char* sql);

// The statement reply of `records` (see replies::statement_reply), their number noted.
Reply statement(Call& call, std::string_view result_element, std::string_view record_key,
                const std::vector<replies::Record>& records);

// The core system's person record as XML-derived JSON, for the person the `where` clause (with its
// bound values) picks; the empty text when there is none.
Reply person_reply(Call& call, const char* where, const std::vector<std::string>& values);

// Characters of a UTF-8 text.
std::size_t characters(std::string_view text);

// Refuses (BadRequest) a request whose value for a column of `table` is longer than the column is
// declared to hold, before anything of it is written. `columns` pairs a column with its value.
void check_fits(const Database& db, std::string_view table,
                std::initializer_list<std::pair<std::string_view, std::string_view>> columns);
inline void check_fits(const Call& call, std::string_view table,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> columns) {
  check_fits(call.ctx.db, table, columns);
}

// A value that must be a whole decimal number (a code, a query argument); BadRequest otherwise.
long long parse_number(const std::string& text, const char* what);

}  // namespace velmora::backend::scripts
