#include "engine/render/turned.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/clip_blend.hpp"

namespace engine::render {

namespace {
const std::uint32_t* srcRow(const SDL_Surface* s, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// The renderer's nearest-neighbour stretch picks, for each of `to` positions, the source position
// at the middle of its step, in 16.16 fixed point.
std::int64_t stepOf(int from, int to) { return (static_cast<std::int64_t>(from) << 16) / to; }
int pick(std::int64_t step, int i) { return static_cast<int>((step / 2 + step * i) >> 16); }
}  // namespace

bool drawTurnedQuarter(SDL_Surface* target, const SDL_Rect& clip, SDL_Surface* src, const SDL_Rect& from,
                       const SDL_FRect& dst, double angle, bool copy) {
  // Only an exact quarter: the renderer turns any other angle, however near, by sampling.
  if (angle != 90.0 || !src || !target || !src->pixels || SDL_HasSurfaceRLE(src) || SDL_MUSTLOCK(target))
    return false;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888 || target->format->format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  if (from.x < 0 || from.y < 0 || from.w <= 0 || from.h <= 0 || from.x + from.w > src->w ||
      from.y + from.h > src->h)
    return false;
  // The renderer's whole-pixel destination, cut towards zero; turned about its top-left corner,
  // the picture then lies to that corner's left, as high as the destination is wide.
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  if (w <= 0 || h <= 0) return false;
  const SDL_Rect turned{static_cast<int>(dst.x) - h, static_cast<int>(dst.y), h, w};
  SDL_Rect shown;
  const SDL_Rect whole{0, 0, target->w, target->h};
  if (!SDL_IntersectRect(&turned, &clip, &shown) || !SDL_IntersectRect(&shown, &whole, &shown)) return true;

  // A turned row reads one column of the scaled picture, from its bottom up: the source column is
  // the row's, and the source row of every shown column is the same on every row.
  const std::int64_t stepX = stepOf(from.w, w), stepY = stepOf(from.h, h);
  std::vector<int> rowOf(static_cast<std::size_t>(shown.w));
  for (int i = 0; i < shown.w; ++i) rowOf[i] = from.y + pick(stepY, h - 1 - (shown.x - turned.x + i));

  // A few rows at a time, blitted as SDL blits its turned surface: each pixel is blended alone.
  constexpr int kRows = 8;
  std::vector<std::uint32_t> strip(static_cast<std::size_t>(shown.w) * kRows);
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(strip.data(), shown.w, kRows, 32, shown.w * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!part) return false;
  SDL_SetSurfaceBlendMode(part, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  bool drawn = true;
  for (int y0 = shown.y; y0 < shown.y + shown.h && drawn; y0 += kRows) {
    const int rows = std::min(kRows, shown.y + shown.h - y0);
    for (int r = 0; r < rows; ++r) {
      const int col = from.x + pick(stepX, y0 + r - turned.y);
      std::uint32_t* out = strip.data() + static_cast<std::size_t>(r) * shown.w;
      for (int i = 0; i < shown.w; ++i) out[i] = srcRow(src, rowOf[i])[col];
    }
    // Refused only for the strip's kind, never its pixels: the first strip tells for all.
    drawn = blendPixels(part, SDL_Rect{0, 0, shown.w, rows}, target, SDL_Point{shown.x, y0}, clip);
  }
  SDL_FreeSurface(part);
  return drawn;
}

}  // namespace engine::render
