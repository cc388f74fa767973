/*
 * Stateless inline helpers that turn floating-point geometry and opacity into the whole pixels and
 * 8-bit alpha SDL takes, so callers that share them round alike.
 */
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/display.hpp"
#include "engine/transform.hpp"
#include "engine/types.hpp"

// Small pieces every part of the renderer uses: device rectangles and colours.
namespace engine::render {

using Xf = Affine;

inline std::uint8_t mulAlpha(std::uint8_t a, float alpha) {
  // Clamping keeps the product within 0 to 255, so the narrowing cast cannot wrap; 255 at 0.5
  // gives 127.5, rounded to 128.
  float v = static_cast<float>(a) * std::clamp(alpha, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(v));
}

inline SDL_Color sdlColor(Color c, float alpha) { return SDL_Color{c.r, c.g, c.b, mulAlpha(c.a, alpha)}; }

inline SDL_Rect wholeRect(const SDL_FRect& r) {
  return SDL_Rect{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                  static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
}

inline bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

inline bool coversWhole(const SDL_Rect& rc, int w, int h) {
  return rc.x <= 0 && rc.y <= 0 && rc.x + rc.w >= w && rc.y + rc.h >= h;
}

// Device-pixel bounding rectangle of a local rectangle.
inline SDL_Rect deviceRect(const Xf& m, float l, float t, float r, float b) {
  // All four corners are mapped because a rotation or flip can make any of them the extreme.
  Point p[4] = {m.apply(l, t), m.apply(r, t), m.apply(r, b), m.apply(l, b)};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  // Edges are rounded, not sizes, so neighbours meet: 0 to 10.4 and 10.4 to 20.8 become widths 10
  // and 11, sharing edge 10. A thin shape may get width 0.
  int ix = static_cast<int>(std::floor(x0 + 0.5f)), iy = static_cast<int>(std::floor(y0 + 0.5f));
  return SDL_Rect{ix, iy, static_cast<int>(std::floor(x1 + 0.5f)) - ix,
                  static_cast<int>(std::floor(y1 + 0.5f)) - iy};
}

// The source rectangle of an image or of its sheet frame.
inline SDL_Rect frameRect(int w, int h, std::span<const Image::FrameRect> frames, int frame) {
  // Must come before the clamp, whose upper bound would be -1 here. Otherwise out-of-range frames
  // take the nearest end: of 4, frame 9 gives 3.
  if (frames.empty()) return SDL_Rect{0, 0, w, h};
  int f = std::clamp(frame, 0, static_cast<int>(frames.size()) - 1);
  const auto& fr = frames[static_cast<std::size_t>(f)];
  return SDL_Rect{fr.x, fr.y, fr.w, fr.h};
}

}  // namespace engine::render
