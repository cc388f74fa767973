#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "backend/password_hash.hpp"

namespace velmora::backend {

// DIR/backend.db behind one lock. Every use runs inside `with`, so a statement, its bindings and
// its reading never interleave with another request's.
class Database {
 public:
  // Opens (creating when missing) the database; seeds it from `seed_dir` (schema.sql, demo.sql)
  // when it is new or when `reset` is set. Throws on an unreadable seed or database.
  Database(const std::filesystem::path& file, const std::filesystem::path& seed_dir,
           const PasswordHasher& hasher, bool reset);

  template <class F>
  decltype(auto) with(F&& f) {
    std::lock_guard lock(mutex_);
    return f(*db_);
  }

  // True when this open created the demo data (the caller then seeds the photo folder too).
  bool seeded() const { return seeded_; }

  // The size a column is declared with in the seed's schema (`VARCHAR(n)`: n characters); 0 for
  // a column declared without one. Taken from the schema files rather than from the open
  // database, whose tables may have been created by an older schema.
  std::size_t column_size(std::string_view table, std::string_view column) const;

 private:
  std::map<std::string, std::size_t, std::less<>> sizes_;
  std::mutex mutex_;
  std::unique_ptr<SQLite::Database> db_;
  bool seeded_ = false;
};

// Every column of the statement's current row as text (NULL as empty text).
std::vector<std::string> row_text(SQLite::Statement& statement);

// Runs a statement and returns all its rows as text.
std::vector<std::vector<std::string>> all_rows(SQLite::Statement& statement);

std::string read_text_file(const std::filesystem::path& file);

}  // namespace velmora::backend
