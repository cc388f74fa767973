// A scaled copy with transparent parts is kept as runs and blitted by them: the pixels must be the
// ones the software renderer's own run-length blit gives for that copy, wherever it lands on the
// target and whatever the clip.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "engine/assets.hpp"
#include "engine/render/texture_cache.hpp"

namespace {

using engine::render::PixelRuns;

constexpr int kW = 90, kH = 40;    // the copy
constexpr int kTW = 120, kTH = 80;  // the target

std::uint32_t* pixelAt(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch) +
         x;
}

// Alpha patterns a drawn image has: anti-aliased edges round an opaque middle, soft shadows (every
// alpha), short and long clear gaps, clear rows, a clear pixel with colour left in it.
std::uint32_t alphaOf(const std::string& pattern, int x, int y, std::mt19937& rng) {
  if (pattern == "noise") return rng() % 256;
  if (pattern == "panel") {
    const int edge = std::min({x, y, kW - 1 - x, kH - 1 - y});
    return edge >= 3 ? 255 : edge == 0 ? 0 : static_cast<std::uint32_t>(edge * 90);
  }
  if (pattern == "gaps") {
    const int band = x % 30;
    if (y % 7 == 3) return 0;
    return band < 3 ? 0 : band < 12 ? 0 : band < 24 ? 255 : static_cast<std::uint32_t>(band * 9);
  }
  if (pattern == "binary") return (x / 5 + y / 3) % 3 == 0 ? 0 : 255;
  return static_cast<std::uint32_t>((x * 7 + y * 3) % 256);  // "ramp"
}

SDL_Surface* copyOf(const std::string& pattern) {
  std::mt19937 rng(11);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) *pixelAt(s, x, y) = (alphaOf(pattern, x, y, rng) << 24) | (rng() & 0xffffff);
  return s;
}

// What was on the target before: any colours, any alpha.
SDL_Surface* targetWithNoise(unsigned seed) {
  std::mt19937 rng(seed);
  SDL_Surface* t = SDL_CreateRGBSurfaceWithFormat(0, kTW, kTH, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < kTH; ++y)
    for (int x = 0; x < kTW; ++x) *pixelAt(t, x, y) = rng();
  return t;
}

struct Placement {
  const char* name;
  int x, y;
  SDL_Rect clip;
};

const Placement kPlacements[] = {
    {"Inside", 10, 20, {0, 0, kTW, kTH}},
    {"AcrossTheLeftAndTopEdges", -23, -7, {0, 0, kTW, kTH}},
    {"AcrossTheRightAndBottomEdges", 70, 60, {0, 0, kTW, kTH}},
    {"WithinAClip", 5, 5, {17, 9, 41, 22}},
    {"AClipThatMissesIt", 5, 5, {100, 60, 10, 10}},
};

struct RunsCase {
  std::string pattern;
  Placement at;
};

class PixelRunsBlit : public ::testing::TestWithParam<RunsCase> {};

TEST_P(PixelRunsBlit, GivesTheRunLengthBlitsPixels) {
  const RunsCase& c = GetParam();
  SDL_Surface* copy = copyOf(c.pattern);
  auto runs = PixelRuns::from(copy);
  ASSERT_NE(runs, nullptr);

  SDL_Surface* want = targetWithNoise(5);
  SDL_Surface* got = targetWithNoise(5);
  SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceRLE(copy, 1);
  SDL_SetClipRect(want, &c.at.clip);
  SDL_Rect d{c.at.x, c.at.y, kW, kH};
  ASSERT_EQ(SDL_BlitSurface(copy, nullptr, want, &d), 0);
  runs->blit(got, c.at.x, c.at.y, c.at.clip);

  int differ = 0;
  for (int y = 0; y < kTH; ++y)
    for (int x = 0; x < kTW; ++x)
      if (*pixelAt(want, x, y) != *pixelAt(got, x, y) && differ++ < 3)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << *pixelAt(got, x, y) << " instead of "
                      << *pixelAt(want, x, y);
  EXPECT_EQ(differ, 0);
  SDL_FreeSurface(want);
  SDL_FreeSurface(got);
  SDL_FreeSurface(copy);
}

std::vector<RunsCase> runsCases() {
  std::vector<RunsCase> out;
  for (const char* pattern : {"noise", "panel", "gaps", "binary", "ramp"})
    for (const Placement& p : kPlacements) out.push_back({pattern, p});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Patterns, PixelRunsBlit, ::testing::ValuesIn(runsCases()),
                         [](const auto& info) { return info.param.pattern + info.param.at.name; });

// Drawn any other way (a scaled blit), the runs give back the copy's pixels; a clear one may come
// back as 0, which blends to nothing just as it did.
TEST(PixelRuns, ExpandGivesBackTheCopy) {
  for (const char* pattern : {"noise", "gaps"}) {
    SDL_Surface* copy = copyOf(pattern);
    auto runs = PixelRuns::from(copy);
    ASSERT_NE(runs, nullptr);
    SDL_Surface* back = runs->expand();
    ASSERT_NE(back, nullptr);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const std::uint32_t p = *pixelAt(copy, x, y), q = *pixelAt(back, x, y);
        if (p >> 24) {
          ASSERT_EQ(q, p) << pattern << " at " << x << "," << y;
        } else {
          ASSERT_EQ(q >> 24, 0u) << pattern << " at " << x << "," << y;
        }
      }
    SDL_FreeSurface(back);
    SDL_FreeSurface(copy);
  }
}

TEST(PixelRuns, OnlyTheRenderersFormatIsTaken) {
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888);
  EXPECT_EQ(PixelRuns::from(other), nullptr);
  SDL_FreeSurface(other);
}

// Through the cache: a translucent image's copy made for a screen being built and blitted by
// blitOnto gives what scaling it and blitting the scaled pixels gives.
TEST(PixelRuns, ACachedCopyBlitsAsTheScaledImageWould) {
  engine::Assets assets{"", "", ""};
  SDL_Surface* target = targetWithNoise(9);
  SDL_Surface* want = targetWithNoise(9);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  SDL_Surface* source = copyOf("panel");
  {
    engine::render::TextureCache cache(assets, renderer, target);
    engine::render::ImageEntry* e = cache.imageEntry("panel", source);
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->opaque);
    const SDL_Rect whole{0, 0, kW, kH};
    engine::render::ScaledImage* v = cache.prescale(*e, whole, 131, 57);
    ASSERT_NE(v, nullptr);
    const SDL_Rect dst{-9, 30, 131, 57};
    SDL_SetSurfaceBlendMode(v->surf, SDL_BLENDMODE_BLEND);
    engine::render::blitOnto(renderer, target, v->surf, nullptr, dst);

    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, 131, 57, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect from = whole;
    ASSERT_EQ(SDL_BlitScaled(source, &from, scaled, nullptr), 0);
    SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(scaled, 1);
    SDL_Rect d = dst;
    SDL_BlitSurface(scaled, nullptr, want, &d);
    SDL_FreeSurface(scaled);
  }
  EXPECT_EQ(std::memcmp(target->pixels, want->pixels, static_cast<std::size_t>(target->pitch) * kTH), 0);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(source);
  SDL_FreeSurface(want);
  SDL_FreeSurface(target);
}

}  // namespace
