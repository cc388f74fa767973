#pragma once

// The member-services screens over the whole app on the virtual clock: a signed-in member in the
// local store, a screen opened as its menu entry or bar button would, and the backend's replies
// written by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Scroll_Bar.hpp"
#include "core/screen_base.hpp"
#include "engine/query.hpp"
#include "marco/Notificaciones.hpp"
#include "services/Notificacion.hpp"
#include "services/convenios.hpp"
#include "services/encuestas.hpp"
#include "services/r_encuestas.hpp"
#include "services/sedes.hpp"
#include "tests/app/home_fixture.hpp"

namespace servicestest {

// One row-list row: every value quoted, joined by commas, in brackets.
inline std::string fila(const std::vector<std::string>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ",\"" : "\"") + values[i] + "\"";
  return out + "]";
}

class ServicesFixture : public hometest::HomeFixture, public ::testing::Test {
 public:
  explicit ServicesFixture(shelltest::DeviceKind kind = {}) : HomeFixture(kind) {
    toLogin();
    seed();
  }

  // Every screen goes and the screen opens, as the menu's entries do.
  void open(velmora::Screen& screen) {
    app->properties->Destroy();
    screen.main();
    h.settle();
  }

  ::testing::AssertionResult consulta(int query, std::string body, int status = 200) {
    return h.respond("consulta.php", std::move(body), status, "Dato0=" + std::to_string(query) + tail(query));
  }
  ::testing::AssertionResult consultaFalla(int query) {
    return h.fail("consulta.php", "connection refused", "Dato0=" + std::to_string(query) + tail(query));
  }
  // Requests of a numbered script's query, in order.
  std::vector<engine::HttpRequest> sent(const std::string& script, int query) const {
    std::vector<engine::HttpRequest> out;
    const std::string key = "&Dato0=" + std::to_string(query);
    for (const auto& r : h.requestsTo(script)) {
      if (r.body == key || r.body.rfind(key + "&", 0) == 0) out.push_back(r);
    }
    return out;
  }
  std::size_t pending(const std::string& script, int query) {
    std::size_t n = 0;
    const std::string key = "&Dato0=" + std::to_string(query);
    for (const auto& r : h.net().pending())
      if (r.url.find(script) != std::string::npos && (r.body == key || r.body.rfind(key + "&", 0) == 0)) ++n;
    return n;
  }
  bool failureBox() { return shows("No fue posible completar la solicitud"); }
  void tapAt(float x, float y) {
    h.tapAt(x, y);
    h.settle();
  }

 private:
  // Queries with arguments are followed by "&"; the others end the body.
  static std::string tail(int query) {
    switch (query) {
      case 7:
      case 10:
      case 11:
      case 14:
        return "&";
      default:
        return "";
    }
  }
};

}  // namespace servicestest
