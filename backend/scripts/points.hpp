#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/script.hpp"

// What the points service and the points queries of consulta.php share: a member's figures and
// movements, and how the service writes them.
namespace velmora::backend::scripts::points {

inline constexpr std::string_view kRedeemed = "5-Puntos utilizados correctamente";

// A member's figures; none where the member has no row to sum (the service then writes an empty
// value).
struct Summary {
  std::optional<long long> earned, disbursements, habit, expiring, used, expired;
  std::string expiry;  // MM/DD/YYYY; empty when nothing expires
  // Points in force minus points redeemed.
  long long balance() const { return earned.value_or(0) - used.value_or(0); }
};
Summary summary_of(SQLite::Database& db, const std::string& codigo);
// The seven "Label: value" pairs, joined by ",".
std::string summary_text(const Summary& s);

struct Movement {
  std::string code, name, points, date;
};
// Movements of one kind (1 in force, 2 redeemed, 3 expired), oldest first.
std::vector<Movement> movements_of(SQLite::Database& db, const std::string& codigo, int kind);
// <Movimientos> with, per movement, its Codigo_Variable, Nombre_Variable, Saldo and Fecha as
// children of the root, one after the other: an XML-to-JSON conversion then gives one value per
// key for one movement and lists of equal length for several.
std::string movements_xml(const std::vector<Movement>& rows);

// Queries 18 to 23 of consulta.php.
std::vector<QueryDef> queries();

}  // namespace velmora::backend::scripts::points
