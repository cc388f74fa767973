// The payment forms' figures: building each form with its replies at hand (under 5 ms), and every
// frame of the product picker opening and of the lift over the keyboard, drawn headless at the
// default phone profile (under 4 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "base/App.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/render.hpp"
#include "engine/scenario.hpp"
#include "frame_loop.hpp"
#include "marco/comboBox.hpp"
#include "products/pago_aportes.hpp"
#include "products/pago_creditos.hpp"

namespace {

std::string wrapped(const std::string& element) {
  return "<string>&lt;KAVRO&gt;&lt;" + element + "/&gt;&lt;/KAVRO&gt;</string>";
}

// The app with a signed-in member whose payment scripts answer at once: three payable products each.
struct PaymentWorld {
  PaymentWorld() {
    engine::setLogSink([](std::string_view) {});
    eng = std::make_unique<engine::Engine>(benchkit::phoneConfig());
    eng->scripted()->autoRespond("", [](const engine::HttpRequest& r) {
      engine::NetworkEvent ev;
      ev.status = 200;
      const auto has = [&](const char* part) { return r.url.find(part) != std::string::npos; };
      const auto body = [&](const char* part) { return r.body.find(part) != std::string::npos; };
      if (has("conversor.php")) {
        if (body("APORTES")) {
          ev.response =
              R"({"infoAsociado":{"NumAportes":"3"},"infoAporte":[{"Id":"1","Aporte":"300871","Descripcion":"APO01 APORTES SOCIALES"},{"Id":"2","Aporte":"310871","Descripcion":"APO02 AHORRO PERMANENTE"},{"Id":"3","Aporte":"320871","Descripcion":"APO03 AHORRO PROGRAMADO"}]})";
        } else if (body("CREDITOS")) {
          ev.response =
              R"({"infoEstudiante":{"NumRadicados":"3"},"infoRadicado":[{"Id":"1","Radicado":"2023010456","NombreLinea":"CREDITO LIBRE INVERSION","Destino":"1","Plazo":"36"},{"Id":"2","Radicado":"2024030912","NombreLinea":"EDUCATIVO","Destino":"1","Plazo":"36"},{"Id":"3","Radicado":"2025070233","NombreLinea":"CREDITO VEHICULO","Destino":"1","Plazo":"60"}]})";
        } else {
          ev.response =
              R"({"aporteCuotas":{"Resultado":"120000,00"},"deudaCuotas":{"Resultado":"498300,00"}})";
        }
      } else if (has("ReciboPagoAportes.php")) {
        ev.response = wrapped("APORTES");
      } else if (has("RecibosPago.php")) {
        ev.response = wrapped("CREDITOS");
      } else if (has("Cuota")) {
        ev.response = wrapped("CUOTA");
      } else {
        ev.isError = true;
      }
      return std::optional<engine::NetworkEvent>(ev);
    });
    app = std::make_unique<velmora::App>(*eng);
    app->fontsize = eng->metrics().safeAreaWidth() / 10.0;
    benchkit::signInMember(*app);
    renderer = std::make_unique<engine::Renderer>(*eng, engine::Renderer::Mode::Headless);
    engine::scenario::Driver::Options o;
    o.renderer = renderer.get();
    driver = std::make_unique<engine::scenario::Driver>(*eng, o);
  }
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<velmora::App> app;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::scenario::Driver> driver;
};

PaymentWorld& world() {
  static PaymentWorld w;
  return w;
}

// main with the replies at hand: the form, its list and its three instalments.
template <class Form>
void buildForm(benchmark::State& state, Form& (*form)(PaymentWorld&)) {
  PaymentWorld& w = world();
  for (auto _ : state) {
    form(w).main();
    for (int i = 0; i < 10; ++i) w.eng->step();
    benchmark::DoNotOptimize(form(w).productos().data());
    state.PauseTiming();
    if (form(w).productos().size() != 3) state.SkipWithError("the form did not fill");
    w.app->properties->Destroy();
    w.eng->advanceFrames(8);
    state.ResumeTiming();
  }
}

velmora::pago_aportes& aportesForm(PaymentWorld& w) { return *w.app->pago_aportes; }
velmora::pago_creditos& creditosForm(PaymentWorld& w) { return *w.app->pago_creditos; }

void BuildContributionForm(benchmark::State& state) { buildForm(state, &aportesForm); }
BENCHMARK(BuildContributionForm)->Unit(benchmark::kMillisecond);
void BuildCreditForm(benchmark::State& state) { buildForm(state, &creditosForm); }
BENCHMARK(BuildCreditForm)->Unit(benchmark::kMillisecond);

// One iteration: the contribution form's product picker opened (its rows faded in over seven
// frames, each drawn) and closed again; the worst frame is reported.
void PickerOpeningFrames(benchmark::State& state) {
  PaymentWorld& w = world();
  w.app->properties->Destroy();
  w.app->pago_aportes->main();
  w.eng->advanceFrames(12);
  w.renderer->renderFrame();
  double worstMs = 0;
  for (auto _ : state) {
    w.eng->advanceFrames(20);  // the picker is armed again
    w.renderer->renderFrame();
    const auto t0 = std::chrono::steady_clock::now();
    w.app->comboBox->showCombo();
    for (int i = 0; i < 7; ++i) {
      const auto f0 = std::chrono::steady_clock::now();
      w.eng->advanceFrames(1);
      w.renderer->renderFrame();
      worstMs = std::max(
          worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count());
    }
    benchmark::DoNotOptimize(t0);
    w.app->comboBox->hideCombo();
  }
  state.counters["worst_frame_ms"] = worstMs;
}
BENCHMARK(PickerOpeningFrames)->Unit(benchmark::kMillisecond);

// One iteration: the lift over the keyboard and back, each its frame drawn; the worst is reported.
void LiftFrames(benchmark::State& state) {
  PaymentWorld& w = world();
  w.app->properties->Destroy();
  w.app->pago_aportes->main();
  w.eng->advanceFrames(12);
  auto area = w.app->pago_aportes->area();
  if (!area) {
    state.SkipWithError("no form");
    return;
  }
  w.renderer->renderFrame();
  double worstMs = 0;
  float y = velmora::FormularioPago::kElevacion;
  for (auto _ : state) {
    const auto f0 = std::chrono::steady_clock::now();
    area->scrollToY(y);
    w.eng->advanceFrames(1);
    w.renderer->renderFrame();
    worstMs = std::max(
        worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count());
    y = y == 0 ? velmora::FormularioPago::kElevacion : 0;
  }
  state.counters["worst_frame_ms"] = worstMs;
}
BENCHMARK(LiftFrames)->Unit(benchmark::kMillisecond);

}  // namespace
