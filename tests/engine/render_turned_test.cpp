// A picture turned a quarter by the renderer's own loop gives the pixels the software renderer
// gives for the same copy at 90 degrees: scaled up and down, at fractional places, cut by the clip
// and the target's edges, copied opaque or blended by its alpha.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "engine/render/turned.hpp"
#include "tests/engine/random_surface.hpp"

namespace {

using enginetest::randomSurface;

// "" when both hold the same pixels, else where they first differ.
std::string firstDifference(const SDL_Surface* a, const SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y) {
    const auto* ra =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch);
    const auto* rb =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x) {
      if (ra[x] != rb[x]) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return "";
}

struct TurnCase {
  std::string name;
  int srcW, srcH;
  SDL_Rect from;
  SDL_FRect dst;
  SDL_Rect clip;
  bool copy = false;  // an opaque picture copied (SDL_BLENDMODE_NONE), not blended
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class TurnedQuarter : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnedQuarter, MatchesTheRenderersTurnedCopy) {
  const TurnCase& c = GetParam();
  constexpr int W = 120, H = 100;
  SDL_Surface* src = randomSurface(c.srcW, c.srcH, 31, c.copy);
  SDL_Surface* ours = randomSurface(W, H, 5, false);
  SDL_Surface* sdl = randomSurface(W, H, 5, false);
  ASSERT_TRUE(src && ours && sdl);

  SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdl);
  ASSERT_TRUE(r);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, src);
  ASSERT_TRUE(tex);
  SDL_SetTextureBlendMode(tex, c.copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderSetClipRect(r, &c.clip);
  const SDL_FPoint centre{0, 0};
  SDL_RenderCopyExF(r, tex, &c.from, &c.dst, 90.0, &centre, SDL_FLIP_NONE);
  SDL_RenderFlush(r);

  ASSERT_TRUE(engine::render::drawTurnedQuarter(ours, c.clip, src, c.from, c.dst, 90.0, c.copy));
  EXPECT_EQ(firstDifference(ours, sdl), "");
  // Any other angle is left to the renderer.
  EXPECT_FALSE(engine::render::drawTurnedQuarter(ours, c.clip, src, c.from, c.dst, 89.9999, c.copy));

  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(src);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(sdl);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, TurnedQuarter,
    ::testing::Values(
        TurnCase{"ownSize", 40, 30, {0, 0, 40, 30}, {60, 10, 40, 30}, {0, 0, 120, 100}},
        TurnCase{"stretched", 23, 9, {0, 0, 23, 9}, {50.4f, 3.7f, 81.6f, 40.2f}, {0, 0, 120, 100}},
        TurnCase{"shrunk", 90, 70, {0, 0, 90, 70}, {70.9f, 12.2f, 51.3f, 33.8f}, {0, 0, 120, 100}},
        TurnCase{"partOfTheSource", 64, 48, {9, 5, 30, 21}, {80, 2, 57, 44}, {0, 0, 120, 100}},
        TurnCase{
            "acrossTheTargetsEdges", 30, 20, {0, 0, 30, 20}, {35.5f, -20.25f, 140, 50}, {0, 0, 120, 100}},
        TurnCase{"withinAClip", 30, 20, {0, 0, 30, 20}, {90, 5, 80, 60}, {37, 11, 41, 53}},
        TurnCase{"outsideTheClip", 30, 20, {0, 0, 30, 20}, {40, 5, 30, 20}, {60, 0, 60, 100}},
        TurnCase{"copiedOpaque", 23, 9, {0, 0, 23, 9}, {50.4f, 3.7f, 81.6f, 40.2f}, {0, 0, 120, 100}, true},
        TurnCase{"copiedWithinAClip", 64, 48, {9, 5, 30, 21}, {90, 5, 80, 60}, {37, 11, 41, 53}, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
