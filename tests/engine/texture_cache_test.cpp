// The texture cache's byte budget for scaled copies: it drops the copies no frame shows any more,
// least recently drawn first, and never one the last frame drew or one made for a screen being
// built. An opaque copy resampled row by row as draws show it, with SDL's pixels. Then what the
// decoder says of opacity, and a saved screenshot read back.
#include "engine/render/texture_cache.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/render.hpp"
#include "engine/render/clip_blend.hpp"
#include "tests/engine/test_images.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// A scaled copy blitted at its own size as the painter blits one: its rows shown filled first.
void blitCopy(SDL_Renderer* r, SDL_Surface* target, engine::render::ScaledImage& v, const SDL_Rect& dst) {
  SDL_Rect at = dst;
  if (!engine::render::fillShown(r, target, v, at)) return;
  SDL_SetSurfaceBlendMode(v.surf, v.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  engine::render::blitOnto(r, target, v.surf, nullptr, at);
}

using engine::render::ImageEntry;
using engine::render::TextureCache;

constexpr int kSource = 10;  // source images are 10 x 10
constexpr int kScaled = 20;  // drawn at 20 x 20
constexpr std::size_t kCopyBytes = std::size_t{kScaled} * kScaled * 4;

// A cache drawing onto a small surface, with three opaque images A, B and C.
class ScaledBudget : public ::testing::Test {
 protected:
  ScaledBudget() {
    target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(target);
    cache = std::make_unique<TextureCache>(assets, renderer, target);
    for (char c : std::string("ABC")) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSource, kSource, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
      sources[c] = s;
    }
  }
  ~ScaledBudget() override {
    cache.reset();
    for (auto& [c, s] : sources) SDL_FreeSurface(s);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
  }

  ImageEntry& entry(char c) { return *cache->imageEntry(std::string(1, c), sources[c]); }
  const SDL_Rect whole{0, 0, kSource, kSource};

  // A frame that draws the images named, then ends as the painter's frame does.
  void draw(const std::string& names) {
    cache->beginFrame();
    for (char c : names) {
      auto* v = cache->scaledImage(entry(c), whole, kScaled, kScaled);
      ASSERT_NE(v, nullptr);
      blitCopy(renderer, target, *v, SDL_Rect{0, 0, kScaled, kScaled});
    }
    cache->sweep();
  }
  // Copies made while a screen is built, between two frames.
  void prepare(const std::string& names) {
    for (char c : names) ASSERT_NE(cache->prescale(entry(c), whole, kScaled, kScaled), nullptr);
  }
  std::string kept() {
    std::string out;
    for (char c : std::string("ABC"))
      if (!entry(c).scaled.empty()) out += c;
    return out;
  }

  engine::Assets assets{"", "", ""};
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<TextureCache> cache;
  std::map<char, SDL_Surface*> sources;
};

struct BudgetCase {
  const char* name;
  // Frames drawn in order, each the images it draws; one starting with '+' prepares them instead.
  std::vector<std::string> steps;
  std::size_t budgetCopies;
  std::string kept;
};

