// The frames of every screen at the default phone profile, drawn headless: each screen of the
// registry built and its first frame drawn, then the frames after it; and the drop-down picker's
// opening and fade with few rows and with a thousand.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "core/screen_base.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/query.hpp"
#include "engine/render.hpp"
#include "frame_loop.hpp"
#include "marco/comboBox.hpp"
#include "shell/main.hpp"

namespace {

// Started as the app starts, past the splash, with a signed-in member.
struct World : benchkit::Phone {
  World() {
    engine::setLogSink([](std::string_view) {});
    velmora::main(app, nlohmann::json::object());
    eng.step();
    eng.scripted()->respond("consulta2.php", R"({"flag":true,"url":{}})");
    eng.advance(1600);
  }
  void dropPending() {
    while (!eng.scripted()->pending().empty()) eng.scripted()->failId(eng.scripted()->pending().front().id);
    eng.step();
  }
};

World& world() {
  static World w;
  return w;
}

// One iteration, as a member's tap opens the screen: the screen taken down and the decoded
// pictures the app would not still hold let go (those kept for the run and those the app expects
// stay, their worker done, as after a member looked at the screen before), then the screen built
// and its first frame drawn, timed together; then five more frames (timed apart). The first
// iteration of all also opens fonts the start-up does not: the worst first frame leaves it out.
void ScreenFrames(benchmark::State& state, const velmora::ScreenDescriptor* row) {
  World& w = world();
  velmora::Screen& screen = row->module(w.app);
  benchkit::WorstFrames first(1), next(5);
  double buildMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.app.properties->Destroy();
    w.dropPending();
    w.frame();
    // expected:0 forgets what the app expects: every picture of the screen decodes in the tap.
    if (state.range(0) == 0) w.eng.assets().expectImages({});
    w.eng.assets().trimRetired(0);
    w.eng.assets().settleExpected();
    state.ResumeTiming();
    first.time([&] {
      const auto t = benchkit::Clock::now();
      screen.main();
      buildMs += benchkit::msSince(t);
      w.frame();
    });
    state.PauseTiming();
    for (int i = 0; i < 5; ++i) next.time([&] { w.frame(); });
    state.ResumeTiming();
  }
  // The tap's frame (build and first drawing) after the very first; the next frames, all of them.
  state.counters["worst_first_frame_ms"] = first.worstWarm();
  state.counters["worst_next_frame_ms"] = next.worst();
  state.counters["build_ms"] = benchmark::Counter(buildMs, benchmark::Counter::kAvgIterations);
  w.app.properties->Destroy();
  w.dropPending();
}

const bool registered = [] {
  for (const auto& row : velmora::screenTable()) {
    benchmark::RegisterBenchmark(("ScreenFrames/" + std::string(row.id)).c_str(), ScreenFrames, &row)
        ->ArgName("expected")
        ->Arg(1)
        ->Arg(0)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(12);
  }
  return true;
}();

void tapCentre(engine::Engine& eng, const engine::DisplayObject& obj) {
  auto c = engine::centreOf(obj);
  eng.stage().tap(c.x, c.y);
}

// A picker of `rows` rows on the contribution payment screen, opened and faded in, then closed by
// a tap on its box, over and over: every frame of 24 (open at 0, close at 12). The opening frame
// builds the rows.
void PickerFadeFrames(benchmark::State& state) {
  World& w = world();
  const auto rows = static_cast<int>(state.range(0));
  w.app.properties->Destroy();
  w.dropPending();
  auto& screen = dynamic_cast<velmora::ScreenBase&>(velmora::findScreen("pago_aportes")->module(w.app));
  screen.main();
  nlohmann::json items = nlohmann::json::array();
  for (int i = 0; i < rows; ++i)
    items.push_back({{"nombre", "Aportes sociales " + std::to_string(1001 + i)}, {"id", i + 1}});
  auto picker = w.app.comboBox->crearComboBox(items, 150, 30, 400, 0, 1);
  screen.group()->insert(picker);
  w.frame();
  // The first cycle draws every row's text for the first time.
  benchkit::WorstFrames all(24), opening(1), draws(24);
  long frame = 0;
  for (auto _ : state) {
    const long phase = frame++ % 24;
    auto one = [&] {
      if (phase == 0 || phase == 12) tapCentre(w.eng, *picker->child(0));
      w.eng.advanceFrames(1);
      draws.time([&] { w.renderer.renderFrame(); });
    };
    if (phase == 0) {
      opening.time([&] { all.time(one); });
    } else {
      all.time(one);
    }
  }
  all.report(state);
  state.counters["worst_warm_opening_frame_ms"] = opening.worstWarm();
  // The drawing alone, the loop's step (the rows built, the fade) aside.
  state.counters["worst_warm_draw_ms"] = draws.worstWarm();
  w.app.properties->Destroy();
  w.dropPending();
}
BENCHMARK(PickerFadeFrames)
    ->ArgName("rows")
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

}  // namespace
