// The quota wizard at the default phone profile: building each step (its reply delivered on the
// scripted network, the network itself aside), every frame of the Educativo form's scrolling and of
// its picker's list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "base/App.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/query.hpp"
#include "engine/render.hpp"
#include "engine/scenario.hpp"
#include "engine/widgets.hpp"
#include "frame_loop.hpp"
#include "quotas/mis_cupos.hpp"
#include "quotas/mis_cupos_1.hpp"
#include "quotas/mis_cupos_2.hpp"
#include "quotas/mis_cupos_3.hpp"
#include "quotas/mis_cupos_4.hpp"

namespace {

using benchkit::Clock;
using benchkit::msSince;

// Three products, matching NumProductos. MontoAprobado comes both as a number and as a quoted
// string, and one Saldo is zero, so the lines step is built from mixed input. "Consumo Tecnología"
// must stay in the list, because the step benchmark taps it by name.
const char* kLineas =
    R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":3},"infoProducto":[)"
    R"({"NombreLinea":"Consumo Libre","MontoAprobado":800000,"Saldo":"800000","Linea":"20"},)"
    R"({"NombreLinea":"Consumo Tecnología","MontoAprobado":"1500000","Saldo":"500000","Linea":"21"},)"
    R"({"NombreLinea":"Consumo Vacaciones","MontoAprobado":1000000,"Saldo":"0","Linea":"23"}]}})";
// With one product, infoProducto is a bare object, not an array as in kLineas.
const char* kEdu =
    R"({"resultQuota":{"saldoLinea":{"MensajeError":"SUCCESS","NumProductos":1},"infoProducto":)"
    R"({"NombreLinea":"R","MontoAprobado":2000000,"Saldo":1250000,"Linea":"11"}}})";
// Universities and academic periods arrive in one reply; cntPeriodos is a string and agrees with
// the seven entries of the period list.
const char* kUnis =
    R"({"universidades":{"Universidades":{"infoUniversidad":[{"Id":"1","NombreUniversidad":"Universidad de Antioquia"},)"
    R"({"Id":"2","NombreUniversidad":"Universidad Nacional"},{"Id":"3","NombreUniversidad":"EAFIT"}]}},)"
    R"("periodos_acad":{"listaPeriodosResult":{"cntPeriodos":"7","periodo":{"string":["P1","P2","P3","P4","P5","P6","P7"]}}}})";

struct Phone : benchkit::Phone {
  // The driver takes the base's eng, which is already built when members are initialised. Both
  // rows carry the same 4711 and 1020304050.
  Phone() : benchkit::Phone(benchkit::phoneConfig("velmora_quota_bench")), driver(eng, {}) {
    app.fileSqlite->Insertar_Valores_Interna("4711", "1020304050", "1", "0", "2026-12-01", "T-88");
    app.fileSqlite->Insertar_Valores_Login("4711", "1020304050", "1", "María", "Restrepo", "x", "1", "000871",
                                           "m@correo.co", "F", "310", "Calle 1", "05001");
  }
  // Steps the engine once after handing over the reply, so a caller that times this call also
  // times that step's work.
  void responder(const char* url, const char* body) {
    eng.scripted()->respond(url, body);
    eng.step();
  }
  // The tap's result is dropped, so the text must match a label on the screen showing at that
  // moment.
  void tocar(const std::string& text) {
    (void)driver.tapText(text);
    eng.step();
  }
  // To the Educativo form, the universities' reply delivered.
  void formaEducativa() {
    // Clears whatever screen is up, then walks the wizard in its own order: each tap or reply
    // brings up what the next one needs, so the calls cannot be swapped.
    app.properties->Destroy();
    app.mis_cupos->main();
    tocar("EDUCATIVO");
    tocar("Rotativo");
    responder("index.php", kEdu);
    driver.waitMs(200);
    (void)driver.tapImage("ultilizar_cupo.png");
    eng.step();
    responder("listarPeriodosYUniv.php", kUnis);
    driver.waitMs(200);
  }
  engine::scenario::Driver driver;
};

// Each step built again and again; arg 0 type choice, 1 lines (reply included), 2 figures,
// 3 Educativo form (reply included), 4 Educativo summary.
void BM_QuotaStepBuild(benchmark::State& state) {
  Phone phone;
  auto& a = phone.app;
  const int paso = static_cast<int>(state.range(0));
  // The loop calls each step's main directly, without the taps that lead to it, so the choices are
  // made here first: the Educativo path for 3 and 4, the CONSUMO path for 0 to 2.
  if (paso >= 3) {
    phone.formaEducativa();
  } else {
    a.mis_cupos->main();
    phone.tocar("CONSUMO");
    phone.responder("index.php", kLineas);
    phone.tocar("Consumo Tecnología");
  }
  double worst = 0;
  long n = 0;
  for (auto _ : state) {
    // Tearing down the previous build stays outside both the benchmark's time and the worst
    // figure, whose clock starts after timing resumes.
    state.PauseTiming();
    a.properties->Destroy();
    phone.eng.scripted()->pending();
    state.ResumeTiming();
    const auto t = Clock::now();
    switch (paso) {
      case 0:
        a.mis_cupos->main();
        break;
      case 1:
        a.mis_cupos_1->main();
        phone.responder("index.php", kLineas);
        break;
      case 2:
        a.mis_cupos_2->main();
        break;
      case 3:
        a.mis_cupos_3->main();
        phone.responder("listarPeriodosYUniv.php", kUnis);
        break;
      default:
        a.mis_cupos_4->main();
        break;
    }
    // The first build is left out of the worst figure, which therefore covers 39 of the 40
    // iterations; the benchmark's own mean still includes it.
    if (n++ > 0) worst = std::max(worst, msSince(t));
  }
  state.counters["worst_build_ms"] = worst;
}
// DenseRange includes both ends, giving five runs, each with a Phone of its own.
BENCHMARK(BM_QuotaStepBuild)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_QuotaFormScrollFrame(benchmark::State& state) {
  Phone phone;
  phone.formaEducativa();
  engine::ScrollView* sv = nullptr;
  // A missing kit and a kit with no scroll view both leave sv null, and the run is skipped with an
  // error.
  if (auto& kit = phone.app.mis_cupos_3->pantallaKit()) sv = benchkit::findScrollView(*kit);
  if (!sv) {
    state.SkipWithError("no form");
    return;
  }
  // One frame is drawn before the loop, so the first drawing of the form is not measured.
  phone.renderer.renderFrame();
  benchkit::scrollFrames(state, *sv, -20, true, [&] { phone.frame(); });
}
BENCHMARK(BM_QuotaFormScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

// The university picker's list opened and closed over and over: every frame of its fade.
// The first opening finds the picker's fonts made ready by the app's start-up, whose cost shows as
// startup_ms.
void BM_QuotaPickerFrame(benchmark::State& state) {
  Phone phone;
  state.counters["startup_ms"] = benchkit::startUp(phone.app);
  phone.formaEducativa();
  phone.renderer.renderFrame();
  benchkit::WorstFrames worst;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A cycle lasts 12 frames: the tap before frame 0 opens the list, the one before frame 6
    // closes it, and the frames between show the fade. The 240 iterations make 20 cycles. The box
    // is looked up again on each opening, and the last match is the one tapped.
    if (i % 12 == 0) {
      auto cajas = engine::findByText(phone.eng.stage().root(), "Selecciona tu universidad", true);
      if (!cajas.empty()) {
        const auto c = engine::centreOf(*cajas.back());
        (void)phone.driver.tapAt(c.x, c.y);
      }
    } else if (i % 12 == 6) {
      (void)phone.driver.tapAt(20, 300);  // the veil closes the list
    }
    ++i;
    state.ResumeTiming();
    // Only the frame is timed; the lookup and the taps run while the timer is paused.
    worst.time([&] { phone.frame(); });
  }
  worst.report(state);
}
BENCHMARK(BM_QuotaPickerFrame)->Unit(benchmark::kMillisecond)->Iterations(240);

// The frame a kit picker of `n` options opens in (its box tapped, the rows in view built, the
// frame drawn), the list closed again between openings (not timed): the kit's own picker, as the
// quota and personal-data forms show it.
void BM_KitPickerOpeningFrame(benchmark::State& state) {
  benchkit::Phone phone;
  auto& eng = phone.eng;
  auto& app = phone.app;
  auto opciones = nlohmann::json::array({{{"nombre", "Selecciona tu ciudad"}, {"id", 0}}});
  for (int i = 1; i <= state.range(0); ++i)
    opciones.push_back({{"nombre", "Ciudad " + std::to_string(1000 + i)}, {"id", i}});
  auto picker = app.componente->select(opciones, 300, velmora::Valor::seleccionCombo, nullptr, std::nullopt,
                                       nullptr, "");
  phone.renderer.renderFrame();
  double worstMs = 0;
  long n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto c = engine::centreOf(*picker->child(0));
    eng.stage().tap(c.x, c.y);
    phone.frame();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000.0);
    if (!app.componente->listaAbierta()) state.SkipWithError("the list did not open");
    // The first opening draws every text for the first time.
    if (n++ > 0) worstMs = std::max(worstMs, ms);
    // A tap on the veil below the list closes it.
    eng.advanceFrames(20);
    eng.stage().tap(static_cast<float>(app.propiedades->centerX()),
                    static_cast<float>(app.propiedades->bottom() - 30));
    eng.advanceFrames(20);
    phone.renderer.renderFrame();
  }
  state.counters["worst_warm_frame_ms"] = worstMs;
}
BENCHMARK(BM_KitPickerOpeningFrame)
    ->Arg(10)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

}  // namespace