class ScaledBudgetCases : public ScaledBudget, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(ScaledBudgetCases, KeepsWhatIsShownAndDropsTheRestPastTheBudget) {
  const BudgetCase& c = GetParam();
  cache->setScaledBudget(c.budgetCopies * kCopyBytes);
  for (const auto& step : c.steps) {
    if (step.starts_with('+')) {
      prepare(step.substr(1));
    } else {
      draw(step);
    }
  }
  EXPECT_EQ(kept(), c.kept);
  EXPECT_EQ(cache->scaledBytes(), c.kept.size() * kCopyBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Budget, ScaledBudgetCases,
    ::testing::Values(
        BudgetCase{"WithinTheBudgetNothingGoes", {"A", "B", "C"}, 3, "ABC"},
        BudgetCase{"ScreensNoLongerShownGo", {"AB", "C"}, 1, "C"},
        BudgetCase{"LeastRecentlyDrawnGoesFirst", {"A", "B", "C"}, 2, "BC"},
        BudgetCase{"WhatTheLastFrameDrewStaysPastTheBudget", {"AB", "ABC"}, 1, "ABC"},
        BudgetCase{"APreparedCopyWaitsForItsFirstFrame", {"A", "+B"}, 1, "AB"},
        BudgetCase{"APreparedCopyDrawnStaysAndTheOldScreenGoes", {"A", "+B", "B"}, 1, "B"},
        BudgetCase{"APreparedCopyNeverDrawnGoesAfterTheFrameThatSkippedIt", {"A", "+B", "A", "A"}, 1, "A"},
        BudgetCase{"AZeroBudgetKeepsOnlyTheLastFramesCopies", {"A", "B", "C"}, 0, "C"}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy made early in a frame must not push out one the last frame drew that this frame has not
// reached yet: it would be made again a moment later.
TEST_F(ScaledBudget, ANewCopyEarlyInAFrameKeepsTheOnesTheLastFrameDrew) {
  cache->setScaledBudget(kCopyBytes);
  draw("A");
  int mark = 0;  // a copy made again would not carry it
  entry('A').scaled.at(0).surf->userdata = &mark;
  draw("BA");
  ASSERT_EQ(entry('A').scaled.size(), 1u);
  EXPECT_EQ(entry('A').scaled[0].surf->userdata, &mark) << "A's copy was dropped and made again";
  draw("B");
  EXPECT_EQ(kept(), "B");
}

TEST_F(ScaledBudget, AnOpaqueSourceGivesAnOpaqueCopyWithoutBlending) {
  ImageEntry& e = entry('A');
  EXPECT_TRUE(e.opaque);
  cache->beginFrame();
  const auto* v = cache->scaledImage(e, whole, kScaled, kScaled);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->opaque);
  EXPECT_FALSE(SDL_HasSurfaceRLE(v->surf));
}

// ---- resampling row by row ----

// A surface whose every pixel differs from its neighbours, so that any pixel taken from the wrong
// place shows.
SDL_Surface* patterned(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < w; ++x)
      row[x] = 0xff000000u | static_cast<std::uint32_t>((y * 977 + x * 131) & 0xffffff);
  }
  return s;
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = static_cast<const std::uint8_t*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch;
    const auto* rb = static_cast<const std::uint8_t*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch;
    if (std::memcmp(ra, rb, static_cast<std::size_t>(a->w) * 4) != 0) return false;
  }
  return true;
}

struct ResampleCase {
  const char* name;
  int sourceW, sourceH;
  SDL_Rect src;
  int w, h;
};

class ResampleRows : public ::testing::TestWithParam<ResampleCase> {};

// Filled in three parts, the lowest first, the copy has the pixels SDL's own scaled blit gives.
TEST_P(ResampleRows, GivesThePixelsOfSDLsScaledBlit) {
  const ResampleCase& c = GetParam();
  SDL_Surface* source = patterned(c.sourceW, c.sourceH);
  SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* got = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_Rect from = c.src;
  ASSERT_EQ(SDL_BlitScaled(source, &from, want, nullptr), 0);
  const int a = c.h / 3, b = 2 * c.h / 3;
  engine::render::resampleRows(source, c.src, got, b, c.h);
  engine::render::resampleRows(source, c.src, got, 0, a);
  engine::render::resampleRows(source, c.src, got, a, b);
  EXPECT_TRUE(samePixels(want, got));
  SDL_FreeSurface(got);
  SDL_FreeSurface(want);
  SDL_FreeSurface(source);
}

