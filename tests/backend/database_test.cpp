// The database's two ways in: writes one at a time on the writing connection, reads on read-only
// connections beside it. A read sees what was committed before it, cannot write, and waits for a
// free connection rather than failing when more threads read than there are connections.
#include "backend/database.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace velmora::backend {
namespace {

class DatabaseAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("velmora-db-test-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    db_ = std::make_unique<Database>(dir_ / "backend.db", VELMORA_BACKEND_SEED_DIR, hasher_, false);
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::string city_name(const std::string& codigo) {
    return db_->read([&](SQLite::Database& db) {
      SQLite::Statement q(db, "SELECT nombre FROM ciudades WHERE codigo = ?");
      q.bind(1, codigo);
      return q.executeStep() ? q.getColumn(0).getString() : std::string();
    });
  }

  PasswordHasher hasher_{"test-secret"};
  std::filesystem::path dir_;
  std::unique_ptr<Database> db_;
};

TEST_F(DatabaseAccess, AReadSeesTheWriteCommittedBeforeIt) {
  EXPECT_EQ(city_name("99999"), "");
  db_->with([](SQLite::Database& db) {
    return db.exec("INSERT INTO ciudades (codigo, nombre, departamento) VALUES ('99999', 'Nueva', 'X')");
  });
  EXPECT_EQ(city_name("99999"), "Nueva");
}

TEST_F(DatabaseAccess, AReadCannotWrite) {
  EXPECT_THROW(db_->read([](SQLite::Database& db) {
    return db.exec("INSERT INTO ciudades (codigo, nombre, departamento) VALUES ('99998', 'No', 'X')");
  }),
               SQLite::Exception);
  EXPECT_EQ(city_name("99998"), "");
  // The connection went back: reads go on.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(city_name("99998"), "");
}

TEST_F(DatabaseAccess, ManyMoreReadersThanConnectionsAllGetTheirRows) {
  const std::string expected = db_->with([](SQLite::Database& db) {
    SQLite::Statement q(db, "SELECT nombre FROM ciudades ORDER BY codigo LIMIT 1");
    return q.executeStep() ? q.getColumn(0).getString() : std::string();
  });
  ASSERT_FALSE(expected.empty());
  std::atomic<int> right = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 96; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        const std::string got = db_->read([](SQLite::Database& db) {
          SQLite::Statement q(db, "SELECT nombre FROM ciudades ORDER BY codigo LIMIT 1");
          return q.executeStep() ? q.getColumn(0).getString() : std::string();
        });
        right += got == expected;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(right, 96 * 20);
}

}  // namespace
}  // namespace velmora::backend
