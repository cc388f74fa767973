#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "datos/local_store.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A fresh documents directory per test; the store file appears in it on first use.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "velmora-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    store_.setDirectory(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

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
  EXPECT_EQ(store_.Ver_Datos_Interno(), json::array());
  EXPECT_EQ(store_.Ver_Datos_Login(), json::array());
  EXPECT_EQ(store_.Ver_Datos_Creditos(), json::array());
  EXPECT_EQ(store_.Ver_Datos_Aportes(), json::object());
  EXPECT_FALSE(store_.Ver_Datos_Puntos().has_value());
  EXPECT_TRUE(fs::exists(store_.path()));
  EXPECT_EQ(fs::path(store_.path()).filename(), "CooperativaVelmora.db");
}

TEST_F(StoreTest, FileIsOwnerOnlyAndNotHeldOpen) {
  store_.Ver_Datos_Interno();
  struct stat st {};
  ASSERT_EQ(::stat(store_.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The store keeps no connection open: a second connection sees the tables it made.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store_.path().c_str(), &db), SQLITE_OK);
  int n = 0;
  sqlite3_exec(
      db,
      "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
      "('INTERNA','LOGIN','CREDITOS','APORTES')",
      [](void* out, int, char** v, char**) {
        *static_cast<int*>(out) = std::atoi(v[0]);
        return 0;
      },
      &n, nullptr);
  EXPECT_EQ(n, 4);
  sqlite3_close(db);
}

// A store file already there with a looser mode is narrowed to its owner at the first open.
class StoreModeTest : public StoreTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(StoreModeTest, AnExistingFileIsNarrowedToItsOwner) {
  std::ofstream(store_.path()).close();
  ASSERT_EQ(::chmod(store_.path().c_str(), GetParam()), 0);
  writeLogin("7", "Ana");
  struct stat st {};
  ASSERT_EQ(::stat(store_.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(store_.Ver_Datos_Login().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreModeTest, ::testing::Values(0644, 0666, 0640, 0604));

TEST_F(StoreTest, LoginRecordKeepsAffinity) {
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
  EXPECT_FALSE(r.contains("ID"));
}

TEST_F(StoreTest, ProfileIsReplacedWholeAndRenamesItsColumns) {
  writeLogin("1", "Ana");
  writeLogin("2", "Beatriz", "stored-form");
  json rows = store_.Ver_Datos_Login();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("CODIGO"), 2);
  EXPECT_EQ(rows[0].at("NOMBRES"), "Beatriz");
  EXPECT_EQ(rows[0].at("PASSWORD"), "stored-form");
  EXPECT_EQ(rows[0].at("IDENTIFICACION"), "1020");
  EXPECT_EQ(rows[0].at("SEXO"), "M");
  EXPECT_FALSE(rows[0].contains("PASS"));
  EXPECT_EQ(rows[0].size(), 13u);
}

TEST_F(StoreTest, CreditsAppendInOrderAndAreRemovedWhole) {
  credit("7001");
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
  credit("7002");
  ASSERT_EQ(store_.Ver_Datos_Creditos().size(), 1u);
}

TEST_F(StoreTest, FlagsHoldOneRow) {
  store_.Insertar_Valores_Aportes("false");
  store_.Insertar_Valores_Aportes("true");
  EXPECT_EQ(store_.Ver_Datos_Aportes(), (json{{"ESTADO", "true"}}));
  store_.Insertar_Valores_Puntos("1500");
  store_.Insertar_Valores_Puntos("1200");
  EXPECT_EQ(store_.Ver_Datos_Puntos(), std::optional<std::string>("1200"));
}

// Texts that would change a statement built by pasting, or that a careless reader would mangle.
class StoreTextTest : public StoreTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(StoreTextTest, NamesAreStoredExactly) {
  const std::string name = GetParam();
  writeLogin("5", name);
  store_.Insertar_Valores_Interna("5", name, "1", "0", name, name);
  credit(name);
  json login = store_.Ver_Datos_Login();
  ASSERT_EQ(login.size(), 1u);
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

INSTANTIATE_TEST_SUITE_P(Texts, StoreTextTest,
                         ::testing::Values("O'Brien", "D\"Artagnan", "María José Muñoz",
                                           "x'); DROP TABLE LOGIN; --", "-- comment", "a,b\",\"c",
                                           std::string("\xff\xfe bad \xc3", 9), std::string(5000, 'n')));

TEST_F(StoreTest, AValueTheKeyColumnRefusesLeavesNoHalfRow) {
  writeLogin("1", "Ana");
  // The member code keys the table: a code that is not a whole number cannot be stored, and the
  // profile then reads as absent rather than half written.
  writeLogin("not-a-number", "Eve");
  EXPECT_EQ(store_.Ver_Datos_Login(), json::array());
  writeLogin("3", "Carla");
  ASSERT_EQ(store_.Ver_Datos_Login().size(), 1u);
}

TEST_F(StoreTest, UnusableDirectoryReadsEmptyWithoutCrashing) {
  store_.setDirectory(dir_ + "/missing/deeper");
  writeLogin("1", "Ana");
  EXPECT_EQ(store_.Ver_Datos_Login(), json::array());
  EXPECT_EQ(store_.Ver_Datos_Aportes(), json::object());
  EXPECT_FALSE(store_.Ver_Datos_Puntos().has_value());
}

TEST_F(StoreTest, ACorruptFileIsReadAsEmpty) {
  {
    std::ofstream f(store_.path(), std::ios::binary);
    f << std::string(4096, 'Z');
  }
  EXPECT_EQ(store_.Ver_Datos_Interno(), json::array());
  EXPECT_EQ(store_.Ver_Datos_Creditos(), json::array());
}

}  // namespace
}  // namespace velmora
