// The renderer's largest pixel loops at the default phone profile's size (1080x1920): the dim
// blended over a screen, a screen's pixels kept as runs and put back, and a picture resampled to
// most of the screen. Each is cut into bands of rows run on the worker threads.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/render/clip_blend.hpp"
#include "engine/render/texture_cache.hpp"

namespace {

constexpr int kW = 1080, kH = 1920;

// A screen of flat bands and a few blocks, as the app's screens are mostly made.
SDL_Surface* screen() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < kH; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < kW; ++x) {
      std::uint32_t v = 0xff000000u | static_cast<std::uint32_t>(y / 60) * 0x050301u;
      if ((x / 90 + y / 120) % 5 == 0) v = 0xff2080c0u + static_cast<std::uint32_t>(x / 90);
      row[x] = v;
    }
  }
  return s;
}

void BM_DimOverTheScreen(benchmark::State& state) {
  SDL_Surface* s = screen();
  for (auto _ : state) engine::render::blendFill(s, SDL_Rect{0, 0, kW, kH}, SDL_Color{0, 0, 0, 178});
  SDL_FreeSurface(s);
}
BENCHMARK(BM_DimOverTheScreen)->Unit(benchmark::kMicrosecond);

void BM_ScreenKeptAsRuns(benchmark::State& state) {
  SDL_Surface* s = screen();
  engine::render::PictureRuns runs;
  for (auto _ : state) benchmark::DoNotOptimize(engine::render::PictureRuns::make(s, &runs, 16));
  state.counters["runs"] = static_cast<double>(runs.runs.size());
  SDL_FreeSurface(s);
}
BENCHMARK(BM_ScreenKeptAsRuns)->Unit(benchmark::kMicrosecond);

void BM_ScreenPutBackDimmed(benchmark::State& state) {
  SDL_Surface* s = screen();
  SDL_Surface* out = screen();
  engine::render::PictureRuns runs;
  engine::render::PictureRuns::make(s, &runs, 16);
  const SDL_Color dim{0, 0, 0, 178};
  for (auto _ : state) runs.expand(out, SDL_Rect{0, 0, kW, kH}, &dim);
  SDL_FreeSurface(out);
  SDL_FreeSurface(s);
}
BENCHMARK(BM_ScreenPutBackDimmed)->Unit(benchmark::kMicrosecond);

void BM_PictureResampled(benchmark::State& state) {
  SDL_Surface* src = screen();
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 1012, 1348, 32, SDL_PIXELFORMAT_ARGB8888);
  for (auto _ : state) engine::render::resampleRows(src, SDL_Rect{0, 0, 600, 800}, out, 0, out->h);
  SDL_FreeSurface(out);
  SDL_FreeSurface(src);
}
BENCHMARK(BM_PictureResampled)->Unit(benchmark::kMicrosecond);

}  // namespace
