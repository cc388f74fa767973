#pragma once

// A picture of random pixels for the tests that compare the renderer's loops with SDL's.

#include <SDL.h>

#include <cstdint>

namespace enginetest {

// ARGB pixels from `seed`: runs of clear and of solid pixels between pixels of any alpha, as
// pictures have them; all solid when `opaque`.
inline SDL_Surface* randomSurface(int w, int h, std::uint32_t seed, bool opaque = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      std::uint32_t v = seed;
      const int run = (x / 8 + y) % 4;
      if (run == 1) v &= 0x00ffffffu;
      if (run == 2 || opaque) v |= 0xff000000u;
      row[x] = v;
    }
  }
  return s;
}

}  // namespace enginetest
