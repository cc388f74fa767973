#include "datos/local_store.hpp"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <exception>
#include <initializer_list>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace velmora {

using nlohmann::json;

// ============================================================================================
// Local store
// ============================================================================================

namespace {

constexpr const char* kCreateInterna =
    "CREATE TABLE IF NOT EXISTS INTERNA ('CODIGO' INTEGER PRIMARY KEY, 'ID' VARCHAR(45), 'TIPO_ID' "
    "INTEGER,'RECORDAR_DATOS' TINYINT(1),'ULTIMO_INGRESO' DATE,'CODIGO_TARVIX' VARCHAR(45))";
constexpr const char* kCreateLogin =
    "CREATE TABLE IF NOT EXISTS LOGIN ('CODIGO' INTEGER PRIMARY KEY, 'ID' VARCHAR(45), 'TIPO_ID' INTEGER, "
    "'NOMBRES' VARCHAR(45), 'APELLIDOS' VARCHAR(45), PASS VARCHAR(100), 'TIPO_USUARIO' VARCHAR(45), "
    "'CODIGO_ASOCIADO' VARCHAR(45), 'MAIL' VARCHAR(45),'SEXO' TINYINT(1), 'CELULAR' VARCHAR(45), 'DIRECCION' "
    "VARCHAR(45), 'CIUDAD' VARCHAR(45))";
constexpr const char* kCreateCreditos =
    "CREATE TABLE IF NOT EXISTS CREDITOS ('ID' INTEGER PRIMARY KEY autoincrement, 'RADICADO' VARCHAR(45), "
    "'CODIGO' VARCHAR(45), 'MONTO' INTEGER, 'SALDO' INTEGER, 'CUOTA' INTEGER, 'F_P_PAGO' VARCHAR(45), "
    "'F_U_PAGO' VARCHAR(45), 'PLAZO' INTEGER, 'ESTADO' INTEGER,'CODEUDOR' TINYINT(1), 'NOMBRE' VARCHAR(45))";
constexpr const char* kCreateAportes =
    "CREATE TABLE IF NOT EXISTS APORTES ('ESTADO' VARCHAR(45) PRIMARY KEY)";
constexpr const char* kCreatePuntos = "CREATE TABLE IF NOT EXISTS PUNTOS ('ESTADO' VARCHAR(45) PRIMARY KEY)";

// Set on the worker that opens the file ahead: its lines are kept there and logged by the
// operation that takes the connection, on the thread the log belongs to.
thread_local std::vector<std::string>* heldLines = nullptr;

void report(std::string line) {
  if (heldLines) {
    heldLines->push_back(std::move(line));
  } else {
    engine::log(line);
  }
}

void logFailure(const char* what, const std::exception& e) {
  // SQLite's messages name tables and constraints, never the values bound.
  report(std::string("local store: ") + what + " failed: " + e.what());
}

// The file is made by us, before SQLite sees it, so that it is readable and writable by its owner
// only from the first byte on (SQLite gives its journal files the database file's mode). A file
// left from before with a looser mode (copied in, made by an older build) is narrowed too.
void createPrivateFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0) {
    report("local store: the store file's permissions could not be narrowed to its owner");
  }
  ::close(fd);
}

void exec(SQLite::Database& db, const char* sql) {
  try {
    db.exec(sql);
  } catch (const std::exception& e) {
    logFailure(sql, e);
  }
}

void insert(SQLite::Database& db, const char* sql, std::initializer_list<const std::string*> values) {
  try {
    SQLite::Statement st(db, sql);
    int i = 1;
    for (const std::string* v : values) st.bind(i++, *v);
    st.exec();
  } catch (const std::exception& e) {
    logFailure(sql, e);
  }
}

