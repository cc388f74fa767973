/*
 * Opens the SQLite file, applies the schema scripts and fills a new file with demo data, then
 * offers helpers that read results as text. The order in the constructor matters: old files go
 * before opening, the test for a new file comes before the schema, and the core scripts run before
 * the area ones. Demo passwords are sealed in the same transaction that loads them.
 */
#include "backend/database.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velmora::backend {
namespace {

// Six characters, the length that the query in seal_passwords compares; the two must change
// together.
constexpr std::string_view kPlainPrefix = "plain:";

bool has_table(SQLite::Database& db, const char* name) {
  SQLite::Statement q(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  q.bind(1, name);
  return q.executeStep();
}

// Demo passwords are kept readable in the seed and turned into their stored form here, under
// this server's secret.
void seal_passwords(SQLite::Database& db, const PasswordHasher& hasher) {
  // The rows are collected first and the query ends with its block, so the table is not being read
  // while it is updated.
  std::vector<std::pair<std::string, std::string>> pending;
  {
    SQLite::Statement q(db,
                        "SELECT codigo, password FROM usuarios_app WHERE substr(password, 1, 6) = 'plain:'");
    while (q.executeStep()) pending.emplace_back(q.getColumn(0).getString(), q.getColumn(1).getString());
  }
  SQLite::Statement update(db, "UPDATE usuarios_app SET password = ? WHERE codigo = ?");
  for (const auto& [codigo, plain] : pending) {
    // "plain:abc" is replaced by the stored form of "abc".
    update.bind(1, hasher.stored_form(std::string_view(plain).substr(kPlainPrefix.size())));
    update.bind(2, codigo);
    update.exec();
    // SQLite accepts new bindings on a stepped statement only after a reset.
    update.reset();
  }
}

}  // namespace

std::string read_text_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// The seed's further parts (schema_<area>.sql, demo_<area>.sql) in name order, each area's tables
// and data beside the core's.
std::vector<std::filesystem::path> seed_parts(const std::filesystem::path& seed_dir, const std::string& prefix) {
  std::vector<std::filesystem::path> parts;
  // With ec passed in, a folder that cannot be opened gives an empty list instead of an exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(seed_dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.rfind(prefix, 0) == 0 && entry.path().extension() == ".sql") {
      parts.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting gives the same load order everywhere.
  std::sort(parts.begin(), parts.end());
  return parts;
}

}  // namespace

Database::Database(const std::filesystem::path& file, const std::filesystem::path& seed_dir,
                   const PasswordHasher& hasher, bool reset) {
  if (reset) {
    // The side files go too, so that a new database does not meet the journal of the old one.
    // Removing an absent file is no error.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::filesystem::remove(file.string() + suffix);
    }
  }
  db_ = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db_->exec("PRAGMA foreign_keys = ON");
  db_->exec("PRAGMA journal_mode = WAL");
  // Asked before the schema runs; afterwards a new file could not be told from an old one.
  const bool fresh = !has_table(*db_, "usuarios_app");
  // Runs at every opening, so the schema scripts have to accept tables that already exist.
  db_->exec(read_text_file(seed_dir / "schema.sql"));
  for (const auto& part : seed_parts(seed_dir, "schema_")) db_->exec(read_text_file(part));
  if (fresh) {
    // If a script or the hashing throws, the rollback leaves no half-loaded demo data.
    SQLite::Transaction tx(*db_);
    db_->exec(read_text_file(seed_dir / "demo.sql"));
    for (const auto& part : seed_parts(seed_dir, "demo_")) db_->exec(read_text_file(part));
    seal_passwords(*db_, hasher);
    tx.commit();
    seeded_ = true;
  }
}

std::vector<std::string> row_text(SQLite::Statement& statement) {
  std::vector<std::string> row;
  const int n = statement.getColumnCount();
  row.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const SQLite::Column column = statement.getColumn(i);
    // A null becomes an empty string, so callers cannot tell the two apart.
    row.push_back(column.isNull() ? std::string() : column.getString());
  }
  return row;
}

// Steps the statement to its end, so values must be bound beforehand; no match gives an empty
// list.
std::vector<std::vector<std::string>> all_rows(SQLite::Statement& statement) {
  std::vector<std::vector<std::string>> rows;
  while (statement.executeStep()) rows.push_back(row_text(statement));
  return rows;
}

}  // namespace velmora::backend
