// The first frame of the log-in screen and of home, each drawn by a renderer that has drawn
// nothing yet, at the default phone profile: what the member waits for after the tap that opens
// the screen, its build (the screen's code and the step that follows it) and its decodes included.
// The build is also shown apart, as build_ms, and the start-up's preparation of these screens'
// fonts as startup_ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "account/login.hpp"
#include "base/App.hpp"
#include "base/properties.hpp"
#include "engine/assets.hpp"
#include "engine/render.hpp"
#include "frame_loop.hpp"
#include "member_app.hpp"
#include "shell/inicio.hpp"
#include "shell/main.hpp"

namespace {

using FirstFrameWorld = velmorabench::MemberApp;

FirstFrameWorld& world() {
  static FirstFrameWorld w;
  return w;
}

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// What the app's start-up does for its first screens (their fonts opened, glyphs loaded), done
// once as main does it; its cost shows as startup_ms.
double startupMs() {
  static const double ms = benchkit::startUp(*world().app);
  return ms;
}

// One iteration, as a member's tap opens the screen: the screen taken down, a new renderer (no
// texture or scaled copy made yet), the decoded pictures the app would not still hold let go (the
// expected ones decoded by their worker, as while the member looked at the screen before), then
// the screen built and its first frame drawn, timed together. The build alone shows as build_ms.
void FirstFrame(benchmark::State& state, const std::function<void(FirstFrameWorld&)>& build,
                const std::function<void(FirstFrameWorld&)>& takeDown) {
  FirstFrameWorld& w = world();
  state.counters["startup_ms"] = startupMs();
  std::unique_ptr<engine::Renderer> renderer;
  double buildMs = 0, worstMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    takeDown(w);
    w.eng->step();
    renderer.reset();
    renderer = std::make_unique<engine::Renderer>(*w.eng, engine::Renderer::Mode::Headless);
    // expected:0 forgets what the app expects: every picture of the screen decodes in the tap.
    if (state.range(0) == 0) w.eng->assets().expectImages({});
    w.eng->assets().trimRetired(0);
    w.eng->assets().settleExpected();
    const auto t0 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    build(w);
    w.eng->step();
    const double built = msSince(t0);
    renderer->renderFrame();
    state.PauseTiming();
    buildMs += built;
    worstMs = std::max(worstMs, msSince(t0));
    state.ResumeTiming();
  }
  state.counters["build_ms"] = benchmark::Counter(buildMs, benchmark::Counter::kAvgIterations);
  state.counters["worst_first_frame_ms"] = worstMs;
  takeDown(w);
  w.eng->step();
  renderer.reset();
}

void HomeFirstFrameFreshRenderer(benchmark::State& state) {
  FirstFrame(
      state, [](FirstFrameWorld& w) { w.app->inicio->main(); },
      [](FirstFrameWorld& w) {
        w.app->properties->Destroy();
        // What the app expects while the password screen shows, before home opens.
        velmora::preverPrimerasPantallas(*w.app);
      });
}
BENCHMARK(HomeFirstFrameFreshRenderer)
    ->ArgName("expected")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void LoginFirstFrameFreshRenderer(benchmark::State& state) {
  FirstFrame(
      state, [](FirstFrameWorld& w) { w.app->login->main(); },
      [](FirstFrameWorld& w) {
        w.app->login->Destroy();
        // What the app expects while the splash shows, before the log-in screen opens.
        velmora::preverPrimerasPantallas(*w.app);
      });
}
BENCHMARK(LoginFirstFrameFreshRenderer)
    ->ArgName("expected")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace
