#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/render/clip_blend.hpp"
#include "engine/render/gfx.hpp"
#include "engine/render/look.hpp"

namespace engine::render {

// Shapes (rounded rectangles, ellipses, polylines and polygons) tessellated into triangles, or
// for unrotated transforms into whole-pixel rectangle fills and copies of antialiased discs.
class Shapes {
 public:
  Shapes(SDL_Renderer* r, ClipBlend& state) : r_(r), state_(state) {
    verts_.reserve(512);
    idx_.reserve(1536);
    scratch_.reserve(256);
    scratch2_.reserve(256);
  }
  ~Shapes() { clear(); }
  Shapes(const Shapes&) = delete;
  Shapes& operator=(const Shapes&) = delete;
  void clear() {
    for (auto& [k, v] : discs_) {
      if (v) SDL_DestroyTexture(v);
    }
    discs_.clear();
  }

  void flush();
  int vertex(const Xf& m, float x, float y, SDL_Color c);
  void tri(int a, int b, int c);

  // A closed outline of a rounded rectangle, clockwise, `n` steps per corner.
  static void roundRectPath(std::vector<SDL_FPoint>& out, float l, float t, float r, float b, float rad,
                            int n);

  void fillPath(const Xf& m, const std::vector<SDL_FPoint>& path, SDL_Color c);
  // The band between two outlines with the same number of points.
  void fillRing(const Xf& m, const std::vector<SDL_FPoint>& outer, const std::vector<SDL_FPoint>& inner,
                SDL_Color c);

  static int arcSteps(float radiusPx) { return std::clamp(static_cast<int>(radiusPx / 3.0f), 2, 24); }

  // A filled device rectangle with whole-pixel edges.
  void fillDeviceRect(int x0, int y0, int x1, int y1, SDL_Color c);
  // The surface the renderer draws onto, when there is one: fills are written straight into it (see
  // solidFill and blendFill).
  void setTarget(SDL_Surface* target) { target_ = target; }

  // White antialiased discs and rings (outer radius, inner radius in device pixels), tinted per
  // draw: corners and circles are copied from these instead of filled triangle by triangle.
  SDL_Texture* discTexture(int rOut, int rIn);
  // Quadrant q of a disc texture (0 top-right, 1 bottom-right, 2 bottom-left, 3 top-left) with
  // its centre at the device point (cx, cy).
  bool discQuadrant(int cx, int cy, int rOut, int rIn, int q, SDL_Color c);
  bool discWhole(int cx, int cy, int rOut, int rIn, SDL_Color c);

  // A quarter of a ring (inner radius 0: a quarter disc) around a device point; `q` picks the
  // corner: 0 top-right, 1 bottom-right, 2 bottom-left, 3 top-left.
  void quarterRing(float cx, float cy, float rin, float rout, int q, int n, SDL_Color c);

  // Rounded rectangles of an unrotated transform: straight parts as rectangle fills (fast in the
  // software renderer), only the corners as triangles. Edges are snapped to whole pixels so the
  // pieces neither overlap nor leave gaps.
  void axisRoundRect(float L, float T, float R, float B, float rad, float sw, SDL_Color fill,
                     std::optional<SDL_Color> stroke);

  void drawRoundRect(const Xf& m, float l, float t, float r, float b, float radius, const Paint& p,
                     float alpha);

  static void ellipsePath(std::vector<SDL_FPoint>& out, float cx, float cy, float rx, float ry, int n);

  void drawEllipse(const Xf& m, float cx, float cy, float rx, float ry, const Paint& p, float alpha);

  // Points of any type with x and y (the line's own or an outline's).
  template <class Points>
  void drawPolyline(const Xf& m, const Points& pts, bool closed, float width, Color color, float alpha) {
    if (pts.size() < 2 || width <= 0) return;
    SDL_Color c = sdlColor(color, alpha);
    if (c.a == 0) return;
    // Keep hairlines visible at any scale.
    float s = std::max(m.scaleX(), 1e-6f);
    float hw = std::max(width, 1.0f / s) / 2;
    std::size_t n = pts.size();
    std::size_t segs = closed ? n : n - 1;
    for (std::size_t i = 0; i < segs; ++i) {
      const auto& p0 = pts[i];
      const auto& p1 = pts[(i + 1) % n];
      float dx = p1.x - p0.x, dy = p1.y - p0.y;
      float len = std::hypot(dx, dy);
      if (len <= 0) continue;
      float nx = -dy / len * hw, ny = dx / len * hw;
      // Extend each segment by half the width so joints meet without gaps.
      float ex = dx / len * hw, ey = dy / len * hw;
      int a0 = vertex(m, p0.x - ex + nx, p0.y - ey + ny, c);
      int a1 = vertex(m, p1.x + ex + nx, p1.y + ey + ny, c);
      int a2 = vertex(m, p1.x + ex - nx, p1.y + ey - ny, c);
      int a3 = vertex(m, p0.x - ex - nx, p0.y - ey - ny, c);
      tri(a0, a1, a2);
      tri(a0, a2, a3);
    }
    flush();
  }

  static float cross(SDL_FPoint o, SDL_FPoint a, SDL_FPoint b);

  void drawPolygon(const PolygonLook& pg, float anchorX, float anchorY, const Xf& m, float alpha);

  // Ear clipping of the simple polygon in scratch_ (vertices already pushed from `base`).
  void earClip(int base, float sign);

  // A filled axis-aligned rectangle in device pixels.
  void deviceFill(float x, float y, float w, float h, Color c, float alpha = 1);
  void deviceRoundRect(float x, float y, float w, float h, float rad, Color fill, std::optional<Color> stroke,
                       float strokeW);

 private:
  SDL_Renderer* r_;
  ClipBlend& state_;
  SDL_Surface* target_ = nullptr;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> idx_;
  std::vector<SDL_FPoint> scratch_, scratch2_;
  std::vector<int> ring_;
  static constexpr int kMaxDiscRadius = 600;
  std::map<std::pair<int, int>, SDL_Texture*> discs_;
};

}  // namespace engine::render
