// The home screen's advert at the default phone profile, drawn headless: the frame it comes up in
// (its picture decoded and placed over the screen), the frames while it shows, and the frames after
// a tap closes it, when the screen comes back. Every one under 4 ms.
// The picture is decoded on a worker thread as soon as its file is whole; the frames before the
// advert is up are paced at 60 Hz, as the app's loop paces them, so that the worker has the time it
// has in the app.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/App.hpp"
#include "base/properties.hpp"
#include "engine/engine.hpp"
#include "engine/render.hpp"
#include "frame_loop.hpp"
#include "member_app.hpp"
#include "shell/inicio.hpp"

namespace {

// The signed-in member's app whose advert query names the demo's advert, the picture the stand-in
// backend serves; every other request fails at once.
struct AdvertWorld : velmorabench::MemberApp {
  AdvertWorld() {
    renderer = std::make_unique<engine::Renderer>(*eng, engine::Renderer::Mode::Headless);
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/backend/seed/publicidad/publicidad_cdat.png",
                     std::ios::binary);
    picture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto& net = *eng->scripted();
    net.clearAutoResponses();
    net.autoRespond("consulta.php", [](const engine::HttpRequest& r) -> std::optional<engine::NetworkEvent> {
      if (r.body.find("Dato0=15") == std::string::npos) return std::nullopt;
      engine::NetworkEvent ev;
      ev.status = 200;
      ev.response = R"(["1","publicidad_cdat.png"])";
      return ev;
    });
    net.autoRespond("Publicidad/", [this](const engine::HttpRequest&) {
      engine::NetworkEvent ev;
      ev.status = 200;
      ev.response = picture;
      return std::optional<engine::NetworkEvent>(ev);
    });
    net.autoRespond("", [](const engine::HttpRequest&) {
      engine::NetworkEvent ev;
      ev.isError = true;
      return std::optional<engine::NetworkEvent>(ev);
    });
  }
  void frame() {
    eng->advanceFrames(1);
    renderer->renderFrame();
  }

  std::string picture;
  std::unique_ptr<engine::Renderer> renderer;
};

AdvertWorld& world() {
  static AdvertWorld w;
  return w;
}

constexpr int kShownFrames = 30;
// Past the 100 ms after which the screen's button and bar take taps again.
constexpr int kEndFrames = 12;

// One iteration: home built again and drawn frame by frame, as a member sees it, until the advert
// comes up (that frame timed), then `kShownFrames` frames while it shows and, from the tap that
// closes it, `kEndFrames` frames (timed apart). The first advert of all also opens the fonts of the
// screen below: that is start-up, so the worst first frame leaves it out.
void AdvertFrames(benchmark::State& state) {
  AdvertWorld& w = world();
  benchkit::WorstFrames shown, end;
  double worstFirst = 0;
  long iteration = 0;
  for (auto _ : state) {
    w.app->properties->Destroy();
    w.eng->step();
    w.app->inicio->main();
    bool up = false;
    // Until the advert is up, frames come at the display's pace, as in the app: the picture is
    // decoded on a worker meanwhile, off the frames timed here.
    auto next = benchkit::Clock::now();
    for (int i = 0; i < 120 && !up; ++i) {
      std::this_thread::sleep_until(next);
      next = benchkit::Clock::now() + std::chrono::microseconds(16667);
      const auto t = benchkit::Clock::now();
      w.frame();
      const double ms = benchkit::msSince(t);
      up = w.app->inicio->publicidad() != nullptr;
      if (up && iteration > 0) worstFirst = std::max(worstFirst, ms);
    }
    if (!up) {
      state.SkipWithError("the advert did not come up");
      break;
    }
    for (int i = 0; i < kShownFrames; ++i) shown.time([&] { w.frame(); });
    for (int i = 0; i < kEndFrames; ++i) {
      end.time([&] {
        if (i == 0) w.eng->stage().tap(384, 900);
        w.frame();
      });
    }
    if (w.app->inicio->publicidad()) {
      state.SkipWithError("the tap did not close the advert");
      break;
    }
    ++iteration;
  }
  state.counters["worst_first_frame_ms"] = worstFirst;
  state.counters["worst_next_frame_ms"] = std::max(shown.worst(), end.worst());
  state.counters["worst_shown_frame_ms"] = shown.worst();
  state.counters["worst_end_frame_ms"] = end.worst();
  w.app->properties->Destroy();
  w.eng->step();
}
BENCHMARK(AdvertFrames)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
