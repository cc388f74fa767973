#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "backend/password_hash.hpp"

namespace velmora::backend {

// DIR/backend.db behind one lock. Every use runs inside `with` or `read`, so a statement, its
// bindings and its reading never interleave with another request's.
class Database {
 public:
  // Opens (creating when missing) the database; seeds it from `seed_dir` (schema.sql, demo.sql)
  // when it is new or when `reset` is set. Throws on an unreadable seed or database.
  Database(const std::filesystem::path& file, const std::filesystem::path& seed_dir,
           const PasswordHasher& hasher, bool reset);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Work that may write, or that must see nothing change between its statements: one at a time,
  // on the one writing connection.
  template <class F>
  decltype(auto) with(F&& f) {
    std::lock_guard lock(mutex_);
    return f(*db_);
  }

  // Reading only, each statement on its own: on one of a few read-only connections, beside other
  // reads and beside the writer (the journal lets readers see every committed write), so that
  // many clients reading at once do not queue behind one lock. Writing through it throws.
  template <class F>
  decltype(auto) read(F&& f) {
    Reader reader(*this);
    return f(reader.db);
  }

  // True when this open created the demo data (the caller then seeds the photo folder too).
  bool seeded() const { return seeded_; }

  // The size a column is declared with in the seed's schema (`VARCHAR(n)`: n characters); 0 for
  // a column declared without one. Taken from the schema files rather than from the open
  // database, whose tables may have been created by an older schema.
  std::size_t column_size(std::string_view table, std::string_view column) const;

 private:
  // A read-only connection taken from the free ones (waiting while all are in use) and given back.
  struct Reader {
    explicit Reader(Database& from);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Database& owner;
    SQLite::Database& db;
  };
  SQLite::Database& take_reader();
  void give_back(SQLite::Database& reader);

  std::map<std::string, std::size_t, std::less<>> sizes_;
  std::mutex mutex_;
  std::unique_ptr<SQLite::Database> db_;
  bool seeded_ = false;
  std::mutex readers_mutex_;
  std::condition_variable reader_free_;
  std::vector<std::unique_ptr<SQLite::Database>> readers_;
  std::vector<SQLite::Database*> free_readers_;
};

// Every column of the statement's current row as text (NULL as empty text).
std::vector<std::string> row_text(SQLite::Statement& statement);

// Runs a statement and returns all its rows as text.
std::vector<std::vector<std::string>> all_rows(SQLite::Statement& statement);

std::string read_text_file(const std::filesystem::path& file);

}  // namespace velmora::backend
