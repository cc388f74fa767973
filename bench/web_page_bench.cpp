// The web view at the phone profile, drawn headless: the complaints portal's first frame (its
// reply laid out and its page drawn, then the frame that shows it) and the frames of a drag that
// scrolls it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "backend/scripts/scripts.hpp"
#include "engine/engine.hpp"
#include "engine/render.hpp"
#include "engine/web_page.hpp"

namespace {

struct WebBench {
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<engine::Renderer> renderer;
  std::shared_ptr<engine::WebView> view;
  std::string html = velmora::backend::scripts::page_html("pqrfs");

  WebBench() {
    engine::EngineConfig cfg;
    cfg.profile = engine::DeviceProfile::byName("phone");
    cfg.virtualTime = true;
    cfg.resourceDir = VELMORA_RESOURCE_DIR;
    cfg.loadPages = true;
    eng = std::make_unique<engine::Engine>(std::move(cfg));
    renderer = std::make_unique<engine::Renderer>(*eng, engine::Renderer::Mode::Headless);
    // Where the app puts it: below the 100-unit bar, 45 units in from each visible edge.
    const auto& m = eng->metrics();
    const float right = m.screenOriginX() + m.visibleWidth(), bottom = m.screenOriginY() + m.visibleHeight();
    auto bar = engine::newRect(&eng->stage().root(), 384, m.screenOriginY() + 50, 768, 100);
    bar->paint.fill = engine::Color::rgb(1, 176, 184);
    view = engine::newWebView(&eng->stage().root(), 384, 512 + 50, right - 90, bottom - 100);
    renderer->renderFrame();
  }
  void load() {
    view->request("http://127.0.0.1/pages/pqrfs");
    eng->scripted()->respond("/pages/pqrfs", html);
    eng->step();
  }
};

void BM_WebComplaintsFirstFrame(benchmark::State& state) {
  WebBench b;
  if (b.html.empty()) {
    state.SkipWithError("no complaints page");
    return;
  }
  for (auto _ : state) {
    b.load();
    b.renderer->renderFrame();
  }
  state.counters["page_css_px_high"] = b.view->page() ? b.view->page()->height() : 0;
}
BENCHMARK(BM_WebComplaintsFirstFrame)->Unit(benchmark::kMillisecond);

void BM_WebComplaintsScrollFrame(benchmark::State& state) {
  WebBench b;
  b.load();
  b.renderer->renderFrame();
  float y = 0, step = 37;
  for (auto _ : state) {
    // A drag's frames: the page moves a little each frame, to its end and back.
    y += step;
    if (y > 1500 || y < 0) step = -step;
    b.view->scrollTo(y);
    b.renderer->renderFrame();
  }
}
BENCHMARK(BM_WebComplaintsScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
