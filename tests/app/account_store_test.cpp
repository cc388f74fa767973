/*
 * Drives LocalStore through its insert and read calls and checks the results through the same
 * store, a second store on the same directory, or a raw sqlite3 connection. StoreTest supplies a
 * temporary directory and a store pointed at it, and the other fixtures build on that. The
 * open-ahead tests use a subclass that blocks the worker on a future, so both orders of open and
 * operation are reached without sleeping. The crash tests fork a child whose SQLite file layer
 * exits at a chosen I/O call; the parent then reads the directory with a fresh store and compares
 * it with the states before and after the write.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "datos/local_store.hpp"
#include "engine/log.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A fresh documents directory per test; the store file appears in it on first use.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "velmora-store-XXXXXX").string();
    // mkdtemp writes the generated name over the X's in this buffer, so the string must be mutable
    // and dir_ can be copied from it only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    store_.setDirectory(dir_);
  }
  // The store is a member and outlives this call, so its files may be unlinked while its
  // connection is still open, which POSIX allows.
  void TearDown() override { fs::remove_all(dir_); }

  // Fixes all but three of the thirteen values, so a test names just what it checks.
  void writeLogin(const std::string& codigo, const std::string& nombres, const std::string& pass = "x") {
    store_.Insertar_Valores_Login(codigo, "1020", "1", nombres, "Pérez", pass, "1", "A-77", "m@e.co", "M",
                                  "300", "Calle 1", "11001");
  }
  void credit(const std::string& radicado, const std::string& codeudor = "0") {
    store_.Insertar_Valores_Creditos(radicado, "55", "1000000", "250000", "50000", "2027-02-01", "2027-01-01",
                                     "24", "1", codeudor, "Libre inversión");
  }

  std::string dir_;
  LocalStore store_;
};

TEST_F(StoreTest, FirstStartReadsEmpty) {
  // Each read has its own empty form: an array for the row lists, an object for Aportes, no value
  // for Puntos.
  EXPECT_EQ(store_.Ver_Datos_Interno(), json::array());
  EXPECT_EQ(store_.Ver_Datos_Login(), json::array());
  EXPECT_EQ(store_.Ver_Datos_Creditos(), json::array());
  EXPECT_EQ(store_.Ver_Datos_Aportes(), json::object());
  EXPECT_FALSE(store_.Ver_Datos_Puntos().has_value());
  // Nothing has been inserted by now, so reading alone is enough to create the file.
  EXPECT_TRUE(fs::exists(store_.path()));
  EXPECT_EQ(fs::path(store_.path()).filename(), "CooperativaVelmora.db");
}

TEST_F(StoreTest, FilesAreOwnerOnlyAndSharedWithOtherConnections) {
  // A read and a write come first so that the store file, and any log beside it, exist before the
  // modes are checked.
  store_.Ver_Datos_Interno();
  store_.Insertar_Valores_Aportes("true");
  // The store file and the log and index files beside it.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string file = store_.path() + suffix;
    // The side files may be absent and are then skipped. The empty suffix is the store file
    // itself, which is not skipped: if it were absent, the stat below would fail the test.
    if (*suffix && !fs::exists(file)) continue;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
    // The mask drops the file type bits, leaving the permission bits to compare.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
  // The store's connection stays open, but holds no lock between operations: a second connection
  // sees the tables it made.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store_.path().c_str(), &db), SQLITE_OK);
  int n = 0;
  // The result code is not looked at, because a failed query leaves n at 0 and the comparison with
  // 4 then fails.
  sqlite3_exec(
      db,
      "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
      "('INTERNA','LOGIN','CREDITOS','APORTES')",
      [](void* out, int, char** v, char**) {
        *static_cast<int*>(out) = std::atoi(v[0]);
        // A non-zero return would make sqlite3_exec stop with an abort error.
        return 0;
      },
      &n, nullptr);
  // LOGIN and CREDITOS were not touched above, so a count of 4 also shows that tables exist before
  // their first use.
  EXPECT_EQ(n, 4);
  sqlite3_close(db);
}

// A store file already there with a looser mode is narrowed to its owner at the first open.
class StoreModeTest : public StoreTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(StoreModeTest, AnExistingFileIsNarrowedToItsOwner) {
  // Leaves a file of zero bytes, which SQLite accepts as a new, empty database.
  std::ofstream(store_.path()).close();
  // The mode is set with chmod because a mode given at creation would be cut down by the umask.
  ASSERT_EQ(::chmod(store_.path().c_str(), GetParam()), 0);
  writeLogin("7", "Ana");
  struct stat st {};
  ASSERT_EQ(::stat(store_.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(store_.Ver_Datos_Login().size(), 1u);
}

// Each mode grants something beyond 0600: 0640 lets the group read, 0604 lets others read, 0644
// both, and 0666 adds writing.
INSTANTIATE_TEST_SUITE_P(Modes, StoreModeTest, ::testing::Values(0644, 0666, 0640, 0604));

TEST_F(StoreTest, LoginRecordKeepsAffinity) {
  // All values go in as text. The column types decide what comes back: "123" returns as the number
  // 123, while "9876" in a text column stays a string.
  store_.Insertar_Valores_Interna("123", "1020304050", "1", "1", "1990-01-01", "9876");
  json rows = store_.Ver_Datos_Interno();
  ASSERT_EQ(rows.size(), 1u);
  const json& r = rows[0];
  EXPECT_EQ(r.at("CODIGO"), 123);
  EXPECT_EQ(r.at("IDENTIFICACION"), "1020304050");
  EXPECT_EQ(r.at("TIPO_ID"), 1);
  EXPECT_EQ(r.at("RECORDAR_DATOS"), 1);
  EXPECT_EQ(r.at("ULTIMO_INGRESO"), "1990-01-01");
  EXPECT_EQ(r.at("CODIGO_TARVIX"), "9876");
  // The identification is read back under IDENTIFICACION, so the column name ID must not show up
  // as well.
  EXPECT_FALSE(r.contains("ID"));
}

TEST_F(StoreTest, ProfileIsReplacedWholeAndRenamesItsColumns) {
  writeLogin("1", "Ana");
  // The code differs from the first profile's, so an insert that replaced just the row with an
  // equal key would leave two rows here.
  writeLogin("2", "Beatriz", "stored-form");
  json rows = store_.Ver_Datos_Login();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("CODIGO"), 2);
  EXPECT_EQ(rows[0].at("NOMBRES"), "Beatriz");
  EXPECT_EQ(rows[0].at("PASSWORD"), "stored-form");
  EXPECT_EQ(rows[0].at("IDENTIFICACION"), "1020");
  EXPECT_EQ(rows[0].at("SEXO"), "M");
  EXPECT_FALSE(rows[0].contains("PASS"));
  // One field for each value passed to the insert, so none was dropped by the renaming and none
  // was added.
  EXPECT_EQ(rows[0].size(), 13u);
}

TEST_F(StoreTest, CreditsAppendInOrderAndAreRemovedWhole) {
  credit("7001");
  // The same number again, differing in the last-but-one value: duplicates are kept as separate
  // rows, and CODEUDOR 0 then 1 shows the order of insertion.
  credit("7001", "1");
  json rows = store_.Ver_Datos_Creditos();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("RADICADO"), "7001");
  EXPECT_EQ(rows[0].at("CODEUDOR"), 0);
  EXPECT_EQ(rows[1].at("CODEUDOR"), 1);
  EXPECT_EQ(rows[0].at("MONTO"), 1000000);
  EXPECT_EQ(rows[0].at("NOMBRE"), "Libre inversión");
  EXPECT_FALSE(rows[0].contains("ID"));
  EXPECT_EQ(rows[0].size(), 11u);

  store_.Eliminar_Creditos();
  EXPECT_EQ(store_.Ver_Datos_Creditos(), json::array());
  // Removal empties the list but leaves it usable, so the next credit is the single row.
  credit("7002");
  ASSERT_EQ(store_.Ver_Datos_Creditos().size(), 1u);
}

TEST_F(StoreTest, FlagsHoldOneRow) {
  store_.Insertar_Valores_Aportes("false");
  store_.Insertar_Valores_Aportes("true");
  // The extra parentheses keep the preprocessor from splitting the braced list into macro
  // arguments at its comma.
  EXPECT_EQ(store_.Ver_Datos_Aportes(), (json{{"ESTADO", "true"}}));
  store_.Insertar_Valores_Puntos("1500");
  // The second figure is lower than the first, so the result shows that the last write wins and
  // not the largest value.
  store_.Insertar_Valores_Puntos("1200");
  EXPECT_EQ(store_.Ver_Datos_Puntos(), std::optional<std::string>("1200"));
}

// Texts that would change a statement built by pasting, or that a careless reader would mangle.
class StoreTextTest : public StoreTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(StoreTextTest, NamesAreStoredExactly) {
  const std::string name = GetParam();
  writeLogin("5", name);
  // The code stays "5" because that column takes whole numbers; the text under test goes into the
  // text columns.
  store_.Insertar_Valores_Interna("5", name, "1", "0", name, name);
  credit(name);
  json login = store_.Ver_Datos_Login();
  ASSERT_EQ(login.size(), 1u);
  // Taken out as std::string so the comparison is byte for byte, including the value that is not
  // valid UTF-8.
  EXPECT_EQ(login[0].at("NOMBRES").get<std::string>(), name);
  json interna = store_.Ver_Datos_Interno();
  ASSERT_EQ(interna.size(), 1u);
  EXPECT_EQ(interna[0].at("CODIGO_TARVIX").get<std::string>(), name);
  json credits = store_.Ver_Datos_Creditos();
  ASSERT_EQ(credits.size(), 1u);
  EXPECT_EQ(credits[0].at("RADICADO").get<std::string>(), name);
  // Every table is still there and nothing else was touched.
  store_.Insertar_Valores_Aportes("true");
  EXPECT_EQ(store_.Ver_Datos_Aportes().value("ESTADO", ""), "true");
}

// The length 9 in the invalid UTF-8 case covers its eight written bytes and the literal's closing
// zero, so that value also checks that a zero byte is stored and read back. The 5000 letters check
// that long text is not cut.
INSTANTIATE_TEST_SUITE_P(Texts, StoreTextTest,
                         ::testing::Values("O'Brien", "D\"Artagnan", "María José Muñoz",
                                           "x'); DROP TABLE LOGIN; --", "-- comment", "a,b\",\"c",
                                           std::string("\xff\xfe bad \xc3", 9), std::string(5000, 'n')));

TEST_F(StoreTest, AValueTheKeyColumnRefusesLeavesNoHalfRow) {
  writeLogin("1", "Ana");
  // The member code keys the table: a code that is not a whole number cannot be stored, and the
  // profile then reads as absent rather than half written.
  writeLogin("not-a-number", "Eve");
  // Ana's profile is gone too: the refused write does not bring the earlier row back.
  EXPECT_EQ(store_.Ver_Datos_Login(), json::array());
  // A refused write must not block the next valid one.
  writeLogin("3", "Carla");
  ASSERT_EQ(store_.Ver_Datos_Login().size(), 1u);
}

TEST_F(StoreTest, UnusableDirectoryReadsEmptyWithoutCrashing) {
  // Two levels are absent, and the store is expected not to create them. The write that follows
  // has nowhere to go, and the reads give their usual empty forms.
  store_.setDirectory(dir_ + "/missing/deeper");
  writeLogin("1", "Ana");
  EXPECT_EQ(store_.Ver_Datos_Login(), json::array());
  EXPECT_EQ(store_.Ver_Datos_Aportes(), json::object());
  EXPECT_FALSE(store_.Ver_Datos_Puntos().has_value());
}

TEST_F(StoreTest, ACorruptFileIsReadAsEmpty) {
  {
    std::ofstream f(store_.path(), std::ios::binary);
    // These bytes lack the header SQLite looks for, so it refuses the file as not being a
    // database. The enclosing block closes the stream, so the bytes are on file before the store
    // opens it.
    f << std::string(4096, 'Z');
  }
  EXPECT_EQ(store_.Ver_Datos_Interno(), json::array());
  EXPECT_EQ(store_.Ver_Datos_Creditos(), json::array());
}

TEST_F(StoreTest, AFileRemovedMeanwhileIsMadeAgain) {
  writeLogin("1", "Ana");
  // The store may still hold the unlinked file open. If it kept using that connection, the next
  // write would succeed but land in a file no path leads to. Removing a side file that does not
  // exist is not an error.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store_.path() + suffix);
  writeLogin("2", "Beatriz");
  // What was written after the removal is in the file now at the store's place.
  LocalStore other(dir_);
  // The second store has to find its data by path, so it cannot see rows held just by the first
  // store's old connection.
  json rows = other.Ver_Datos_Login();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("NOMBRES"), "Beatriz");
}

TEST_F(StoreTest, AFileWrittenWithARollbackJournalStillReads) {
  // A store file as earlier builds left it: the base tables, a profile, rollback journal.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store_.path().c_str(), &db), SQLITE_OK);
  // Two tables are made here. LOGIN and CREDITOS are left out, so the later calls on them show
  // that the store adds what an existing file lacks while keeping its rows.
  ASSERT_EQ(
      sqlite3_exec(db,
                   "PRAGMA journal_mode=DELETE;"
                   "CREATE TABLE INTERNA ('CODIGO' INTEGER PRIMARY KEY, 'ID' VARCHAR(45), 'TIPO_ID' "
                   "INTEGER,'RECORDAR_DATOS' TINYINT(1),'ULTIMO_INGRESO' DATE,'CODIGO_TARVIX' VARCHAR(45));"
                   "INSERT INTO INTERNA VALUES ('8','1020','1','1','2026-01-02','8');"
                   "CREATE TABLE APORTES ('ESTADO' VARCHAR(45) PRIMARY KEY);"
                   "INSERT INTO APORTES VALUES ('true');",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  json rows = store_.Ver_Datos_Interno();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("CODIGO"), 8);
  EXPECT_EQ(rows[0].at("ULTIMO_INGRESO"), "2026-01-02");
  EXPECT_EQ(store_.Ver_Datos_Aportes(), (json{{"ESTADO", "true"}}));
  EXPECT_EQ(store_.Ver_Datos_Login(), json::array());
  credit("7001");
  EXPECT_EQ(store_.Ver_Datos_Creditos().size(), 1u);
}

// ---- the file opened ahead on a worker ----

// A store whose worker, once started, waits before opening until an operation waits for it, so
// the operation certainly finds the open still at work. Destroyed with the worker still held, it
// lets it go first, as an app quitting mid-open would.
class HeldStore : public LocalStore {
 public:
  explicit HeldStore(std::string directory) : LocalStore(std::move(directory)) {}
  // Both calls must happen in this destructor. Once its body ends, the promise and the future are
  // destroyed, and a worker still waiting on them would be left with dead members. Releasing comes
  // first because a held worker cannot finish.
  ~HeldStore() override {
    letGo();
    finishOpenAhead();
  }
  void letGo() {
    // Setting a promise twice throws, and a second call is normal: the hook may release the worker
    // and the destructor then calls this again.
    if (!released_) {
      released_ = true;
      release_.set_value();
    }
  }
  using LocalStore::finishOpenAhead;
  // Mutable because the hook that sets it is const.
  mutable bool waited = false;

 protected:
  // Runs at the start of the worker's open. Once the promise is set, any later wait on the shared
  // future returns at once.
  void openingAhead() override { held_.wait(); }
  void waitingForOpen() const override {
    // Recorded before the release, so a test can tell that an operation really met an unfinished
    // open. The release here is also what prevents a deadlock, since the operation is waiting for
    // the worker this object holds.
    waited = true;
    const_cast<HeldStore*>(this)->letGo();
  }

 private:
  // Must be declared before held_, whose initializer takes the future from it.
  std::promise<void> release_;
  std::shared_future<void> held_ = release_.get_future().share();
  bool released_ = false;
};

class StoreAheadTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The view is copied into a string, as the logged text need not outlive the call.
    engine::setLogSink([this](std::string_view l) { lines_.emplace_back(l); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it is taken out before the fixture goes away.
    engine::setLogSink(nullptr);
    StoreTest::TearDown();
  }
  std::vector<std::string> lines_;
};

// Whether the worker is still at its open when the first operation comes, or long done.
class StoreAheadOrderTest : public StoreAheadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StoreAheadOrderTest, TheFirstOperationsSeeEachOthersWrites) {
  const bool stillOpening = GetParam();
  {
    HeldStore store(dir_);
    store.openAhead();
    store.openAhead();  // a second call while the first is at work starts nothing more
    if (!stillOpening) {
      // In this order the open is complete before any operation comes.
      store.letGo();
      store.finishOpenAhead();
    }
    EXPECT_EQ(store.Ver_Datos_Interno(), json::array());
    // With true, the read met the held worker and the hook ran. With false, the open was already
    // finished, so the hook must not have been called.
    EXPECT_EQ(store.waited, stillOpening);
    store.Insertar_Valores_Interna("8", "1020", "1", "1", "2027-01-05", "8");
    store.Insertar_Valores_Aportes("true");
    store.Insertar_Valores_Creditos("7001", "55", "1", "1", "1", "a", "b", "24", "1", "0", "N");
    json rows = store.Ver_Datos_Interno();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("CODIGO"), 8);
    EXPECT_EQ(store.Ver_Datos_Aportes(), (json{{"ESTADO", "true"}}));
    EXPECT_EQ(store.Ver_Datos_Creditos().size(), 1u);
    // Opened already: nothing to do.
    store.openAhead();
    EXPECT_EQ(store.Ver_Datos_Creditos().size(), 1u);
  }
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(lines_.empty()) << lines_.front();
  // All of it reached the file.
  LocalStore other(dir_);
  // The first store was destroyed at the end of the block, so these rows come from the file.
  EXPECT_EQ(other.Ver_Datos_Interno().size(), 1u);
  EXPECT_EQ(other.Ver_Datos_Creditos().size(), 1u);
}

// The generated names keep to letters because gtest allows no spaces or punctuation in them.
INSTANTIATE_TEST_SUITE_P(Orders, StoreAheadOrderTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "StillOpening" : "OpenedBefore"; });

TEST_F(StoreAheadTest, AFailedOpenIsLoggedByTheOperationAndTriedAgainAtTheNext) {
  const std::string missing = dir_ + "/not-yet";
  HeldStore store(missing);
  store.openAhead();
  store.letGo();
  store.finishOpenAhead();
  // The worker's failure waits for the operation that would have opened the file.
  EXPECT_TRUE(lines_.empty());
  EXPECT_FALSE(store.Ver_Datos_Puntos().has_value());
  // Exactly one line, which appears with the operation and not with the worker's attempt.
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("local store: opening the store failed"), std::string::npos) << lines_[0];
  // The directory appears: the next operation opens the file itself.
  fs::create_directory(missing);
  store.Insertar_Valores_Puntos("120");
  EXPECT_EQ(store.Ver_Datos_Puntos(), "120");
  // Still one line: the retry succeeded and logged nothing new.
  EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(StoreAheadTest, APlaceChangedDuringTheOpenIsTheOneUsed) {
  const std::string second = dir_ + "/second";
  fs::create_directory(second);
  HeldStore store(dir_);
  store.openAhead();
  // The worker is still held at this point, so the place changes while the open is pending. No
  // call to letGo is made here; that is left to the hook or the destructor.
  store.setDirectory(second);
  store.Insertar_Valores_Aportes("false");
  EXPECT_EQ(LocalStore(second).Ver_Datos_Aportes(), (json{{"ESTADO", "false"}}));
  // An empty object, not "false", shows that the write did not reach the first directory.
  EXPECT_EQ(LocalStore(dir_).Ver_Datos_Aportes(), json::object());
}

TEST_F(StoreAheadTest, QuittingDuringTheOpenLeavesASoundFile) {
  {
    HeldStore store(dir_);
    // The block ends with the worker still held, so the destructor releases it and waits for the
    // open.
    store.openAhead();
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store_.path().c_str(), &db), SQLITE_OK);
  std::string check;
  sqlite3_exec(
      db, "PRAGMA integrity_check",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
      },
      &check, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(check, "ok");
  EXPECT_EQ(store_.Ver_Datos_Interno(), json::array());
  EXPECT_TRUE(lines_.empty());
}

// ---- a crash in the middle of a write ----

// A file layer over the default one that ends the process, as a crash would, just before its
// n-th write, sync, truncation or removal. Installed in a child process only.
namespace crash {

// Differs from 0, so the parent can tell the planned death from a completed run.
constexpr int kCrashed = 86;
sqlite3_vfs* real = nullptr;
// A negative value switches the countdown off.
long countdown = -1;

void step() {
  // The value is compared before it is lowered. Starting at 2, the first two calls pass (2, then
  // 1) and the third finds 0 and exits, so two operations complete and the third does not happen.
  // _exit runs no destructors, so nothing is closed or tidied on the way out.
  if (countdown >= 0 && countdown-- == 0) _exit(kCrashed);
}

// The layer's own view of an open file. SQLite hands around a pointer to base, so base must stay
// the first member for the casts to hold.
struct File {
  sqlite3_file base;
  sqlite3_file* real;
};
sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
const sqlite3_io_methods* m(sqlite3_file* f) { return inner(f)->pMethods; }

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 announces
// the shared-memory and fetch entries as well. Writes, truncations and syncs count as steps; the
// others, such as reads and locks, are passed straight on.
const sqlite3_io_methods kMethods = {
    3,
    [](sqlite3_file* f) { return m(f)->xClose(inner(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return m(f)->xRead(inner(f), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      step();
      return m(f)->xWrite(inner(f), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 size) {
      step();
      return m(f)->xTruncate(inner(f), size);
    },
    [](sqlite3_file* f, int flags) {
      step();
      return m(f)->xSync(inner(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return m(f)->xFileSize(inner(f), size); },
    [](sqlite3_file* f, int l) { return m(f)->xLock(inner(f), l); },
    [](sqlite3_file* f, int l) { return m(f)->xUnlock(inner(f), l); },
    [](sqlite3_file* f, int* out) { return m(f)->xCheckReservedLock(inner(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return m(f)->xFileControl(inner(f), op, arg); },
    [](sqlite3_file* f) { return m(f)->xSectorSize(inner(f)); },
    [](sqlite3_file* f) { return m(f)->xDeviceCharacteristics(inner(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      return m(f)->xShmMap(inner(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return m(f)->xShmLock(inner(f), offset, n, flags); },
    [](sqlite3_file* f) { m(f)->xShmBarrier(inner(f)); },
    [](sqlite3_file* f, int del) { return m(f)->xShmUnmap(inner(f), del); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return m(f)->xFetch(inner(f), o, n, out); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return m(f)->xUnfetch(inner(f), o, p); },
};

// SQLite keeps the registered pointer, so this object must live as long as the process uses it.
sqlite3_vfs vfs;

void install(long crashAt) {
  // Looked up before the new layer is registered; afterwards the default would be the new layer
  // itself and the calls would loop.
  real = sqlite3_vfs_find(nullptr);
  vfs = *real;
  vfs.zName = "crash-at";
  // SQLite allocates this many bytes per file: room for File, followed by whatever the real layer
  // needs.
  vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
  vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    auto* file = reinterpret_cast<File*>(f);
    // Points just past File, into the extra space reserved through szOsFile.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = real->xOpen(real, name, file->real, flags, out);
    // SQLite calls xClose whenever the methods are set, even after a failed open. Copying the real
    // layer's null avoids closing a file that was not opened.
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
  };
  vfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
    step();
    return real->xDelete(real, name, syncDir);
  };
  countdown = crashAt;
  // The 1 makes this the default layer, so later opens that name no layer go through it.
  sqlite3_vfs_register(&vfs, 1);
}

}  // namespace crash

struct CrashCase {
  const char* name;
  std::function<void(LocalStore&)> before;  // the records already stored
  std::function<void(LocalStore&)> write;   // the operation interrupted
  std::function<json(LocalStore&)> read;    // what a later start reads
};

// Without this, gtest would print a failing case as raw bytes.
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class StoreCrashTest : public StoreTest, public ::testing::WithParamInterface<CrashCase> {
 protected:
  // Runs a case without any crash in its own directory, to obtain the records that the interrupted
  // runs are compared with.
  json stateAfter(const std::string& dir, bool write) {
    fs::create_directories(dir);
    LocalStore s(dir);
    GetParam().before(s);
    if (write) GetParam().write(s);
    return GetParam().read(s);
  }
};

// The write is run in a child process that dies before its first, second, ... file operation, up
// to a run that completes; after each death a fresh store reads the old records or the new ones.
TEST_P(StoreCrashTest, ACrashMidWriteLeavesTheOldOrTheNewRecords) {
  const CrashCase& c = GetParam();
  const json before = stateAfter(dir_ + "/old", false);
  const json after = stateAfter(dir_ + "/new", true);
  // If both states were equal, the comparisons below could not tell them apart.
  ASSERT_NE(before, after);
  bool completed = false;
  bool sawOld = false, sawNew = false;
  // If the child makes three counted calls, runs 0 to 2 die and run 3 completes, ending the loop.
  // The bound of 500 stops a write that would not complete.
  for (long at = 0; !completed && at < 500; ++at) {
    const std::string dir = dir_ + "/run" + std::to_string(at);
    fs::create_directories(dir);
    {
      // The block closes this store before the fork, because an SQLite connection must not be
      // carried into a child process.
      LocalStore s(dir);
      c.before(s);
    }
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // Called in the child, so the parent keeps the ordinary file layer for its own reads.
      crash::install(at);
      {
        LocalStore s(dir);
        c.write(s);
      }
      // Leaves without returning into gtest, which would otherwise go on running in the child too.
      // The block above has closed the store by then, so the file calls made on closing are
      // counted as well.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by a signal is a failure, not one of the planned crashes.
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    ASSERT_TRUE(code == 0 || code == crash::kCrashed) << "exit " << code;
    completed = code == 0;
    LocalStore later(dir);
    const json seen = c.read(later);
    // Any mixture, such as one of two credits removed, equals neither state and fails.
    EXPECT_TRUE(seen == before || seen == after) << "crash before I/O call " << at << ": " << seen.dump();
    sawOld = sawOld || seen == before;
    sawNew = sawNew || seen == after;
  }
  // False if the bound was reached before a run completed. The two checks after it make sure that
  // both outcomes really occurred across the runs.
  EXPECT_TRUE(completed);
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

// A free function because the case lambdas have no fixture to call and receive their store as an
// argument.
void profile(LocalStore& s, const std::string& codigo, const std::string& nombres) {
  s.Insertar_Valores_Login(codigo, "1020", "1", nombres, "Pérez", "x", "1", "A-77", "m@e.co", "M", "300",
                           "Calle 1", "11001");
}
void credito(LocalStore& s, const std::string& radicado) {
  s.Insertar_Valores_Creditos(radicado, "55", "1000000", "250000", "50000", "2027-02-01", "2027-01-01", "24",
                              "1", "0", "Libre inversión");
}

// The last case stores nothing beforehand, so its crash points include making the file and its
// tables, and its old state is the empty object.
INSTANTIATE_TEST_SUITE_P(
    Writes, StoreCrashTest,
    ::testing::Values(CrashCase{"ReplaceProfile", [](LocalStore& s) { profile(s, "1", "Ana"); },
                                [](LocalStore& s) { profile(s, "2", "Beatriz"); },
                                [](LocalStore& s) { return s.Ver_Datos_Login(); }},
                      CrashCase{"AppendCredit", [](LocalStore& s) { credito(s, "7001"); },
                                [](LocalStore& s) { credito(s, "7002"); },
                                [](LocalStore& s) { return s.Ver_Datos_Creditos(); }},
                      CrashCase{"RemoveCredits",
                                [](LocalStore& s) {
                                  // Two credits, so that a half-done removal would show up as a
                                  // single remaining row.
                                  credito(s, "7001");
                                  credito(s, "7002");
                                },
                                [](LocalStore& s) { s.Eliminar_Creditos(); },
                                [](LocalStore& s) { return s.Ver_Datos_Creditos(); }},
                      CrashCase{"FirstWriteOfANewFile", [](LocalStore&) {},
                                [](LocalStore& s) { s.Insertar_Valores_Aportes("true"); },
                                [](LocalStore& s) { return s.Ver_Datos_Aportes(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