json columnValue(const SQLite::Column& c) {
  switch (c.getType()) {
    case SQLITE_INTEGER:
      return c.getInt64();
    case SQLITE_FLOAT:
      return c.getDouble();
    case SQLITE_TEXT:
    case SQLITE_BLOB:
      return std::string(static_cast<const char*>(c.getBlob()), static_cast<std::size_t>(c.getBytes()));
    default:
      return nullptr;
  }
}

// One record per row, in table order, with the column names as field names (renamed as asked).
json selectAll(SQLite::Database& db, const char* sql, bool renameIds, bool skipId) {
  json rows = json::array();
  try {
    SQLite::Statement st(db, sql);
    const int n = st.getColumnCount();
    while (st.executeStep()) {
      json record = json::object();
      for (int i = 0; i < n; ++i) {
        std::string name = st.getColumnName(i);
        if (name == "ID") {
          if (skipId) continue;
          if (renameIds) name = "IDENTIFICACION";
        } else if (name == "PASS") {
          name = "PASSWORD";
        }
        record[name] = columnValue(st.getColumn(i));
      }
      rows.push_back(std::move(record));
    }
  } catch (const std::exception& e) {
    logFailure(sql, e);
  }
  return rows;
}

}  // namespace

// One open store file. The connection is opened once with the schema checked; each write operation
// then costs its own statements and one commit. In write-ahead-log mode a commit appends to the log
// and is synced with it at each checkpoint, so an interrupted operation (a crash, a killed app)
// leaves the last committed state, never a half-written one.
class LocalStore::Connection {
 public:
  static std::unique_ptr<Connection> open(const std::string& path) {
    try {
      createPrivateFile(path);
      auto c = std::unique_ptr<Connection>(new Connection(path));
      c->db_ = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      sqlite3* handle = c->db_->getHandle();
      // Nothing in this app edits the schema by hand; defensive mode refuses what could corrupt it.
      if (sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK) {
        report("local store: defensive mode could not be turned on");
      }
      c->useWriteAheadLog();
      // The four base tables, once per connection (an operation that drops one makes it again).
      c->transaction([](SQLite::Database& db) {
        exec(db, kCreateInterna);
        exec(db, kCreateLogin);
        exec(db, kCreateCreditos);
        exec(db, kCreateAportes);
      });
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0) {
        c->device_ = st.st_dev;
        c->inode_ = st.st_ino;
      }
      return c;
    } catch (const std::exception& e) {
      logFailure("opening the store", e);
      return nullptr;
    }
  }

  // Whether this connection still stands for the file at `path`: the same place, and a file there
  // that is the one opened (not removed, not replaced by another).
  bool serves(const std::string& path) const {
    if (path != path_) return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
  }

  SQLite::Database& db() { return *db_; }

  // One operation is one transaction: its statements reach the file together, and an app killed
  // halfway through a replacement leaves the previous row rather than a dropped table. A failing
  // statement still undoes only itself, so the others keep their effect. A commit that fails is
  // rolled back, leaving what the previous operation left.
  template <class Fn>
  void transaction(Fn&& fn) {
    exec(*db_, "BEGIN");
    fn(*db_);
    sqlite3* handle = db_->getHandle();
    if (sqlite3_get_autocommit(handle) == 0) exec(*db_, "COMMIT");
    if (sqlite3_get_autocommit(handle) == 0) exec(*db_, "ROLLBACK");
  }

 private:
  explicit Connection(std::string path) : path_(std::move(path)) {}

  // The log keeps each commit atomic without syncing the file at every commit. Where the log
  // cannot be used the file keeps its rollback journal, synced at every commit as before.
  void useWriteAheadLog() {
    try {
      const std::string mode = db_->execAndGet("PRAGMA journal_mode=WAL").getString();
      if (mode == "wal") db_->exec("PRAGMA synchronous=NORMAL");
    } catch (const std::exception& e) {
      logFailure("choosing the journal", e);
    }
  }

  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::unique_ptr<SQLite::Database> db_;
};

