// Frame cost of the drop-down picker and of the message box at the default phone profile: each
// iteration is one 60 fps frame (loop step and headless render) while the list opens, fades in,
// gets a choice and folds away again, over and over.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "base/App.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "core/screen_base.hpp"
#include "engine/engine.hpp"
#include "engine/query.hpp"
#include "engine/render.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/comboBox.hpp"

namespace {

void tapCentre(engine::Engine& eng, const engine::DisplayObject& obj) {
  auto c = engine::centreOf(obj);
  eng.stage().tap(c.x, c.y);
}

// A payment form at the phone profile with a picker of `items` on it, drawn once.
struct PickerForm {
  static engine::EngineConfig phone() {
    engine::EngineConfig cfg;
    cfg.profile = engine::DeviceProfile::byName("phone");
    return cfg;
  }
  explicit PickerForm(const nlohmann::json& items)
      : eng(phone()), app(eng), renderer(eng, engine::Renderer::Mode::Headless) {
    auto& screen = dynamic_cast<velmora::ScreenBase&>(velmora::findScreen("pago_aportes")->module(app));
    screen.main();
    picker = app.comboBox->crearComboBox(items, 150, 30, 400, 0, 1);
    screen.group()->insert(picker);
    renderer.renderFrame();
  }
  engine::Engine eng;
  velmora::App app;
  engine::Renderer renderer;
  engine::GroupPtr picker;
};

void BM_PickerTransitionFrame(benchmark::State& state) {
  PickerForm form(nlohmann::json::array({{{"nombre", "Aportes sociales 1001"}, {"id", 1}},
                                         {{"nombre", "Aportes sociales 1002"}, {"id", 2}},
                                         {{"nombre", "Ahorro programado 2040"}, {"id", 3}},
                                         {{"nombre", "Vivienda 3300"}, {"id", 4}}}));
  auto& eng = form.eng;
  auto& renderer = form.renderer;
  const auto& picker = form.picker;

  double worstMs = 0, worstWarmMs = 0;
  long frame = 0;
  for (auto _ : state) {
    // A cycle of 40 frames: open at 0, choose the first row at 12 (after the fade), open again at
    // 24 (the box re-armed), close by a tap at 36.
    const long phase = frame % 40;
    const auto start = std::chrono::steady_clock::now();
    if (phase == 0 || phase == 24 || phase == 36) {
      tapCentre(eng, *picker->child(0));
    } else if (phase == 12 && picker->numChildren() > 2) {
      tapCentre(eng, *picker->child(2));
    }
    eng.advanceFrames(1);
    renderer.renderFrame();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    worstMs = std::max(worstMs, ms);
    // The first cycle draws every text for the first time; later cycles show the steady cost.
    if (frame >= 40) worstWarmMs = std::max(worstWarmMs, ms);
    ++frame;
  }
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["worst_warm_frame_ms"] = worstWarmMs;
}
BENCHMARK(BM_PickerTransitionFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

// The frame a picker of `n` rows opens in (the box tapped, the rows in view built, the frame drawn),
// the list folded away again between openings (not timed).
void BM_PickerOpeningFrame(benchmark::State& state) {
  auto items = nlohmann::json::array();
  for (int i = 1; i <= state.range(0); ++i)
    items.push_back({{"nombre", "Aportes sociales " + std::to_string(1000 + i)}, {"id", i}});
  PickerForm form(items);
  auto& eng = form.eng;
  auto& renderer = form.renderer;
  auto& app = form.app;
  const auto& picker = form.picker;
  double worstMs = 0, worstOpenMs = 0;
  long n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    tapCentre(eng, *picker->child(0));
    eng.advanceFrames(1);
    // The picker's own work, before the frame is drawn.
    const double openMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    renderer.renderFrame();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000.0);
    worstOpenMs = std::max(worstOpenMs, openMs);
    if (!app.comboBox->abierto()) state.SkipWithError("the picker did not open");
    // The first opening draws every text for the first time.
    if (n++ > 0) worstMs = std::max(worstMs, ms);
    // Faded in and re-armed (300 ms), then closed by a tap on the box, and re-armed again.
    eng.advanceFrames(20);
    tapCentre(eng, *picker->child(0));
    eng.advanceFrames(20);
    renderer.renderFrame();
  }
  state.counters["worst_warm_frame_ms"] = worstMs;
  state.counters["worst_open_ms"] = worstOpenMs;
}
BENCHMARK(BM_PickerOpeningFrame)
    ->Arg(10)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

// The first message box finds its pictures and font made ready by the app's start-up, whose cost
// shows as startup_ms.
void BM_MessageBoxBuildAndFrame(benchmark::State& state) {
  engine::Engine eng(engine::EngineConfig{});
  const auto made = std::chrono::steady_clock::now();
  velmora::App app(eng);
  state.counters["startup_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - made).count();
  engine::Renderer renderer(eng, engine::Renderer::Mode::Headless);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "mensaje ";
  double worstMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    app.Notificaciones->Mns_Notificacion(text);
    eng.advanceFrames(1);
    renderer.renderFrame();
    worstMs = std::max(
        worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["worst_frame_ms"] = worstMs;
}
BENCHMARK(BM_MessageBoxBuildAndFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
