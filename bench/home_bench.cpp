// The home screen's build and the menu's slide at the default phone profile, drawn headless:
// building the home screen must stay under 5 ms (its requests only leave), and every frame of the
// 800 ms slide, drawing included, under 4 ms.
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
#include "frame_loop.hpp"
#include "marco/navegacion_var.hpp"
#include "member_app.hpp"
#include "shell/inicio.hpp"
#include "shell/menu.hpp"

namespace {

struct HomeWorld : velmorabench::MemberApp {
  HomeWorld() { renderer = std::make_unique<engine::Renderer>(*eng, engine::Renderer::Mode::Headless); }
  // `frames` steps of the loop, each drawn too when `drawn` (as a member sees them).
  void settle(int frames, bool drawn = false) {
    for (int i = 0; i < frames; ++i) {
      eng->advanceFrames(1);
      if (drawn) renderer->renderFrame();
    }
  }

  std::unique_ptr<engine::Renderer> renderer;
};

HomeWorld& world() {
  static HomeWorld w;
  return w;
}

void BuildHome(benchmark::State& state) {
  HomeWorld& w = world();
  for (auto _ : state) {
    w.app->inicio->main();
    benchmark::DoNotOptimize(w.app->inicio->group().get());
    state.PauseTiming();
    w.app->properties->Destroy();
    w.eng->step();
    state.ResumeTiming();
  }
}
BENCHMARK(BuildHome)->Unit(benchmark::kMillisecond);

// One iteration is one frame of the slide, the first one with the tap that builds the menu; the
// slide starts over every 48 frames, with the menu closed and settled outside the measurement. Drawn: the
// loop's step and the headless drawing; otherwise the loop's step alone (timers, the slide's transition, the
// cover bar's triangle).
void MenuSlideFrame(benchmark::State& state) {
  HomeWorld& w = world();
  const bool drawn = state.range(0) != 0;
  w.app->properties->Destroy();
  w.app->inicio->main();
  w.settle(20);
  const std::int64_t slideFrames = engine::Runtime::framesFor(800);
  std::int64_t frame = slideFrames;
  double worstMs = 0;
  for (auto _ : state) {
    bool tap = false;
    if (frame == slideFrames) {
      state.PauseTiming();
      if (w.app->properties->Ver_Menu() == 1) {
        w.app->navegacion_var->EventBoton_men();
        w.settle(static_cast<int>(slideFrames) + 2);
      }
      if (drawn) w.renderer->renderFrame();
      frame = 0;
      tap = true;
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    // The first frame carries the tap that builds the menu.
    if (tap) w.app->navegacion_var->EventBoton_men();
    w.eng->advanceFrames(1);
    if (drawn) w.renderer->renderFrame();
    const auto t1 = std::chrono::steady_clock::now();
    worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
    ++frame;
  }
  state.counters["worst_frame_ms"] = worstMs;
  if (w.app->properties->Ver_Menu() == 1) {
    w.app->navegacion_var->EventBoton_men();
    w.settle(static_cast<int>(slideFrames) + 2);
  }
}
BENCHMARK(MenuSlideFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The home screen's first frame: built again (not timed), then its first frame drawn.
void HomeFirstFrame(benchmark::State& state) {
  HomeWorld& w = world();
  benchkit::firstFrames(
      state,
      [&] {
        w.app->properties->Destroy();
        w.eng->step();
        w.app->inicio->main();
      },
      [&] {
        w.eng->advanceFrames(1);
        w.renderer->renderFrame();
      });
}
BENCHMARK(HomeFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

// For comparison: one changed frame of the ready home screen alone, drawn headless.
void HomeFrameDrawn(benchmark::State& state) {
  HomeWorld& w = world();
  w.app->properties->Destroy();
  w.app->inicio->main();
  w.settle(20);
  auto dot = engine::newRect(&w.eng->stage().root(), 1, 1, 1, 1);
  float k = 0;
  for (auto _ : state) {
    dot->x = (k += 1) > 5 ? (k = 0) : k;
    w.renderer->renderFrame();
  }
  dot->removeSelf();
}
BENCHMARK(HomeFrameDrawn)->Unit(benchmark::kMillisecond);

// The statement section's 300 ms opening and closing, frame by frame, taps included. Drawn, the
// home screen and the menu's slide are drawn before too, as a member sees them: the menu's pictures
// are resampled as the slide shows them.
void MenuStatementFrame(benchmark::State& state) {
  HomeWorld& w = world();
  const bool drawn = state.range(0) != 0;
  w.app->properties->Destroy();
  w.app->inicio->main();
  w.settle(20, drawn);
  w.app->navegacion_var->EventBoton_men();
  w.settle(60, drawn);
  const std::int64_t sectionFrames = engine::Runtime::framesFor(320);
  std::int64_t frame = sectionFrames;
  double worstMs = 0;
  for (auto _ : state) {
    const bool tap = frame == sectionFrames;
    if (tap) frame = 0;
    const auto t0 = std::chrono::steady_clock::now();
    // The first frame carries the tap that rebuilds the section.
    if (tap) w.app->menu->EventBoton_ec();
    w.eng->advanceFrames(1);
    if (drawn) w.renderer->renderFrame();
    const auto t1 = std::chrono::steady_clock::now();
    worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
    ++frame;
  }
  state.counters["worst_frame_ms"] = worstMs;
  w.app->navegacion_var->EventBoton_men();
  w.settle(60);
}
BENCHMARK(MenuStatementFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