// An open on the worker: what it was asked to open, and once the worker has ended, what came of it.
// The worker alone touches `connection` and `lines` until it is joined.
struct LocalStore::Opening {
  std::string path;
  std::unique_ptr<Connection> connection;
  std::vector<std::string> lines;
  std::thread worker;
};

LocalStore::LocalStore() = default;
LocalStore::LocalStore(std::string directory) : directory_(std::move(directory)) {}
// An app that quits while the file is being opened waits for the open to end, so the file is
// closed whole rather than torn down under SQLite.
LocalStore::~LocalStore() { finishOpenAhead(); }

void LocalStore::openAhead() {
  if (opening_) return;
  const std::string where = path();
  if (connection_ && connection_->serves(where)) return;
  auto opening = std::make_unique<Opening>();
  opening->path = where;
  Opening* o = opening.get();
  try {
    o->worker = std::thread([this, o] {
      heldLines = &o->lines;
      openingAhead();
      o->connection = Connection::open(o->path);
      heldLines = nullptr;
    });
  } catch (const std::exception& e) {
    // No thread to be had: the first operation opens the file itself, as without this call.
    logFailure("opening the store ahead", e);
    return;
  }
  opening_ = std::move(opening);
}

void LocalStore::finishOpenAhead() {
  if (opening_ && opening_->worker.joinable()) opening_->worker.join();
}

LocalStore::Connection* LocalStore::connection() const {
  const std::string where = path();
  if (opening_) {
    std::unique_ptr<Opening> opening = std::move(opening_);
    if (opening->worker.joinable()) {
      waitingForOpen();
      opening->worker.join();
    }
    for (const std::string& line : opening->lines) engine::log(line);
    if (opening->path == where) {
      // The worker's open stands for this operation's: a failure leaves it without a store.
      connection_ = std::move(opening->connection);
      if (!connection_) return nullptr;
    }
  }
  if (connection_ && connection_->serves(where)) return connection_.get();
  connection_.reset();
  connection_ = Connection::open(where);
  return connection_.get();
}

namespace {

// Every record of one query; an empty list when the store cannot be opened.
json readAll(LocalStore::Connection* c, const char* sql, bool renameIds, bool skipId) {
  return c ? selectAll(c->db(), sql, renameIds, skipId) : json::array();
}

// A single-row table is replaced whole: dropped, created again and given its one row.
void replaceRow(LocalStore::Connection* c, const char* drop, const char* create, const char* insertSql,
                std::initializer_list<const std::string*> values) {
  if (!c) return;
  c->transaction([&](SQLite::Database& db) {
    exec(db, drop);
    exec(db, create);
    insert(db, insertSql, values);
  });
}

}  // namespace

std::string LocalStore::path() const {
  std::string dir = directory_;
  if (dir.empty()) dir = defaultDirectory();
  if (dir.empty()) return kFileName;
  if (dir.back() != '/') dir += '/';
  return dir + kFileName;
}

void LocalStore::Insertar_Valores_Interna(const std::string& CODIGO, const std::string& ID,
                                          const std::string& TIPO_ID, const std::string& RECORDAR_DATOS,
                                          const std::string& ULTIMO_INGRESO,
                                          const std::string& CODIGO_TARVIX) {
  replaceRow(connection(), "DROP TABLE IF EXISTS INTERNA", kCreateInterna,
             "INSERT INTO INTERNA VALUES (?,?,?,?,?,?)",
             {&CODIGO, &ID, &TIPO_ID, &RECORDAR_DATOS, &ULTIMO_INGRESO, &CODIGO_TARVIX});
}

