/*
 * Drives the points screens the way a member does: a test opens a screen, answers or fails the
 * pending requests by hand, taps what is drawn and looks at the texts, the dialogs and the
 * activity indicator. SetUp signs the member in and clears the indicator before each test, and the
 * helpers share the one harness h. The test chooses the order in which replies arrive, and waits
 * let notices fade in and out between one step and the next.
 */
#pragma once

// The points screens on the harness: a signed-in member with the three bases set apart, the
// scripted network answering the points service and the catalogue queries by operation.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Pantallas/Catalogo.hpp"
#include "Pantallas/MisPuntosEstadoDeCuenta.hpp"
#include "Pantallas/MovimientosDetalle.hpp"
#include "Pantallas/consultaMisPuntos.hpp"
#include "Pantallas/inscripcion.hpp"
#include "Pantallas/respuesta_puntos.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "base/App.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/query.hpp"
#include "tests/app/member_setup.hpp"
#include "tests/support/harness.hpp"

namespace pointstest {

inline constexpr const char* kPuntos = "WSMisPuntos.php";
inline constexpr const char* kConsulta = "consulta.php";
// The 3 in front is the digit of an active enrolment and the date is month first. All the figures
// differ, so a test can tell which one a screen took.
inline constexpr const char* kResumen =
    "3Saldo Total Puntos: 1200,Desembolso de Crédito Educativo y Consumo: 300,Habito de Pago Mensual en "
    "Créditos: 200,Próximos Puntos a Vencer: 150,Fecha Vencimiento: 07/15/2022,Total Puntos Utilizados: "
    "80,Total Puntos Vencidos: 40";

// Reads in binary mode so that picture bytes come through unchanged; a file that cannot be opened
// gives an empty string.
inline std::string leerArchivo(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class PuntosTest : public ::testing::Test {
 protected:
  static velmoratest::HarnessOptions options() { return velmoratest::basesApart(); }
  void SetUp() override {
    velmoratest::guardarMaria(app());
    h.waitMs(1000);
    // Whatever start-up did with the indicator, tests begin with it off, so ocupado() speaks for
    // the screen under test.
    h.engine().ui().setActivityIndicator(false);
  }
  void perfil(const std::string& tipoUsuario) { velmoratest::perfilMaria(app(), tipoUsuario); }
  velmora::App& app() { return h.app(); }
  bool ocupado() { return h.engine().ui().activityIndicator(); }
  std::size_t dialogos() { return app().icono->dialogos().size(); }
  // Answers the pending points request of that operation.
  ::testing::AssertionResult operacion(const std::string& op, const std::string& body, int status = 200) {
    return h.respond(kPuntos, body, status, "operacion=" + op);
  }
  ::testing::AssertionResult consulta(int dato0, const std::string& body, int status = 200) {
    return h.respond(kConsulta, body, status, "Dato0=" + std::to_string(dato0));
  }
  // Matches parts of the address and of the body, and an empty bodyPart matches every body. This
  // counter sees requests still unanswered; enviadas also counts those already answered.
  std::size_t pendientes(const std::string& urlPart, const std::string& bodyPart = {}) {
    std::size_t n = 0;
    for (const auto& r : h.net().pending())
      if (r.url.find(urlPart) != std::string::npos && r.body.find(bodyPart) != std::string::npos) ++n;
    return n;
  }
  std::size_t enviadas(const std::string& urlPart, const std::string& bodyPart = {}) {
    std::size_t n = 0;
    for (const auto& r : h.requests())
      if (r.url.find(urlPart) != std::string::npos && r.body.find(bodyPart) != std::string::npos) ++n;
    return n;
  }
  // Picture downloads of the catalogue still unanswered, oldest first.
  std::vector<engine::HttpRequest> descargas() {
    std::vector<engine::HttpRequest> out;
    for (const auto& r : h.net().pending())
      if (r.downloadPath.find(velmora::Catalogo::kCarpetaImagenes) != std::string::npos) out.push_back(r);
    return out;
  }
  // Taps the object showing `text` (the last drawn when several do).
  ::testing::AssertionResult tocar(const std::string& text) {
    auto found = engine::findByText(h.stage().root(), text, true);
    if (found.empty()) return ::testing::AssertionFailure() << "no \"" << text << "\" on display";
    const auto c = engine::centreOf(*found.back());
    h.tapAt(c.x, c.y);
    h.settle();
    return ::testing::AssertionSuccess();
  }
  // The "Aceptar" of the notice on top, once it has faded in; then its fade-out.
  void aceptar() {
    h.waitMs(250);
    const auto& p = *app().propiedades;
    // The button is hit by position, 4 font sizes below the centre: 80 below with a fontsize of
    // 20. No notice is looked for, so a test that needs one has to check for it with muestra or
    // dialogos.
    h.tapAt(static_cast<float>(p.centerX()), static_cast<float>(p.centerY() + 4 * app().fontsize));
    h.waitMs(250);
  }
  bool muestra(const std::string& text) { return !engine::findByText(h.stage().root(), text, true).empty(); }
  std::string png() {
    return leerArchivo(std::string(VELMORA_SOURCE_DIR) + "/resources/Vista/Imagenes/volver.png");
  }

  velmoratest::AppHarness h{options()};
};

}  // namespace pointstest