// Columns `left`.. of a copy resampled on their own are those columns of the copy resampled whole.
TEST_P(ResampleRows, AWindowOfColumnsGivesThoseOfTheWhole) {
  const ResampleCase& c = GetParam();
  SDL_Surface* source = patterned(c.sourceW, c.sourceH);
  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
  engine::render::resampleRows(source, c.src, whole, 0, c.h);
  const int left = c.w / 4, cols = std::max(1, c.w / 2);
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, cols, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
  engine::render::resampleRows(source, c.src, part, 0, c.h, c.w, left);
  SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, cols, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
  SDL_Rect from{left, 0, cols, c.h};
  SDL_BlitSurface(whole, &from, want, nullptr);
  EXPECT_TRUE(samePixels(want, part));
  SDL_FreeSurface(want);
  SDL_FreeSurface(part);
  SDL_FreeSurface(whole);
  SDL_FreeSurface(source);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ResampleRows,
    ::testing::Values(ResampleCase{"PhoneBackground", 768, 1010, {0, 0, 768, 1010}, 1440, 1894},
                      ResampleCase{"Shrunk", 640, 480, {0, 0, 640, 480}, 213, 157},
                      ResampleCase{"OddFactors", 37, 23, {0, 0, 37, 23}, 101, 59},
                      ResampleCase{"WiderOnly", 50, 40, {0, 0, 50, 40}, 93, 40},
                      ResampleCase{"FrameOfASheet", 120, 90, {40, 30, 40, 30}, 75, 56},
                      ResampleCase{"OnePixel", 1, 1, {0, 0, 1, 1}, 9, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// An opaque picture prepared out of sight (a menu waiting above the screen) holds no pixels until
// a draw shows part of it; then only the rows shown are resampled, and what lands on the target is
// what a copy resampled whole gives.
TEST_F(ScaledBudget, AnOpaqueCopyIsResampledAsItsRowsAreShown) {
  SDL_Surface* source = patterned(16, 32);
  ImageEntry& e = *cache->imageEntry("P", source);
  ASSERT_TRUE(e.opaque);
  const SDL_Rect all{0, 0, 16, 32};
  auto* v = cache->prescale(e, all, 40, 80, 0, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->bytes(), 0u);

  cache->beginFrame();
  v = cache->scaledImage(e, all, 40, 80);
  ASSERT_NE(v, nullptr);
  // Its top 24 rows show at the target's bottom.
  blitCopy(renderer, target, *v, SDL_Rect{3, 40, 40, 80});
  EXPECT_EQ(v->rowsFrom, 0);
  EXPECT_EQ(v->rowsTo, 24);
  EXPECT_EQ(v->bytes(), std::size_t{40} * 24 * 4);
  cache->sweep();
  // Its lowest rows shown at the top: they come in, and the rows between, as the filled rows are one
  // span.
  cache->beginFrame();
  v = cache->scaledImage(e, all, 40, 80);
  blitCopy(renderer, target, *v, SDL_Rect{3, -56, 40, 80});
  EXPECT_EQ(v->rowsFrom, 0);
  EXPECT_EQ(v->rowsTo, 80);
  cache->sweep();

  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, 40, 80, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_Rect from = all;
  SDL_BlitScaled(source, &from, whole, nullptr);
  SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect at{3, 40, 40, 80};
  SDL_BlitSurface(whole, nullptr, want, &at);
  at = SDL_Rect{3, -56, 40, 80};
  SDL_BlitSurface(whole, nullptr, want, &at);
  EXPECT_TRUE(samePixels(want, target));
  SDL_FreeSurface(want);
  SDL_FreeSurface(whole);
  cache.reset();
  SDL_FreeSurface(source);
}

// A screen taken down and the next one built: the next copy is made in the buffer of the one let
// go, and shows its own pixels only, row by row as before. Buffers are kept only within the budget
// the copies leave.
TEST_F(ScaledBudget, ACopyMadeInTheBufferOfOneLetGoShowsOnlyItsOwnPixels) {
  constexpr std::size_t kBytes = std::size_t{40} * 80 * 4;
  SDL_Surface* first = patterned(16, 32);
  SDL_Surface* second = SDL_CreateRGBSurfaceWithFormat(0, 16, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  const std::uint32_t colour = SDL_MapRGBA(second->format, 200, 100, 50, 255);
  SDL_FillRect(second, nullptr, colour);
  const SDL_Rect all{0, 0, 16, 32};
  cache->setScaledBudget(kBytes);
  cache->beginFrame();
  auto* v = cache->scaledImage(*cache->imageEntry("P", first), all, 40, 80);
  ASSERT_NE(v, nullptr);
  blitCopy(renderer, target, *v, SDL_Rect{0, 0, 40, 80});
  const void* buffer = v->pixels;
  cache->sweep();
  cache->releaseImagesExcept({});
  // The rows the target showed were written.
  EXPECT_EQ(cache->keptBufferBytes(), std::size_t{40} * 64 * 4);

  for (const SDL_Rect& at : {SDL_Rect{3, 40, 40, 80}, SDL_Rect{3, -56, 40, 80}}) {
    cache->beginFrame();
    v = cache->scaledImage(*cache->imageEntry("Q", second), all, 40, 80);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->pixels, buffer);
    // Counted at what its buffer holds resident, not only at the rows it filled.
    EXPECT_GE(v->bytes(), std::size_t{40} * 64 * 4);
    blitCopy(renderer, target, *v, at);
    cache->sweep();
  }
  EXPECT_EQ(cache->keptBufferBytes(), 0u);
  for (int y = 0; y < target->h; ++y) {
    if (y >= 24 && y < 40) continue;  // between the two draws: the first picture's
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(y) * target->pitch);
    for (int x = 3; x < 43; ++x) ASSERT_EQ(row[x], colour) << "at " << x << ", " << y;
  }

  // Past the budget a buffer let go is freed at the frame's end.
  cache->setScaledBudget(0);
  cache->releaseImagesExcept({});
  cache->beginFrame();
  cache->sweep();
  EXPECT_EQ(cache->keptBufferBytes(), 0u);
  cache.reset();
  SDL_FreeSurface(first);
  SDL_FreeSurface(second);
}

// "" when two surfaces of one size hold the same pixels, else where they first differ.
std::string firstDifference(const SDL_Surface* a, const SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y) {
    for (int x = 0; x < a->w; ++x) {
      const auto p = static_cast<const std::uint32_t*>(a->pixels)[y * a->pitch / 4 + x];
      const auto q = static_cast<const std::uint32_t*>(b->pixels)[y * b->pitch / 4 + x];
      if (p != q) return std::to_string(x) + "," + std::to_string(y);
    }
  }
  return "";
}

// A picture wider than the target (a background cut at both sides): its copy holds only the columns
// on the target, and what lands there is what the whole copy gives. Moved across, it is widened to
// the whole once and still shows the same pixels.
struct WideCase {
  const char* name;
  bool opaque;
  // Made when a screen is built, or on the first draw.
  bool prepared;
};

class WideCopies : public ScaledBudget, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WideCopies, HoldOnlyTheColumnsOnTheTargetUntilMoved) {
  const WideCase& c = GetParam();
  constexpr int kW = 104, kH = 48;
  SDL_Surface* source = patterned(26, 12);
  if (!c.opaque) {
    for (int y = 0; y < source->h; ++y)
      for (int x = 0; x < source->w; ++x)
        static_cast<std::uint32_t*>(source->pixels)[y * source->pitch / 4 + x] &= 0x80ffffffu;
  }
  const SDL_Rect all{0, 0, 26, 12};
  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  engine::render::resampleRows(source, all, whole, 0, kH);
  SDL_SetSurfaceBlendMode(whole, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // As a translucent copy is blitted: encoded in runs.
  if (!c.opaque) SDL_SetSurfaceRLE(whole, 1);
  SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_ARGB8888);
  ImageEntry& e = *cache->imageEntry("W", source);
  ASSERT_EQ(e.opaque, c.opaque);

