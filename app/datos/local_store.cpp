#include "datos/local_store.hpp"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <initializer_list>
#include <memory>
#include <utility>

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

using Db = std::unique_ptr<SQLite::Database>;

void logFailure(const char* what, const std::exception& e) {
  // SQLite's messages name tables and constraints, never the values bound.
  engine::log(std::string("local store: ") + what + " failed: " + e.what());
}

// The file is made by us, before SQLite sees it, so that it is readable and writable by its owner
// only from the first byte on (SQLite gives its journal files the database file's mode). A file
// left from before with a looser mode (copied in, made by an older build) is narrowed too.
void createPrivateFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0) {
    engine::log("local store: the store file's permissions could not be narrowed to its owner");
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

// Abrir_DB: open (creating the file when missing) and make sure the four base tables exist.
Db Abrir_DB(const std::string& path) {
  try {
    createPrivateFile(path);
    auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Nothing in this app edits the schema by hand; defensive mode refuses what could corrupt it.
    if (sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK) {
      engine::log("local store: defensive mode could not be turned on");
    }
    // One operation is one transaction: its statements reach the disk together, and an app killed
    // halfway through a replacement leaves the previous row rather than a dropped table. A failing
    // statement still undoes only itself, so the others keep their effect as before.
    exec(*db, "BEGIN");
    exec(*db, kCreateInterna);
    exec(*db, kCreateLogin);
    exec(*db, kCreateCreditos);
    exec(*db, kCreateAportes);
    return db;
  } catch (const std::exception& e) {
    logFailure("opening the store", e);
    return nullptr;
  }
}

// Cerrar_DB: commit what the operation did and close; a commit that fails rolls back on close.
void Cerrar_DB(Db& db) {
  if (!db) return;
  if (!db->getHandle() || sqlite3_get_autocommit(db->getHandle()) == 0) exec(*db, "COMMIT");
  db.reset();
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

// Every record of one query, on a connection of its own; an empty list when the store cannot be
// opened.
json readAll(const std::string& path, const char* sql, bool renameIds, bool skipId) {
  Db db = Abrir_DB(path);
  if (!db) return json::array();
  json rows = selectAll(*db, sql, renameIds, skipId);
  Cerrar_DB(db);
  return rows;
}

// A single-row table is replaced whole: dropped, created again and given its one row.
void replaceRow(const std::string& path, const char* drop, const char* create, const char* insertSql,
                std::initializer_list<const std::string*> values) {
  Db db = Abrir_DB(path);
  if (!db) return;
  exec(*db, drop);
  exec(*db, create);
  insert(*db, insertSql, values);
  Cerrar_DB(db);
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
  replaceRow(path(), "DROP TABLE IF EXISTS INTERNA", kCreateInterna,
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
  replaceRow(path(), "DROP TABLE IF EXISTS LOGIN", kCreateLogin,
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
  Db db = Abrir_DB(path());
  if (!db) return;
  exec(*db, kCreateCreditos);
  insert(*db,
         "INSERT INTO CREDITOS (RADICADO, CODIGO, MONTO, SALDO, CUOTA, F_P_PAGO, F_U_PAGO, PLAZO, ESTADO, "
         "CODEUDOR, NOMBRE) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
         {&RADICADO, &CODIGO, &MONTO, &SALDO, &CUOTA, &F_P_PAGO, &F_U_PAGO, &PLAZO, &ESTADO, &CODEUDOR,
          &NOMBRE});
  Cerrar_DB(db);
}

void LocalStore::Eliminar_Creditos() {
  Db db = Abrir_DB(path());
  if (!db) return;
  exec(*db, "DROP TABLE IF EXISTS CREDITOS");
  Cerrar_DB(db);
}

void LocalStore::Insertar_Valores_Aportes(const std::string& ESTADO) {
  replaceRow(path(), "DROP TABLE IF EXISTS APORTES", kCreateAportes, "INSERT INTO APORTES VALUES (?)",
             {&ESTADO});
}

void LocalStore::Insertar_Valores_Puntos(const std::string& ESTADO) {
  replaceRow(path(), "DROP TABLE IF EXISTS PUNTOS", kCreatePuntos, "INSERT INTO PUNTOS VALUES (?)",
             {&ESTADO});
}

json LocalStore::Ver_Datos_Interno() const { return readAll(path(), "SELECT * FROM INTERNA", true, false); }

json LocalStore::Ver_Datos_Login() const { return readAll(path(), "SELECT * FROM LOGIN", true, false); }

json LocalStore::Ver_Datos_Creditos() const { return readAll(path(), "SELECT * FROM CREDITOS", false, true); }

json LocalStore::Ver_Datos_Aportes() const {
  json rows = readAll(path(), "SELECT * FROM APORTES", false, false);
  // The table holds one row; the last one read stands.
  return rows.empty() ? json::object() : rows.back();
}

std::optional<std::string> LocalStore::Ver_Datos_Puntos() const {
  Db db = Abrir_DB(path());
  if (!db) return std::nullopt;
  std::optional<std::string> out;
  try {
    // PUNTOS exists only once a balance was written: before that the select fails quietly.
    if (db->tableExists("PUNTOS")) {
      SQLite::Statement st(*db, "SELECT * FROM PUNTOS");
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
  Cerrar_DB(db);
  return out;
}

}  // namespace velmora
