// The renderer's own pixel loops give the pixels SDL gives: a picture blended by its own alpha as
// SDL_BlitSurface blends it (over every kind of pixel, cut by the source's edges and the clip), and a
// fill blended from another surface as the same fill blended in place, and rectangles filled
// straight into the target as the renderer fills them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "engine/render/clip_blend.hpp"
#include "engine/render/shapes.hpp"
#include "tests/engine/random_surface.hpp"

namespace {

using enginetest::randomSurface;

// Pixels that differ within `rc` (null: everywhere).
// Flat shapes, as a veil over the screen is made of: bands of one pixel value each, clear, solid
// and translucent, across and down.
SDL_Surface* flatSurface(int w, int h) {
  const std::uint32_t values[] = {0x00000000u, 0x1fffffffu, 0xff2040a0u, 0x80c01060u, 0x2c10ff10u};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = values[(x * 3 / w + y * 2 / h * 2) % 5];
  }
  return s;
}

int differing(const SDL_Surface* a, const SDL_Surface* b, const SDL_Rect* rc = nullptr) {
  const SDL_Rect all{0, 0, a->w, a->h};
  if (!rc) rc = &all;
  int n = 0;
  for (int y = rc->y; y < rc->y + rc->h; ++y) {
    const auto* ra =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch);
    const auto* rb =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = rc->x; x < rc->x + rc->w; ++x) n += ra[x] != rb[x];
  }
  return n;
}