void LocalStore::Insertar_Valores_Login(const std::string& CODIGO, const std::string& ID,
                                        const std::string& TIPO_ID, const std::string& NOMBRES,
                                        const std::string& APELLIDOS, const std::string& PASS,
                                        const std::string& TIPO_USUARIO, const std::string& CODIGO_ASOCIADO,
                                        const std::string& MAIL, const std::string& SEXO,
                                        const std::string& CELULAR, const std::string& DIRECCION,
                                        const std::string& CIUDAD) {
  replaceRow(connection(), "DROP TABLE IF EXISTS LOGIN", kCreateLogin,
             "INSERT INTO LOGIN VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
             {&CODIGO, &ID, &TIPO_ID, &NOMBRES, &APELLIDOS, &PASS, &TIPO_USUARIO, &CODIGO_ASOCIADO, &MAIL,
              &SEXO, &CELULAR, &DIRECCION, &CIUDAD});
}

void LocalStore::Insertar_Valores_Creditos(const std::string& RADICADO, const std::string& CODIGO,
                                           const std::string& MONTO, const std::string& SALDO,
                                           const std::string& CUOTA, const std::string& F_P_PAGO,
                                           const std::string& F_U_PAGO, const std::string& PLAZO,
                                           const std::string& ESTADO, const std::string& CODEUDOR,
                                           const std::string& NOMBRE) {
  Connection* c = connection();
  if (!c) return;
  c->transaction([&](SQLite::Database& db) {
    exec(db, kCreateCreditos);
    insert(db,
           "INSERT INTO CREDITOS (RADICADO, CODIGO, MONTO, SALDO, CUOTA, F_P_PAGO, F_U_PAGO, PLAZO, ESTADO, "
           "CODEUDOR, NOMBRE) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
           {&RADICADO, &CODIGO, &MONTO, &SALDO, &CUOTA, &F_P_PAGO, &F_U_PAGO, &PLAZO, &ESTADO, &CODEUDOR,
            &NOMBRE});
  });
}

void LocalStore::Eliminar_Creditos() {
  Connection* c = connection();
  if (!c) return;
  // The table is made again at once, empty, as the next operation would have made it.
  c->transaction([](SQLite::Database& db) {
    exec(db, "DROP TABLE IF EXISTS CREDITOS");
    exec(db, kCreateCreditos);
  });
}

void LocalStore::Insertar_Valores_Aportes(const std::string& ESTADO) {
  replaceRow(connection(), "DROP TABLE IF EXISTS APORTES", kCreateAportes, "INSERT INTO APORTES VALUES (?)",
             {&ESTADO});
}

void LocalStore::Insertar_Valores_Puntos(const std::string& ESTADO) {
  replaceRow(connection(), "DROP TABLE IF EXISTS PUNTOS", kCreatePuntos, "INSERT INTO PUNTOS VALUES (?)",
             {&ESTADO});
}

json LocalStore::Ver_Datos_Interno() const {
  return readAll(connection(), "SELECT * FROM INTERNA", true, false);
}

json LocalStore::Ver_Datos_Login() const { return readAll(connection(), "SELECT * FROM LOGIN", true, false); }

json LocalStore::Ver_Datos_Creditos() const {
  return readAll(connection(), "SELECT * FROM CREDITOS", false, true);
}

json LocalStore::Ver_Datos_Aportes() const {
  json rows = readAll(connection(), "SELECT * FROM APORTES", false, false);
  // The table holds one row; the last one read stands.
  return rows.empty() ? json::object() : rows.back();
}

std::optional<std::string> LocalStore::Ver_Datos_Puntos() const {
  Connection* c = connection();
  if (!c) return std::nullopt;
  SQLite::Database& db = c->db();
  std::optional<std::string> out;
  try {
    // PUNTOS exists only once a balance was written: before that the select fails quietly.
    if (db.tableExists("PUNTOS")) {
      SQLite::Statement st(db, "SELECT * FROM PUNTOS");
      while (st.executeStep()) {
        const SQLite::Column c = st.getColumn(0);
        out = c.isNull() ? std::string()
                         : std::string(static_cast<const char*>(c.getBlob()),
                                       static_cast<std::size_t>(c.getBytes()));
      }
    }
  } catch (const std::exception& e) {
    logFailure("SELECT * FROM PUNTOS", e);
  }
  return out;
}

}  // namespace velmora