  SDL_Rect at{-20, 8, kW, kH};
  if (c.prepared) {
    ASSERT_NE(cache->prescale(e, all, kW, kH, 0, kH, 20, 84), nullptr);
  }
  cache->beginFrame();
  auto* v = cache->scaledImage(e, all, kW, kH, 20, 84);
  ASSERT_NE(v, nullptr);
  blitCopy(renderer, target, *v, at);
  cache->sweep();
  EXPECT_EQ(v->left, 20);
  EXPECT_EQ(v->heldCols(), target->w);
  EXPECT_EQ(v->bytes(), std::size_t{64} * kH * 4);
  SDL_Rect to = at;
  SDL_BlitSurface(whole, nullptr, want, &to);
  EXPECT_EQ(firstDifference(want, target), "");

  at.x = -30;
  cache->beginFrame();
  v = cache->scaledImage(e, all, kW, kH, 30, 94);
  ASSERT_NE(v, nullptr);
  blitCopy(renderer, target, *v, at);
  cache->sweep();
  EXPECT_EQ(v->heldCols(), kW);
  EXPECT_EQ(v->bytes(), std::size_t{kW} * kH * 4);
  to = at;
  SDL_BlitSurface(whole, nullptr, want, &to);
  EXPECT_EQ(firstDifference(want, target), "");