struct BlendCase {
  std::string name;
  int srcW, srcH;
  SDL_Rect from;
  SDL_Point to;
  SDL_Rect clip;
  bool rle = false;    // SDL blits the picture's runs (SDL_SetSurfaceRLE), which it blends otherwise
  bool flat = false;   // a picture of flat shapes, blended by its runs of one value
  bool copy = false;   // copied (SDL_BLENDMODE_NONE), not blended
  int W = 80, H = 60;  // the target's size: a screen's worth of rows is cut into bands
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class BlendPixels : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendPixels, MatchesSdlsBlit) {
  const BlendCase& c = GetParam();
  const int W = c.W, H = c.H;
  // SDL's blit of an encoded picture drops its pixels: each side has its own copy.
  SDL_Surface* src = c.flat ? flatSurface(c.srcW, c.srcH) : randomSurface(c.srcW, c.srcH, 99);
  SDL_Surface* sdlSrc = c.flat ? flatSurface(c.srcW, c.srcH) : randomSurface(c.srcW, c.srcH, 99);
  SDL_Surface* ours = randomSurface(W, H, 7);
  SDL_Surface* sdl = randomSurface(W, H, 7);
  ASSERT_TRUE(src && sdlSrc && ours && sdl);
  for (SDL_Surface* s : {src, sdlSrc}) {
    SDL_SetSurfaceBlendMode(s, c.copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(s, c.rle ? 1 : 0);
  }
  SDL_SetClipRect(sdl, &c.clip);
  SDL_Rect from = c.from, to{c.to.x, c.to.y, c.from.w, c.from.h};
  SDL_BlitSurface(sdlSrc, &from, sdl, &to);
  engine::render::PictureRuns runs;
  ASSERT_EQ(engine::render::PictureRuns::make(src, &runs), c.flat)
      << "runs are worth it for flat shapes only";
  ASSERT_TRUE(engine::render::blendPixels(src, c.from, ours, c.to, c.clip, c.flat ? &runs : nullptr));
  EXPECT_EQ(differing(ours, sdl), 0);
  // What SDL blits otherwise is left to SDL.
  SDL_SetSurfaceAlphaMod(src, 128);
  EXPECT_FALSE(engine::render::blendPixels(src, c.from, ours, c.to, c.clip));
  SDL_FreeSurface(src);
  SDL_FreeSurface(sdlSrc);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(sdl);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, BlendPixels,
    ::testing::Values(
        BlendCase{"whole", 64, 48, {0, 0, 64, 48}, {5, 4}, {0, 0, 80, 60}},
        BlendCase{"oddWidth", 37, 20, {0, 0, 37, 20}, {3, 9}, {0, 0, 80, 60}},
        BlendCase{"partOfTheSource", 64, 48, {9, 5, 30, 21}, {40, 30}, {0, 0, 80, 60}},
        BlendCase{"pastTheSourcesEdge", 40, 30, {25, 20, 30, 30}, {0, 0}, {0, 0, 80, 60}},
        BlendCase{"acrossTheTargetsEdges", 64, 48, {0, 0, 64, 48}, {-13, 30}, {0, 0, 80, 60}},
        BlendCase{"withinAClip", 64, 48, {0, 0, 64, 48}, {2, 2}, {17, 11, 23, 19}},
        BlendCase{"outsideTheClip", 20, 20, {0, 0, 20, 20}, {50, 30}, {0, 0, 30, 20}},
        BlendCase{"encoded", 64, 48, {0, 0, 64, 48}, {5, 4}, {0, 0, 80, 60}, true},
        BlendCase{"encodedOddWidth", 37, 20, {0, 0, 37, 20}, {3, 9}, {0, 0, 80, 60}, true},
        BlendCase{"encodedPartWithinAClip", 64, 48, {9, 5, 30, 21}, {-4, 2}, {7, 11, 23, 19}, true},
        BlendCase{"flatShapes", 210, 48, {0, 0, 210, 48}, {-70, 6}, {0, 0, 80, 60}, false, true},
        BlendCase{"flatShapesEncoded", 210, 48, {0, 0, 210, 48}, {-70, 6}, {0, 0, 80, 60}, true, true},
        BlendCase{"flatShapesInPart", 210, 48, {133, 9, 50, 30}, {-6, 40}, {3, 2, 60, 51}, true, true},
        BlendCase{"copied", 64, 48, {9, 5, 30, 21}, {-4, 2}, {7, 11, 23, 19}, false, false, true},
        BlendCase{"aScreensWorth",
                  700,
                  520,
                  {3, 1, 690, 515},
                  {-2, 4},
                  {0, 9, 690, 500},
                  false,
                  false,
                  false,
                  700,
                  520},
        BlendCase{"aScreensWorthEncoded",
                  700,
                  520,
                  {0, 0, 700, 520},
                  {1, -3},
                  {0, 0, 700, 520},
                  true,
                  false,
                  false,
                  700,
                  520},
        BlendCase{"aScreensWorthOfFlatShapes",
                  700,
                  520,
                  {0, 0, 700, 520},
                  {0, 0},
                  {5, 0, 690, 511},
                  false,
                  true,
                  false,
                  700,
                  520},
        BlendCase{"aScreensWorthCopied",
                  700,
                  520,
                  {0, 2, 700, 515},
                  {0, 0},
                  {0, 0, 700, 510},
                  false,
                  false,
                  true,
                  700,
                  520}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

// A screen's worth, cut into bands.
TEST(BlendFillFrom, GivesWhatTheFillInPlaceGives) {
  SDL_Surface* below = randomSurface(700, 420, 3);
  SDL_Surface* inPlace = randomSurface(700, 420, 3);
  SDL_Surface* ours = randomSurface(700, 420, 11);
  ASSERT_TRUE(below && inPlace && ours);
  const SDL_Rect rc{3, 2, 661, 415};
  const SDL_Color c{20, 40, 200, 179};
  engine::render::blendFill(inPlace, rc, c);
  engine::render::blendFillFrom(below, ours, rc, c);
  EXPECT_EQ(differing(ours, inPlace, &rc), 0);
  // Outside the fill the target keeps its own pixels.
  SDL_Surface* before = randomSurface(700, 420, 11);
  const SDL_Rect left{0, 0, 3, 420};
  EXPECT_EQ(differing(ours, before, &left), 0);
  SDL_FreeSurface(before);
  SDL_FreeSurface(below);
  SDL_FreeSurface(inPlace);
  SDL_FreeSurface(ours);
}

struct FillCase {
  std::string name;
  SDL_Rect rc;  // the rectangle in device pixels
  float radius;
  SDL_Color fill;
  std::optional<SDL_Color> stroke;
  std::optional<SDL_Rect> clip;
  int W = 120, H = 90;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillStraight : public ::testing::TestWithParam<FillCase> {};

// The same shapes drawn by the renderer's own fills (Shapes given the target) and by SDL's (Shapes
// drawing through the renderer alone), each onto the same noise: every pixel the same, inside the
// shape, on its edges and outside the clip.
TEST_P(FillStraight, GivesTheRenderersPixels) {
  const FillCase& c = GetParam();
  SDL_Surface* ours = randomSurface(c.W, c.H, 5);
  SDL_Surface* sdl = randomSurface(c.W, c.H, 5);
  ASSERT_TRUE(ours && sdl);
  for (SDL_Surface* s : {ours, sdl}) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    ASSERT_TRUE(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    if (c.clip) SDL_RenderSetClipRect(r, &*c.clip);
    {
      engine::render::ClipBlend state(r);
      engine::render::Shapes shapes(r, state);
      if (s == ours) shapes.setTarget(s);
      shapes.axisRoundRect(static_cast<float>(c.rc.x), static_cast<float>(c.rc.y),
                           static_cast<float>(c.rc.x + c.rc.w), static_cast<float>(c.rc.y + c.rc.h), c.radius,
                           3, c.fill, c.stroke);
      SDL_RenderFlush(r);
    }
    SDL_DestroyRenderer(r);
  }
  EXPECT_EQ(differing(ours, sdl), 0);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(sdl);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FillStraight,
    ::testing::Values(
        FillCase{"opaqueCard", {10, 8, 90, 60}, 12, {250, 250, 250, 255}, std::nullopt, std::nullopt},
        FillCase{"opaqueSquare", {3, 4, 50, 41}, 0, {20, 90, 160, 255}, std::nullopt, std::nullopt},
        FillCase{"translucentCard", {10, 8, 90, 60}, 12, {200, 30, 60, 140}, std::nullopt, std::nullopt},
        FillCase{"strokedCard",
                 {12, 10, 80, 50},
                 9,
                 {255, 255, 255, 255},
                 SDL_Color{90, 20, 120, 255},
                 std::nullopt},
        FillCase{"clipped", {10, 8, 90, 60}, 12, {40, 200, 90, 255}, std::nullopt, SDL_Rect{30, 0, 40, 50}},
        FillCase{"acrossTheEdges", {-20, -10, 160, 70}, 15, {0, 0, 0, 255}, std::nullopt, std::nullopt},
        // A screen's worth, cut into bands.
        FillCase{"aScreensWorth",
                 {0, 6, 700, 500},
                 30,
                 {230, 236, 240, 255},
                 std::nullopt,
                 SDL_Rect{0, 0, 700, 480},
                 700,
                 520}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

}  // namespace
