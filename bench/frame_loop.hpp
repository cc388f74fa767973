#pragma once

// What the frame benchmarks share: the default phone profile, the timing of one frame with the
// worst kept as a counter, and a list scrolled frame by frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/App.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/render.hpp"
#include "engine/widgets.hpp"
#include "shell/main.hpp"

namespace benchkit {

using Clock = std::chrono::steady_clock;
inline double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// What the app's start-up does for the screens that come first or at any moment (their fonts opened,
// glyphs loaded), done as main does it; returns what it took, for a startup_ms counter.
inline double startUp(velmora::App& app) {
  const auto t = Clock::now();
  velmora::prepararPrimerasPantallas(app);
  return msSince(t);
}

// The default phone profile on the virtual clock, the resources of the tree. `documents`: a folder
// of that name under the temporary folder for the app's documents (none: the engine's own).
inline engine::EngineConfig phoneConfig(std::string_view documents = {}) {
  engine::EngineConfig cfg;
  cfg.profile = engine::DeviceProfile::byName("phone");
  cfg.virtualTime = true;
  cfg.resourceDir = VELMORA_RESOURCE_DIR;
  if (!documents.empty()) {
    const auto dir = std::filesystem::temp_directory_path() / documents;
    std::filesystem::create_directories(dir);
    cfg.device.documentsDir = dir.string();
    cfg.device.resourceDir = std::string(VELMORA_SOURCE_DIR) + "/resources";
  }
  return cfg;
}

// A signed-in member in the app's store (no products of their own).
inline void signInMember(velmora::App& app) {
  auto& s = *app.fileSqlite;
  s.Insertar_Valores_Interna("4455", "1020304050", "1", "0", "2026-3-5", "T-1");
  s.Insertar_Valores_Login("4455", "1020304050", "1", "Ana María", "Ruiz Gómez", "x", "1", "A-77", "", "F",
                           "300", "Calle 1", "11001");
}

// The app on a phone, drawn headless, its font sizes set as start-up sets them.
struct Phone {
  explicit Phone(engine::EngineConfig cfg = phoneConfig())
      : eng(std::move(cfg)), app(eng), renderer(eng, engine::Renderer::Mode::Headless) {
    app.fontsize = eng.metrics().safeAreaWidth() / 10.0;
    app.fontsizeY = eng.metrics().visibleHeight() / 10.0;
  }
  // One frame: the loop's step and the drawing.
  void frame() {
    eng.advanceFrames(1);
    renderer.renderFrame();
  }
  engine::Engine eng;
  velmora::App app;
  engine::Renderer renderer;
};

// The worst of the frames timed, and the worst of those after the first `warmAfter` (every text and
// picture drawn once by then); reported as the benchmark's counters.
class WorstFrames {
 public:
  explicit WorstFrames(long warmAfter = -1) : warmAfter_(warmAfter) {}
  template <class F>
  double time(F&& frame) {
    const auto t = Clock::now();
    frame();
    const double ms = msSince(t);
    worst_ = std::max(worst_, ms);
    if (warmAfter_ >= 0 && count_ >= warmAfter_) worstWarm_ = std::max(worstWarm_, ms);
    ++count_;
    return ms;
  }
  double worst() const { return worst_; }
  double worstWarm() const { return worstWarm_; }
  void report(benchmark::State& state, const char* name = "worst_frame_ms") const {
    state.counters[name] = worst_;
    if (warmAfter_ >= 0) state.counters["worst_warm_frame_ms"] = worstWarm_;
  }

 private:
  long warmAfter_;
  long count_ = 0;
  double worst_ = 0, worstWarm_ = 0;
};

// Each iteration builds a screen with `build` (not timed), then times its first frame with `frame`.
// The first of all also decodes pictures and opens fonts (start-up, not a screen's frame): the
// worst leaves it out.
template <class Build, class Frame>
void firstFrames(benchmark::State& state, Build&& build, Frame&& frame) {
  WorstFrames worst(1);
  for (auto _ : state) {
    state.PauseTiming();
    build();
    state.ResumeTiming();
    worst.time(frame);
  }
  state.counters["worst_frame_ms"] = worst.worstWarm();
}

// The first scroll view in a group, depth first.
inline engine::ScrollView* findScrollView(engine::Group& g) {
  for (const auto& c : g.children()) {
    if (auto* sv = dynamic_cast<engine::ScrollView*>(c.get())) return sv;
    if (auto* sub = dynamic_cast<engine::Group*>(c.get()))
      if (auto* sv = findScrollView(*sub)) return sv;
  }
  return nullptr;
}

// Each iteration moves `list` by `step` units and runs one frame (`frame`), timed; past the end the
// list turns round (`bounce`) or starts again from the top.
template <class Frame>
void scrollFrames(benchmark::State& state, engine::ScrollView& list, float step, bool bounce, Frame&& frame) {
  WorstFrames worst;
  float y = 0;
  for (auto _ : state) {
    worst.time([&] {
      y += step;
      if (bounce && (y < list.maxScroll() || y > 0)) {
        step = -step;
        y += 2 * step;
      } else if (!bounce && y < list.maxScroll()) {
        y = 0;
      }
      list.scrollToPosition(y);
      frame();
    });
  }
  worst.report(state);
}

}  // namespace benchkit
