#pragma once

// The whole app past its version gate, with a signed-in member's records in the local store, for
// the password, recovery, change-password, terms and personal-data screens. Taps go through the
// real dispatcher; the test answers every request.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/App.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/network.hpp"
#include "tests/app/shell_fixture.hpp"

namespace account2test {

using nlohmann::json;

inline const char* kStored = "STORED-FORM-OF-OLD";

class AccountScreens : public ::testing::Test, public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    toLogin();
    ASSERT_EQ(screen(), "login");
    // Every screen opens after the screen before it went, as the app navigates.
    app->properties->Destroy();
  }

  velmora::FileSqlite& store() { return *app->fileSqlite; }
  bool busy() { return eng->ui().activityIndicator(); }

  void seedMember(const std::string& pass = kStored) {
    store().Insertar_Valores_Interna("4455", "1020304050", "1", "0", "2026-12-20", "4455");
    store().Insertar_Valores_Login("4455", "1020304050", "1", "Ana María", "O'Neil -- Ruiz", pass, "1",
                                   "A-77", "ana@example.com", "F", "3001234567", "Calle 1 # 2-3", "11001");
  }

  // Bodies of the requests to a script, decoded, in order.
  std::vector<std::string> bodies(const std::string& script) {
    std::vector<std::string> out;
    for (const auto& r : h.requestsTo(script)) out.push_back(engine::formDecode(r.body));
    return out;
  }
  std::string lastBody(const std::string& script) {
    auto all = bodies(script);
    return all.empty() ? std::string() : all.back();
  }
  std::size_t countWith(const std::string& script, const std::string& part) {
    std::size_t n = 0;
    for (const auto& b : bodies(script)) n += b.find(part) != std::string::npos;
    return n;
  }

  // Opens the keyboard on the field that shows `shown` and types into it, then closes it.
  void typeInto(const std::string& shown, const std::string& text) {
    ASSERT_TRUE(h.tapText(shown));
    ASSERT_TRUE(h.type(text));
    eng->stage().setKeyboardFocus(nullptr);
    h.settle();
  }
  void accept() {
    ASSERT_TRUE(h.tapImage("aceptar.png"));
    h.waitMs(200);
  }
  bool noPasswordLogged(const std::string& secret) {
    for (const auto& line : h.logLines()) {
      if (line.find(secret) != std::string::npos) return false;
    }
    return true;
  }
};

}  // namespace account2test
