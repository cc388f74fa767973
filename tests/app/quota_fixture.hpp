/*
 * Puts a signed-in member into the quota wizard before each test and supplies the replies, taps
 * and counts the tests drive it with. SetUp stores the member, opens home and enters through the
 * menu, in that order. The tests then alternate taps with scripted replies, picked by address and
 * by a part of the request body. The helpers that tap or reply also move the clock on by 150 ms,
 * so a test can check the outcome straight away.
 */
#pragma once

// The quota wizard on the harness: a signed-in member entered from home, the scripted network
// answering the quota service by query.

#include <gtest/gtest.h>

#include <string>

#include "base/App.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/query.hpp"
#include "marco/Notificaciones.hpp"
#include "quotas/mis_cupos.hpp"
#include "quotas/mis_cupos_1.hpp"
#include "quotas/mis_cupos_2.hpp"
#include "quotas/mis_cupos_3.hpp"
#include "quotas/mis_cupos_4.hpp"
#include "shell/inicio.hpp"
#include "shell/menu.hpp"
#include "tests/app/member_setup.hpp"
#include "tests/support/harness.hpp"

namespace quotastest {

// Several queries go to this one address, so a reply has to name a part of the body to reach the
// right request.
inline constexpr const char* kIndex = "index.php";

// The amounts go in unquoted: 1250000 becomes a number, while a caller who wants a text passes the
// quotes along. The line is a single record here, not a list.
inline std::string unaLinea(const std::string& nombre, const std::string& monto, const std::string& saldo,
                            const std::string& linea) {
  return R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":1},"infoProducto":{"NombreLinea":")" +
         nombre + R"(","MontoAprobado":)" + monto + R"(,"Saldo":)" + saldo + R"(,"Linea":")" + linea +
         R"("}}})";
}

// Amounts come both as numbers and as texts, and the last line has nothing left to use.
inline const std::string kTresLineas =
    R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":3},"infoProducto":[)"
    R"({"NombreLinea":"Consumo Libre","MontoAprobado":800000,"Saldo":"800000","Linea":"20"},)"
    R"({"NombreLinea":"Consumo Tecnología","MontoAprobado":"1500000","Saldo":"500000","Linea":"21"},)"
    R"({"NombreLinea":"Consumo Vacaciones","MontoAprobado":1000000,"Saldo":"0","Linea":"23"}]}})";
inline const std::string kSinLineas =
    R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":0}}})";

class CuposTest : public ::testing::Test {
 protected:
  static velmoratest::HarnessOptions options() { return velmoratest::basesApart(); }
  void SetUp() override {
    velmoratest::guardarMaria(app());
    app().inicio->main();
    h.waitMs(1000);
    app().menu->EventBoton_mc();
    h.waitMs(200);
    // Clears the busy sign left on by the way in, so that ocupado() reports only what the wizard
    // does.
    h.engine().ui().setActivityIndicator(false);
  }
  velmora::App& app() { return h.app(); }
  bool ocupado() { return h.engine().ui().activityIndicator(); }
  bool muestra(const std::string& text) { return !engine::findByText(h.stage().root(), text, true).empty(); }
  ::testing::AssertionResult tocar(const std::string& text) {
    auto r = h.tapText(text);
    h.waitMs(150);
    return r;
  }
  ::testing::AssertionResult imagen(const std::string& name) {
    auto r = h.tapImage(name);
    h.waitMs(150);
    return r;
  }
  ::testing::AssertionResult cupos(const std::string& body, const std::string& linea, int status = 200) {
    auto r = h.respond(kIndex, body, status, "linea=" + linea);
    h.waitMs(150);
    return r;
  }
  std::size_t busquedas(const std::string& linea) {
    std::size_t n = 0;
    // This is a substring test, so a linea of 2 would also count requests for 21.
    for (const auto& r : h.requestsTo(kIndex))
      if (r.body.find("searchQuota") != std::string::npos &&
          r.body.find("linea=" + linea) != std::string::npos)
        ++n;
    return n;
  }
  // From step 1 to the figures of a Consumo or Bienes y servicios line.
  void hastaCifras(const char* tipo, const std::string& linea, const std::string& reply,
                   const std::string& nombre) {
    // The button's text and the name in the request differ, as in BIENES Y SERVICIOS and
    // Servicios, hence the two parameters.
    ASSERT_TRUE(tocar(tipo));
    ASSERT_TRUE(cupos(reply, linea));
    ASSERT_TRUE(tocar(nombre));
  }

  velmoratest::AppHarness h{options()};
};

}  // namespace quotastest
