// Building the top bars (a screen's own, a web view's, the menu's cover picture) and opening the
// web view over a screen, on the virtual clock: each has to fit well inside a screen's 5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/App.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"
#include "shell/Chat.hpp"

namespace {

struct BarsWorld {
  BarsWorld() {
    engine::setLogSink([](std::string_view) {});
    engine::EngineConfig cfg;
    cfg.virtualTime = true;
    eng = std::make_unique<engine::Engine>(std::move(cfg));
    app = std::make_unique<velmora::App>(*eng);
    app->RutasGlobales = {{"Pqrfs", "https://pqrs.example.coop/"}};
  }
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<velmora::App> app;
};

BarsWorld& world() {
  static BarsWorld w;
  return w;
}

void OwnBar(benchmark::State& state, const char* id) {
  BarsWorld& w = world();
  const velmora::ScreenDescriptor* row = velmora::findScreen(id);
  w.app->navegacion->main(id);
  for (auto _ : state) {
    auto bar = row->topBar(*w.app);
    w.eng->stage().root().insert(bar);
    bar->removeSelf();
  }
}
BENCHMARK_CAPTURE(OwnBar, inicio, "inicio")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OwnBar, aportes, "aportes")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OwnBar, sedes, "sedes")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OwnBar, o_pass, "o_pass")->Unit(benchmark::kMicrosecond);

void WebBar(benchmark::State& state, const char* id) {
  BarsWorld& w = world();
  const velmora::ScreenDescriptor* row = velmora::findScreen(id);
  w.app->navegacion->main(id);
  for (auto _ : state) {
    auto bar = row->webBar(*w.app);
    w.eng->stage().root().insert(bar);
    bar->removeSelf();
  }
}
BENCHMARK_CAPTURE(WebBar, creditos, "creditos")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WebBar, login, "login")->Unit(benchmark::kMicrosecond);

void CoverBar(benchmark::State& state) {
  BarsWorld& w = world();
  for (auto _ : state) {
    auto bar = w.app->navegacion_var->var_menu_aportes();
    w.eng->stage().root().insert(bar);
    state.PauseTiming();
    // The menu removes its cover after the slide; the triangle's turn goes with it.
    w.eng->runtime().cancelTransitionsOf(w.app->navegacion_var->trianguloCubierta().get());
    bar->removeSelf();
    state.ResumeTiming();
  }
}
BENCHMARK(CoverBar)->Unit(benchmark::kMicrosecond);

// The complaints portal over the contribution lines: the screen goes, bar and native view come.
void OpenPortal(benchmark::State& state) {
  BarsWorld& w = world();
  w.app->navegacion->main("aportes");
  for (auto _ : state) {
    w.app->chat->main(std::string("Pqrsf"));
    w.app->chat->Destroy();
  }
}
BENCHMARK(OpenPortal)->Unit(benchmark::kMicrosecond);

}  // namespace
