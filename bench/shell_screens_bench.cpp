// Building the shell's screens with their bars: every screen id of the registry over the virtual
// clock and the fake probe, plus the splash and the update-required screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "shell/main.hpp"
#include "shell/pushwoosh.hpp"

namespace {

struct World {
  World() {
    engine::setLogSink([](std::string_view) {});
    engine::EngineConfig cfg;
    cfg.virtualTime = true;
    eng = std::make_unique<engine::Engine>(std::move(cfg));
    app = std::make_unique<velmora::App>(*eng);
    velmora::main(*app, nlohmann::json::object());
    eng->step();
    eng->scripted()->respond("consulta2.php", R"({"flag":true,"url":{}})");
    eng->advance(1600);
  }
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<velmora::App> app;
};

World& world() {
  static World w;
  return w;
}

// The screens gone, the requests they sent failed and their timers run: what builds leave behind
// must not pile up over a run of many builds, or the run costs more than the builds it times.
void dropLeftovers(World& w) {
  w.app->properties->Destroy();
  while (!w.eng->scripted()->pending().empty())
    w.eng->scripted()->failId(w.eng->scripted()->pending().front().id);
  w.eng->step();
}

void BuildScreen(benchmark::State& state, const velmora::ScreenDescriptor* row) {
  World& w = world();
  velmora::Screen& screen = row->module(*w.app);
  std::int64_t built = 0;
  for (auto _ : state) {
    w.app->properties->Destroy();
    screen.main();
    benchmark::ClobberMemory();
    if (++built % 256 == 0) {
      state.PauseTiming();
      dropLeftovers(w);
      state.ResumeTiming();
    }
  }
  dropLeftovers(w);
}

void BuildNoConnectionScreen(benchmark::State& state) {
  World& w = world();
  w.eng->fakeProbe()->up = false;
  velmora::Screen& screen = velmora::findScreen("aportes")->module(*w.app);
  for (auto _ : state) {
    w.app->properties->Destroy();
    screen.main();
  }
  w.app->properties->Destroy();
  w.eng->fakeProbe()->up = true;
}
BENCHMARK(BuildNoConnectionScreen)->Unit(benchmark::kMicrosecond);

void BuildSplashAndUpdateScreen(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    // A module of its own each time: the splash (background, logo, spinner) and then the
    // update-required screen built into it.
    velmora::pushwoosh gate(*w.app);
    gate.listenerLoadSplash1();
    gate.splashGroup()->removeSelf();
  }
}
BENCHMARK(BuildSplashAndUpdateScreen)->Unit(benchmark::kMicrosecond);

const bool registered = [] {
  for (const auto& row : velmora::screenTable()) {
    benchmark::RegisterBenchmark(("BuildScreen/" + std::string(row.id)).c_str(), BuildScreen, &row)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