  SDL_FreeSurface(want);
  SDL_FreeSurface(whole);
  cache.reset();
  SDL_FreeSurface(source);
}

INSTANTIATE_TEST_SUITE_P(Pictures, WideCopies,
                         ::testing::Values(WideCase{"OpaqueDrawn", true, false},
                                           WideCase{"OpaquePrepared", true, true},
                                           WideCase{"TranslucentDrawn", false, false},
                                           WideCase{"TranslucentPrepared", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A large copy of a picture made of flat shapes is held as runs, at a fraction of its pixels' room,
// and lands on the target as the copy's own pixels would: blitted as SDL blits them (encoded in
// runs when translucent), or faded as blitFaded fades them; a tinted draw gets those pixels back.
// A picture without long runs (a photograph) keeps a copy of pixels.
struct RunsCase {
  const char* name;
  bool opaque;
  std::uint8_t alpha;
  SDL_Point at;
  SDL_Rect clip;  // w 0: none
  // Made smaller than the picture rather than larger.
  bool smaller;
};

class RunsCopies : public ScaledBudget, public ::testing::WithParamInterface<RunsCase> {};

// Bands of flat colour with a few shapes across them, half of them translucent unless opaque.
SDL_Surface* flatShapes(int w, int h, bool opaque) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  const std::uint32_t alpha = opaque ? 0xff000000u : 0x40000000u;
  SDL_FillRect(s, nullptr, 0xff2080c0u);
  for (int i = 0; i < 12; ++i) {
    SDL_Rect rc{(i * 37) % (w - 20), (i * 23) % (h - 12), 9 + i * 5, 3 + (i * 7) % 19};
    SDL_FillRect(s, &rc, (i % 2 ? alpha : 0xff000000u) | (0x101010u * static_cast<std::uint32_t>(i + 1)));
  }
  // Single pixels of their own: runs of one.
  for (int y = 0; y < h; y += 9)
    static_cast<std::uint32_t*>(s->pixels)[y * s->pitch / 4 + y % w] = alpha | 0x7f;
  return s;
}

TEST_P(RunsCopies, LandAsTheirPixelsWould) {
  const RunsCase& c = GetParam();
  const int sw = 160, sh = 100;
  const int kW = c.smaller ? 150 : 400, kH = c.smaller ? 440 : 250;
  SDL_Surface* source = flatShapes(sw, c.smaller ? 600 : sh, c.opaque);
  const SDL_Rect all{0, 0, source->w, source->h};
  SDL_Surface* canvas = patterned(300, 300);
  SDL_Surface* ours = SDL_DuplicateSurface(canvas);
  SDL_Surface* want = SDL_DuplicateSurface(canvas);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(ours);
  SDL_Renderer* rw = SDL_CreateSoftwareRenderer(want);
  ASSERT_TRUE(source && canvas && ours && want && r && rw);
  TextureCache big(assets, r, ours);
  ImageEntry& e = *big.imageEntry("F", source);
  big.beginFrame();
  auto* v = big.scaledImage(e, all, kW, kH);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(v->runs, nullptr);
  EXPECT_EQ(v->surf, nullptr);
  EXPECT_EQ(v->opaque, c.opaque);
  EXPECT_LT(v->bytes(), static_cast<std::size_t>(kW) * kH * 4 / 8);

  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  engine::render::resampleRows(source, all, whole, 0, kH);
  SDL_Rect clip = c.clip.w > 0 ? c.clip : SDL_Rect{0, 0, ours->w, ours->h};
  if (c.clip.w > 0) SDL_RenderSetClipRect(rw, &clip);
  engine::render::blitRuns(*v->runs, v->w, v->h, ours, c.at, clip, v->opaque, c.alpha);
  SDL_Rect to{c.at.x, c.at.y, kW, kH};
  if (c.alpha == 255) {
    SDL_SetSurfaceBlendMode(whole, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (!c.opaque) SDL_SetSurfaceRLE(whole, 1);
    SDL_SetClipRect(want, &clip);
    SDL_BlitSurface(whole, nullptr, want, &to);
  } else {
    ASSERT_TRUE(engine::render::blitFaded(rw, want, whole, nullptr, to, c.alpha));
  }
  EXPECT_EQ(firstDifference(ours, want), "");

  // Tinted, it is drawn from pixels: the copy's own.
  SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  engine::render::resampleRows(source, all, fresh, 0, kH);
  ASSERT_TRUE(big.unpack(*v));
  EXPECT_EQ(v->runs, nullptr);
  ASSERT_NE(v->surf, nullptr);
  EXPECT_EQ(firstDifference(v->surf, fresh), "");
  EXPECT_EQ(SDL_HasSurfaceRLE(v->surf), c.opaque ? SDL_FALSE : SDL_TRUE);

  big.clear();
  SDL_DestroyRenderer(r);
  SDL_DestroyRenderer(rw);
  for (SDL_Surface* s : {source, canvas, ours, want, whole, fresh}) SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, RunsCopies,
    ::testing::Values(RunsCase{"OpaqueAcrossTheEdges", true, 255, {-37, -11}, {}, false},
                      RunsCase{"TranslucentAcrossTheEdges", false, 255, {-61, 90}, {}, false},
                      RunsCase{"TranslucentWithinAClip", false, 255, {-5, 7}, {20, 30, 150, 81}, false},
                      RunsCase{"OpaqueFaded", true, 77, {-90, -40}, {}, false},
                      RunsCase{"TranslucentFaded", false, 128, {-3, 60}, {}, false},
                      RunsCase{"OpaqueSmaller", true, 255, {10, -70}, {}, true},
                      RunsCase{"TranslucentSmallerFaded", false, 200, {-20, -100}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScaledBudget, APictureWithoutLongRunsKeepsACopyOfPixels) {
  SDL_Surface* photo = patterned(160, 100);
  SDL_Surface* canvas = patterned(300, 300);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(canvas);
  TextureCache big(assets, r, canvas);
  ImageEntry& e = *big.imageEntry("P", photo);
  big.beginFrame();
  auto* v = big.scaledImage(e, SDL_Rect{0, 0, 160, 100}, 400, 250);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->runs, nullptr);
  EXPECT_NE(v->surf, nullptr);
  EXPECT_TRUE(e.shortRuns) << "its runs are looked for once";
  big.clear();
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(canvas);
  SDL_FreeSurface(photo);
}

// A faded copy blitted straight onto the target gives the pixels the software renderer gives for
// its texture copied with that alpha: random pixels over random ones, the extremes of alpha too.
struct FadedBlitCase {
  const char* name;
  std::uint8_t alpha;
  SDL_Rect src;   // part of the 53 x 37 image; w 0: all of it
  SDL_Rect dst;   // its own size
  SDL_Rect clip;  // w 0: none
};

class FadedBlit : public ::testing::TestWithParam<FadedBlitCase> {};

TEST_P(FadedBlit, GivesThePixelsOfTheTextureCopiedFaded) {
  const auto& c = GetParam();
  const int w = 53, h = 37, tw = 80, th = 56;
  std::uint32_t seed = 777;
  auto filled = [&seed](int sw, int sh) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < sh; ++y) {
      for (int x = 0; x < sw; ++x) {
        seed = seed * 1664525u + 1013904223u;
        std::uint32_t v = seed;
        if (x % 7 == 0) v |= 0xff000000u;  // opaque and clear pixels among the rest
        if (x % 7 == 1) v &= 0x00ffffffu;
        static_cast<std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = v;
      }
    }
    return s;
  };
  SDL_Surface* image = filled(w, h);
  SDL_Surface* ours = filled(tw, th);
  SDL_Surface* sdl = SDL_DuplicateSurface(ours);
  SDL_Renderer* ro = SDL_CreateSoftwareRenderer(ours);
  SDL_Renderer* rs = SDL_CreateSoftwareRenderer(sdl);
  ASSERT_TRUE(image && ours && sdl && ro && rs);
  const SDL_Rect* src = c.src.w > 0 ? &c.src : nullptr;
  if (c.clip.w > 0) {
    SDL_RenderSetClipRect(ro, &c.clip);
    SDL_RenderSetClipRect(rs, &c.clip);
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(rs, image);
  ASSERT_TRUE(tex);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(tex, c.alpha);
  SDL_RenderCopy(rs, tex, src, &c.dst);
  SDL_RenderFlush(rs);
  ASSERT_TRUE(engine::render::blitFaded(ro, ours, image, src, c.dst, c.alpha));
  EXPECT_EQ(firstDifference(ours, sdl), "");
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ro);
  SDL_DestroyRenderer(rs);
  for (SDL_Surface* s : {image, ours, sdl}) SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(
    Fades, FadedBlit,
    ::testing::Values(FadedBlitCase{"Half", 128, {}, {9, 5, 53, 37}, {}},
                      FadedBlitCase{"AlmostGone", 1, {}, {9, 5, 53, 37}, {}},
                      FadedBlitCase{"AlmostWhole", 254, {}, {9, 5, 53, 37}, {}},
                      FadedBlitCase{"APartAcrossTheEdges", 77, {4, 6, 40, 30}, {-11, 40, 40, 30}, {}},
                      FadedBlitCase{"WithinAClip", 200, {}, {20, 10, 53, 37}, {25, 12, 30, 17}}),
    [](const ::testing::TestParamInfo<FadedBlitCase>& i) { return std::string(i.param.name); });

// Decoded without an alpha channel, an image is known opaque; one with alpha is not, whatever
// its pixels (the texture cache then looks at them).
class AssetsOpacity : public enginetest::EngineFixture {};

TEST_F(AssetsOpacity, AnImageWithoutAlphaIsKnownOpaqueAndOneWithAlphaIsNot) {
  const std::string bmp = e().device().temporaryDir() + "/plain.bmp";
  enginetest::writeBmp(bmp, 8, 8);
  const std::string png = e().device().temporaryDir() + "/alpha.png";
  SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(a, nullptr, SDL_MapRGBA(a->format, 1, 2, 3, 255));
  ASSERT_EQ(IMG_SavePNG(a, png.c_str()), 0);
  SDL_FreeSurface(a);

  engine::Assets& assets = e().assets();
  EXPECT_FALSE(assets.opaque(bmp)) << "not decoded yet";
  SDL_Surface* plain = assets.image(bmp);
  SDL_Surface* alpha = assets.image(png);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(plain->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(alpha->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_TRUE(assets.opaque(bmp));
  EXPECT_FALSE(assets.opaque(png));
  EXPECT_FALSE(assets.opaque(e().device().temporaryDir() + "/missing.jpg"));
}

// The screenshot is written from the frame's own rows: read back, it has the frame's pixels,
// translucent ones included.
class ScreenshotFile : public enginetest::EngineFixture {
 protected:
  ScreenshotFile() : renderer(e(), engine::Renderer::Mode::Headless) {}
  engine::Renderer renderer;
};

TEST_F(ScreenshotFile, ReadBackItHasTheFramesPixels) {
  auto bg = engine::newRect(&root(), 384, 512, 768, 1024);
  bg->paint.fill = engine::Color::rgb(12, 34, 56);
  auto half = engine::newRect(&root(), 300, 400, 200, 100);
  half->paint.fill = engine::Color::rgb(250, 10, 100);
  half->alpha = 0.5f;
  auto dot = engine::newCircle(&root(), 500, 600, 40);
  dot->paint.fill = engine::Color::rgb(0, 200, 20);
  renderer.renderFrame();
  const std::string path = e().device().temporaryDir() + "/frame.png";
  ASSERT_TRUE(renderer.savePng(path));

  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  SDL_Surface* read = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->w, renderer.pixelWidth());
  ASSERT_EQ(read->h, renderer.pixelHeight());
  int differing = 0;
  for (int y = 0; y < read->h; y += 3) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(read->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * read->pitch);
    for (int x = 0; x < read->w; x += 3) {
      const engine::Color c = renderer.pixel(x, y);
      const std::uint32_t want = (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) |
                                 (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
      if (row[x] != want) ++differing;
    }
  }
  SDL_FreeSurface(read);
  EXPECT_EQ(differing, 0);
}

}  // namespace
