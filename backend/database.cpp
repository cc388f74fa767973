#include "backend/database.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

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

// A seed file and, after it, its companions "<stem>_*.sql" in name order, so that each part of
// the demo keeps its tables and rows in a file of its own.
std::vector<std::filesystem::path> seed_files(const std::filesystem::path& dir, const std::string& stem) {
  std::vector<std::filesystem::path> extra;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > stem.size() + 5 && name.rfind(stem + "_", 0) == 0 && entry.path().extension() == ".sql")
      extra.push_back(entry.path());
  }
  std::sort(extra.begin(), extra.end());
  extra.insert(extra.begin(), dir / (stem + ".sql"));
  return extra;
}

// "table.column" -> n for every column the schema declares VARCHAR(n), read from a scratch
// database built from the schema files alone.
std::map<std::string, std::size_t, std::less<>> declared_sizes(const std::filesystem::path& seed_dir) {
  SQLite::Database scratch(":memory:", SQLite::OPEN_READWRITE);
  for (const auto& f : seed_files(seed_dir, "schema")) scratch.exec(read_text_file(f));
  std::map<std::string, std::size_t, std::less<>> sizes;
  SQLite::Statement tables(scratch, "SELECT name FROM sqlite_master WHERE type = 'table'");
  while (tables.executeStep()) {
    const std::string table = tables.getColumn(0).getString();
    SQLite::Statement columns(scratch, "SELECT name, type FROM pragma_table_info(?)");
    columns.bind(1, table);
    while (columns.executeStep()) {
      std::string type = columns.getColumn(1).getString();
      std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
      constexpr std::string_view kVarchar = "VARCHAR(";
      if (type.rfind(kVarchar, 0) != 0 || type.back() != ')') continue;
      const std::size_t n = std::stoul(type.substr(kVarchar.size(), type.size() - kVarchar.size() - 1));
      sizes[table + "." + columns.getColumn(0).getString()] = n;
    }
  }
  return sizes;
}

}  // namespace

std::string read_text_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Database::Database(const std::filesystem::path& file, const std::filesystem::path& seed_dir,
                   const PasswordHasher& hasher, bool reset) {
  if (reset) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::filesystem::remove(file.string() + suffix);
    }
  }
  db_ = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db_->exec("PRAGMA foreign_keys = ON");
  db_->exec("PRAGMA journal_mode = WAL");
  sizes_ = declared_sizes(seed_dir);
  const bool fresh = !has_table(*db_, "usuarios_app");
  for (const auto& f : seed_files(seed_dir, "schema")) db_->exec(read_text_file(f));
  if (fresh) {
    SQLite::Transaction tx(*db_);
    for (const auto& f : seed_files(seed_dir, "demo")) db_->exec(read_text_file(f));
    seal_passwords(*db_, hasher);
    tx.commit();
    seeded_ = true;
  }
  // Opened once, with the schema read, so that no request pays for opening one. A few per core:
  // more would only wait for the processor.
  const std::size_t readers =
      std::clamp<std::size_t>(std::size_t{2} * std::thread::hardware_concurrency(), 4, 32);
  for (std::size_t i = 0; i < readers; ++i) {
    auto reader = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READONLY);
    // A checkpoint can hold the log's index for a moment: wait for it rather than fail the read.
    reader->setBusyTimeout(1000);
    reader->exec("SELECT count(*) FROM sqlite_master");
    free_readers_.push_back(reader.get());
    readers_.push_back(std::move(reader));
  }
}

Database::~Database() = default;

Database::Reader::Reader(Database& from) : owner(from), db(from.take_reader()) {}

Database::Reader::~Reader() { owner.give_back(db); }

SQLite::Database& Database::take_reader() {
  std::unique_lock lock(readers_mutex_);
  reader_free_.wait(lock, [this] { return !free_readers_.empty(); });
  SQLite::Database* reader = free_readers_.back();
  free_readers_.pop_back();
  return *reader;
}

void Database::give_back(SQLite::Database& reader) {
  {
    std::lock_guard lock(readers_mutex_);
    free_readers_.push_back(&reader);
  }
  reader_free_.notify_one();
}

std::size_t Database::column_size(std::string_view table, std::string_view column) const {
  std::string name(table);
  name += '.';
  name += column;
  const auto it = sizes_.find(name);
  return it == sizes_.end() ? 0 : it->second;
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
