// Frame and touch costs of the platform layer at the default phone profile, drawn headless.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/engine.hpp"
#include "engine/render.hpp"

// Every allocation through operator new is counted, so a frame can show it allocated nothing.
namespace {
std::atomic<std::size_t> g_allocations{0};
}

[[gnu::noinline]] void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::unique_ptr<engine::Engine> makeEngine() {
  engine::EngineConfig cfg;
  cfg.profile = engine::DeviceProfile::byName("phone");
  cfg.virtualTime = true;
  cfg.resourceDir = VELMORA_RESOURCE_DIR;
  return std::make_unique<engine::Engine>(std::move(cfg));
}

// 300 objects laid out as a busy screen: a background, a grid of cards (rounded rectangles with a
// stroke) each with an icon (circle) and a separator (line), 40 of them labelled, in nested groups.
struct Scene {
  std::shared_ptr<engine::Rect> mover;
};

Scene buildScene(engine::Group& top) {
  Scene s;
  auto bg = engine::newRect(&top, 384, 512, 768, 1024);
  bg->paint.fill = engine::Color::rgb(240, 244, 244);
  auto screen = engine::newGroup(&top);
  int objects = 2, texts = 0;
  for (int item = 0; objects < 300; ++item) {
    auto g = engine::newGroup(screen.get());
    g->x = 170.0f + static_cast<float>(item % 4) * 143.0f;
    const int row = item / 4;
    g->y = 40.0f + static_cast<float>(row) * 58.0f;
    auto card = engine::newRoundedRect(g.get(), 0, 0, 136, 50, 8);
    card->paint.fill = engine::Color::rgb(0, 128, 128);
    card->paint.stroke = engine::Color::rgb(0, 90, 90);
    card->paint.strokeWidth = 2;
    auto icon = engine::newCircle(g.get(), -48, 0, 12);
    icon->paint.fill = engine::colors::white;
    auto sep = engine::newLine(g.get(), -60, 22, 60, 22);
    sep->color = engine::Color::rgb(200, 200, 200);
    objects += 4;
    if (texts < 40 && objects < 300) {
      engine::TextOptions o;
      o.text = "Aporte " + std::to_string(texts + 1);
      o.x = 14;
      o.y = 0;
      o.fontSize = 18;
      o.color = engine::colors::white;
      o.font = texts % 2 ? "Ubuntu-B" : "Ubuntu-R";
      engine::newText(g.get(), o);
      ++texts;
      ++objects;
    }
  }
  s.mover = engine::newRect(&top, 384, 1010, 20, 20);
  s.mover->paint.fill = engine::colors::black;
  return s;
}

// A full frame: one object moves each time, so nothing can be skipped.
void BM_Frame300Objects40Texts(benchmark::State& state) {
  auto eng = makeEngine();
  Scene scene = buildScene(eng->stage().root());
  engine::Renderer r(*eng, engine::Renderer::Mode::Headless);
  r.renderFrame();
  float dx = 1;
  for (auto _ : state) {
    scene.mover->x += dx;
    dx = -dx;
    r.renderFrame();
  }
}
BENCHMARK(BM_Frame300Objects40Texts)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same scene with nothing changed: must not allocate.
void BM_UnchangedFrame(benchmark::State& state) {
  auto eng = makeEngine();
  Scene scene = buildScene(eng->stage().root());
  engine::Renderer r(*eng, engine::Renderer::Mode::Headless);
  r.renderFrame();
  r.renderFrame();
  std::size_t before = g_allocations.load();
  std::size_t frames = 0;
  for (auto _ : state) {
    r.renderFrame();
    ++frames;
  }
  std::size_t allocs = g_allocations.load() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0);
  if (allocs != 0) state.SkipWithError("an unchanged frame allocated");
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A tap at the bottom of a scene of 1000 objects: the dispatcher walks everything above first.
void BM_TapThrough1000Objects(benchmark::State& state) {
  auto eng = makeEngine();
  int taps = 0;
  auto target = engine::newRect(&eng->stage().root(), 384, 512, 200, 200);
  target->addTap("count", [&taps](const engine::TapEvent&) {
    ++taps;
    return true;
  });
  int objects = 1;
  for (int gi = 0; objects < 1000; ++gi) {
    auto g = engine::newGroup(&eng->stage().root());
    g->x = static_cast<float>(gi % 5) * 10;
    ++objects;
    for (int i = 0; i < 19 && objects < 1000; ++i, ++objects) {
      // Beside the tap point, so each is tested and passed over.
      auto r = engine::newRect(g.get(), 100 + static_cast<float>(i) * 20, 100 + static_cast<float>(gi) * 10,
                               18, 8);
      r->paint.fill = engine::Color::rgb(0, 128, 128);
    }
  }
  for (auto _ : state) {
    eng->stage().tap(384, 512);
  }
  benchmark::DoNotOptimize(taps);
  if (taps == 0) state.SkipWithError("the tap did not reach the target");
}
BENCHMARK(BM_TapThrough1000Objects)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
