// A surface left uncleared owns its pixels as one SDL made does: freed with it, or when run-length
// encoding lets them go, and blitted the same. (The AddressSanitizer build checks the freeing.)
#include "engine/surfaces.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Translucent and clear runs, so that run-length encoding keeps a few of each.
void paint(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const std::uint32_t alpha = (x / 3 + y) % 4 == 0 ? 0 : ((x * 37 + y * 11) & 0xff);
      row[x] = (alpha << 24) | static_cast<std::uint32_t>((y * 977 + x * 131) & 0xffffff);
    }
  }
}

SDL_Surface* blitted(SDL_Surface* picture) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 30, 60, 90, 255));
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceRLE(picture, 1);
  SDL_Rect at{5, 3, 0, 0};
  SDL_BlitSurface(picture, nullptr, target, &at);
  // Encoded, then decoded for reading and encoded again.
  SDL_LockSurface(picture);
  SDL_UnlockSurface(picture);
  at = SDL_Rect{-4, 10, 0, 0};
  SDL_BlitSurface(picture, nullptr, target, &at);
  return target;
}

TEST(UnclearedSurface, IsBlittedAndFreedAsOneSDLMade) {
  SDL_Surface* ours = engine::unclearedSurface(23, 17);
  ASSERT_NE(ours, nullptr);
  EXPECT_EQ(ours->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(ours->pitch, 23 * 4);
  EXPECT_FALSE(ours->flags & SDL_PREALLOC);
  SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 23, 17, 32, SDL_PIXELFORMAT_ARGB8888);
  paint(ours);
  paint(theirs);
  SDL_Surface* a = blitted(ours);
  SDL_Surface* b = blitted(theirs);
  for (int y = 0; y < a->h; ++y) {
    ASSERT_EQ(std::memcmp(static_cast<std::uint8_t*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch,
                          static_cast<std::uint8_t*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch,
                          static_cast<std::size_t>(a->w) * 4),
              0)
        << "row " << y;
  }
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(theirs);
}

TEST(UnclearedSurface, FreedUnencodedAndRefusedPastWhatAPitchHolds) {
  SDL_Surface* s = engine::unclearedSurface(8, 8, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ABGR8888);
  SDL_FreeSurface(s);
  EXPECT_EQ(engine::unclearedSurface(1 << 20, 1 << 12), nullptr);
}

}  // namespace
