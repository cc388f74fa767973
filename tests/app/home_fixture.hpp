#pragma once

// The whole app past the version gate, with a signed-in member written into the local store, so a
// test can open the home screen (and the menu over it) and answer the photo, advert and image
// requests itself.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/App.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/network.hpp"
#include "engine/query.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"
#include "shell/inicio.hpp"
#include "shell/menu.hpp"
#include "tests/app/shell_fixture.hpp"

namespace hometest {

struct Member {
  std::string sexo = "F";
  std::string ultimoIngreso = "2026-12-20";
  std::string tipo = "1";
  std::string documento = "1020304050";
};

// Bytes of a resource image, to serve as a download.
inline std::string resourceBytes(const std::string& file) {
  std::ifstream in(std::string(VELMORA_RESOURCE_DIR) + "/" + file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline const std::string kAdvert = R"(["7","promo.png","Promo"])";

class HomeFixture : public shelltest::ShellFixture {
 public:
  explicit HomeFixture(shelltest::DeviceKind kind = {}) : ShellFixture(kind) {}

  void seed(const Member& m = {}, const std::string& codigo = "4455") {
    auto& s = *app->fileSqlite;
    s.Insertar_Valores_Interna(codigo, m.documento, m.tipo, "0", m.ultimoIngreso, "T-1");
    s.Insertar_Valores_Login(codigo, m.documento, m.tipo, "Ana María", "Ruiz Gómez", "x", "1", "A-77", "",
                             m.sexo, "300", "Calle 1", "11001");
  }

  void credit(const std::string& codeudor) {
    app->fileSqlite->Insertar_Valores_Creditos("9" + codeudor, "4455", "1", "1", "1", "", "", "12", "1",
                                               codeudor, "Libre");
  }

  // The sign-in's last step: every screen goes and the home screen opens.
  void openHome() {
    app->properties->Destroy();
    app->inicio->main();
    h.settle();
  }

  ::testing::AssertionResult photo(const std::string& bytes, int status = 200) {
    return h.respond("Fotos/4455.jpg", bytes, status);
  }
  ::testing::AssertionResult advert(const std::string& reply) {
    return h.respond("consulta.php", reply, 200, "Dato0=15");
  }
  ::testing::AssertionResult advertImage(const std::string& bytes, int status = 200) {
    return h.respond("Publicidad/", bytes, status);
  }

  // Home with the default picture and no advert, ready (bottom bar back too).
  void readyHome() {
    openHome();
    ASSERT_TRUE(photo("Not Found", 404));
    ASSERT_TRUE(advert(""));
    h.waitMs(200);
  }

  bool busy() { return eng->ui().activityIndicator(); }
  bool homeButtonLive() { return app->inicio->botonActivo(); }
  bool menuButtonLive() {
    auto b = app->navegacion_var->botonMenu();
    return b && b->hasListener("EventBoton_men");
  }
  std::vector<engine::HttpRequest> eventRecords() {
    std::vector<engine::HttpRequest> out;
    for (const auto& r : h.requestsTo("insert_delete.php")) {
      if (engine::formDecode(r.body).find("Dato0=9") != std::string::npos) out.push_back(r);
    }
    return out;
  }
  // Taps the menu button of the bar on display through the dispatcher.
  bool toggleMenu() { return static_cast<bool>(h.tapImage("menu.png")); }
};

}  // namespace hometest
