/*
 * Draws filled and stroked shapes by three routes: device rectangles filled directly, discs copied
 * from cached textures, and triangles gathered in verts_ and idx_ and sent by flush. Callers give
 * a shape in local coordinates with a transform. Upright shapes are rounded to whole pixels and
 * use rectangles and discs where they can, and the others become point paths cut into triangles.
 * The indices that vertex returns count from the start of the batch, so they hold until the next
 * flush. The scratch vectors are refilled for each path, so a path must be in the batch before the
 * next one is built.
 */
#include "engine/render/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace engine::render {

// One translucent vertex makes the whole batch blend. The lists are cleared even when no triangle
// was added, so stray vertices cannot shift the indices of the next shape.
void Shapes::flush() {
  if (!idx_.empty()) {
    bool translucent = false;
    for (const auto& v : verts_) {
      if (v.color.a != 255) {
        translucent = true;
        break;
      }
    }
    state_.setBlend(translucent);
    SDL_RenderGeometry(r_, nullptr, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                       static_cast<int>(idx_.size()));
  }
  verts_.clear();
  idx_.clear();
}

int Shapes::vertex(const Xf& m, float x, float y, SDL_Color c) {
  Point p = m.apply(x, y);
  verts_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}});
  return static_cast<int>(verts_.size()) - 1;
}

void Shapes::tri(int a, int b, int c) {
  idx_.push_back(a);
  idx_.push_back(b);
  idx_.push_back(c);
}

// Runs clockwise on screen from the top of the top right corner, with n + 1 points for each
// corner; the straight edges are the gaps between corners. The size is always 4 * (n + 1), so two
// paths built with the same n pair up point by point, as fillRing needs. n must be at least 1,
// since it divides the angle.
void Shapes::roundRectPath(std::vector<SDL_FPoint>& out, float l, float t, float r, float b, float rad,
                           int n) {
  out.clear();
  rad = std::max(0.0f, rad);
  const float cx[4] = {r - rad, r - rad, l + rad, l + rad};
  const float cy[4] = {t + rad, b - rad, b - rad, t + rad};
  for (int q = 0; q < 4; ++q) {
    float a0 = -kPi / 2 + static_cast<float>(q) * kPi / 2;
    for (int i = 0; i <= n; ++i) {
      float a = a0 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(n);
      out.push_back({cx[q] + rad * std::cos(a), cy[q] + rad * std::sin(a)});
    }
  }
}

// Cuts the path into a fan around the average of its points, which fills it properly when that
// point sees every edge, as in the convex paths passed here. The modulo joins the last point to
// the first, so paths do not repeat their start.
void Shapes::fillPath(const Xf& m, const std::vector<SDL_FPoint>& path, SDL_Color c) {
  if (path.size() < 3 || c.a == 0) return;
  float mx = 0, my = 0;
  for (auto& p : path) mx += p.x, my += p.y;
  mx /= static_cast<float>(path.size());
  my /= static_cast<float>(path.size());
  int centre = vertex(m, mx, my, c);
  int first = static_cast<int>(verts_.size());
  for (auto& p : path) vertex(m, p.x, p.y, c);
  int n = static_cast<int>(path.size());
  for (int i = 0; i < n; ++i) tri(centre, first + i, first + (i + 1) % n);
  flush();
}

// Joins point i of the outer path to point i of the inner one, so both need the same count;
// otherwise nothing is drawn.
void Shapes::fillRing(const Xf& m, const std::vector<SDL_FPoint>& outer, const std::vector<SDL_FPoint>& inner,
                      SDL_Color c) {
  if (outer.size() != inner.size() || outer.size() < 3 || c.a == 0) return;
  int n = static_cast<int>(outer.size());
  int base = static_cast<int>(verts_.size());
  for (int i = 0; i < n; ++i) {
    vertex(m, outer[static_cast<std::size_t>(i)].x, outer[static_cast<std::size_t>(i)].y, c);
    vertex(m, inner[static_cast<std::size_t>(i)].x, inner[static_cast<std::size_t>(i)].y, c);
  }
  for (int i = 0; i < n; ++i) {
    // Outer and inner points alternate in the batch. For i = 0 the quad is 0, 2, 3, 1 from base,
    // cut into 0-2-3 and 0-3-1; the last quad wraps back to base.
    int o0 = base + 2 * i, i0 = o0 + 1, o1 = base + 2 * ((i + 1) % n), i1 = o1 + 1;
    tri(o0, o1, i1);
    tri(o0, i1, i0);
  }
  flush();
}

// Covers x0 up to but not including x1, and likewise in y, so rectangles sharing an edge value
// meet without overlapping. Triangles still waiting in verts_ are not sent from here: a caller
// that needs them underneath calls flush first.
void Shapes::fillDeviceRect(int x0, int y0, int x1, int y1, SDL_Color c) {
  if (x1 <= x0 || y1 <= y0 || c.a == 0) return;
  if (target_ && target_->format->format == SDL_PIXELFORMAT_ARGB8888) {
    // What the renderer still has queued lands first; the fill stays within its clip.
    SDL_Rect rc{x0, y0, x1 - x0, y1 - y0};
    SDL_Rect bounds{0, 0, target_->w, target_->h};
    // The pixels are written without the renderer, so the bounds are applied by hand: x from -3 to
    // 5 becomes 0 to 5.
    if (!SDL_IntersectRect(&rc, &bounds, &rc)) return;
    if (SDL_RenderIsClipEnabled(r_)) {
      SDL_Rect clip;
      SDL_RenderGetClipRect(r_, &clip);
      if (!SDL_IntersectRect(&rc, &clip, &rc)) return;
    }
    SDL_RenderFlush(r_);
    if (c.a == 255) {
      solidFill(target_, rc, c);
    } else {
      blendFill(target_, rc, c);
    }
    return;
  }
  state_.setBlend(c.a != 255);
  SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
  SDL_Rect rc{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderFillRect(r_, &rc);
}

// One texture serves every colour: it is white with the coverage in its alpha, and callers tint it
// as they copy. It stays in discs_ for later calls. Null, for a radius out of range or a failed
// creation, sends callers to triangles; a null from the texture creation is stored too, so those
// radii are not tried again.
SDL_Texture* Shapes::discTexture(int rOut, int rIn) {
  if (rOut <= 0 || rOut > kMaxDiscRadius) return nullptr;
  auto key = std::make_pair(rOut, std::max(0, rIn));
  if (auto it = discs_.find(key); it != discs_.end()) return it->second;
  const int size = 2 * rOut;
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return nullptr;
  const float ro = static_cast<float>(rOut), ri = static_cast<float>(std::max(0, rIn));
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surf->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * surf->pitch);
    for (int x = 0; x < size; ++x) {
      // 4 x 4 samples per pixel.
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // Samples lie at 1/8, 3/8, 5/8 and 7/8 of a pixel. The centre is the corner shared by
          // the four middle pixels, so the disc splits into four equal quadrants at rOut.
          float dx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4 - ro;
          float dy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4 - ro;
          float d2 = dx * dx + dy * dy;
          if (d2 <= ro * ro && d2 >= ri * ri) ++hits;
        }
      }
      // 16 hits give 255, 8 give 127 and none gives 0.
      std::uint32_t a = static_cast<std::uint32_t>(hits * 255 / 16);
      row[x] = (a << 24) | 0x00ffffffu;
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(r_, surf);
  SDL_FreeSurface(surf);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  discs_.emplace(key, t);
  return t;
}

// Quadrants go top right, bottom right, bottom left, top left, the order of the corners in
// axisRoundRect. With q = 1, a centre of (50, 40) and rOut = 8, the source starts at (8, 8) and
// lands at (50, 40). False means there was no texture and nothing was drawn.
bool Shapes::discQuadrant(int cx, int cy, int rOut, int rIn, int q, SDL_Color c) {
  SDL_Texture* t = discTexture(rOut, rIn);
  if (!t) return false;
  const bool right = q == 0 || q == 1, bottom = q == 1 || q == 2;
  SDL_Rect src{right ? rOut : 0, bottom ? rOut : 0, rOut, rOut};
  SDL_Rect dst{right ? cx : cx - rOut, bottom ? cy : cy - rOut, rOut, rOut};
  // The texture is shared between colours, so both modulations are set before every copy.
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  SDL_RenderCopy(r_, t, &src, &dst);
  return true;
}

bool Shapes::discWhole(int cx, int cy, int rOut, int rIn, SDL_Color c) {
  SDL_Texture* t = discTexture(rOut, rIn);
  if (!t) return false;
  SDL_Rect dst{cx - rOut, cy - rOut, 2 * rOut, 2 * rOut};
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  SDL_RenderCopy(r_, t, nullptr, &dst);
  return true;
}

// The triangle fallback for discQuadrant, in device pixels. It only adds to the batch, so several
// corners can go out in one flush by the caller.
void Shapes::quarterRing(float cx, float cy, float rin, float rout, int q, int n, SDL_Color c) {
  if (rout <= 0 || c.a == 0) return;
  const Xf id{};
  float a0 = -kPi / 2 + static_cast<float>(q) * kPi / 2;
  if (rin <= 0) {
    int centre = vertex(id, cx, cy, c);
    for (int i = 0; i <= n; ++i) {
      float a = a0 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(n);
      vertex(id, cx + rout * std::cos(a), cy + rout * std::sin(a), c);
      // Point 0 is at centre + 1, so at step i the previous point is centre + i and the new one
      // centre + i + 1.
      if (i > 0) tri(centre, centre + i, centre + i + 1);
    }
  } else {
    int base = static_cast<int>(verts_.size());
    for (int i = 0; i <= n; ++i) {
      float a = a0 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(n);
      vertex(id, cx + rout * std::cos(a), cy + rout * std::sin(a), c);
      vertex(id, cx + rin * std::cos(a), cy + rin * std::sin(a), c);
      if (i > 0) {
        int o0 = base + 2 * (i - 1), i0 = o0 + 1, o1 = base + 2 * i, i1 = o1 + 1;
        tri(o0, o1, i1);
        tri(o0, i1, i0);
      }
    }
  }
}

void Shapes::axisRoundRect(float L, float T, float R, float B, float rad, float sw, SDL_Color fill,
                           std::optional<SDL_Color> stroke) {
  auto px = [](float v) { return static_cast<int>(std::lround(v)); };
  int l = px(L), t = px(T), r = px(R), b = px(B);
  if (r <= l || b <= t) return;
  int rr = std::min({px(rad), (r - l) / 2, (b - t) / 2});
  int n = rr > 0 ? arcSteps(static_cast<float>(rr)) : 1;
  if (fill.a > 0) {
    if (rr <= 0) {
      fillDeviceRect(l, t, r, b, fill);
    } else {
      // The three bands and four corners do not overlap, so a translucent fill blends once per
      // pixel. For 100 x 40 with a radius of 8 they are 100 x 24, twice 84 x 8, and four corners
      // of 8 x 8.
      fillDeviceRect(l, t + rr, r, b - rr, fill);
      fillDeviceRect(l + rr, t, r - rr, t + rr, fill);
      fillDeviceRect(l + rr, b - rr, r - rr, b, fill);
      const int cxs[4] = {r - rr, r - rr, l + rr, l + rr}, cys[4] = {t + rr, b - rr, b - rr, t + rr};
      const float fr = static_cast<float>(rr);
      for (int q = 0; q < 4; ++q) {
        if (!discQuadrant(cxs[q], cys[q], rr, 0, q, fill)) {
          quarterRing(static_cast<float>(cxs[q]), static_cast<float>(cys[q]), 0, fr, q, n, fill);
        }
      }
      // Sends the corners that had no disc texture before the stroke is drawn over them.
      flush();
    }
  }
  if (stroke && sw > 0 && stroke->a > 0) {
    SDL_Color c = *stroke;
    // The stroke straddles the edge.
    int w = std::max(1, px(sw));
    // An odd width splits unevenly: 3 gives h0 = 1 and h1 = 2, so the left edge covers columns l -
    // 1 to l + 1.
    int h0 = w / 2, h1 = w - h0;
    if (rr <= 0) {
      // The top and bottom bars include the corners and the sides fit between them, so a
      // translucent stroke does not blend twice there when the rectangle is at least as tall as
      // the stroke is wide.
      fillDeviceRect(l - h0, t - h0, r + h1, t + h1, c);
      fillDeviceRect(l - h0, b - h0, r + h1, b + h1, c);
      fillDeviceRect(l - h0, t + h1, l + h1, b - h0, c);
      fillDeviceRect(r - h0, t + h1, r + h1, b - h0, c);
    } else {
      fillDeviceRect(l + rr, t - h0, r - rr, t + h1, c);
      fillDeviceRect(l + rr, b - h0, r - rr, b + h1, c);
      fillDeviceRect(l - h0, t + rr, l + h1, b - rr, c);
      fillDeviceRect(r - h0, t + rr, r + h1, b - rr, c);
      const int cxs[4] = {r - rr, r - rr, l + rr, l + rr}, cys[4] = {t + rr, b - rr, b - rr, t + rr};
      // An inner radius of 0 makes the corner a solid quarter disc, when the stroke reaches the
      // corner's centre.
      const int rin = std::max(0, rr - h1), rout = rr + h0;
      for (int q = 0; q < 4; ++q) {
        if (!discQuadrant(cxs[q], cys[q], rout, rin, q, c)) {
          quarterRing(static_cast<float>(cxs[q]), static_cast<float>(cys[q]), static_cast<float>(rin),
                      static_cast<float>(rout), q, n, c);
        }
      }
      flush();
    }
  }
}

void Shapes::drawRoundRect(const Xf& m, float l, float t, float r, float b, float radius, const Paint& p,
                           float alpha) {
  if (r <= l || b <= t) return;
  float rad = std::min({radius, (r - l) / 2, (b - t) / 2});
  rad = std::max(rad, 0.0f);
  float s = std::max(m.scaleX(), m.scaleY());
  // Mirrored transforms are kept out: they would swap the edges, and axisRoundRect draws nothing
  // when right is not beyond left.
  if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0) {
    Point p0 = m.apply(l, t), p1 = m.apply(r, b);
    std::optional<SDL_Color> stroke;
    if (p.stroke && p.strokeWidth > 0) stroke = sdlColor(*p.stroke, alpha);
    axisRoundRect(p0.x, p0.y, p1.x, p1.y, rad * m.a, p.strokeWidth * m.a, sdlColor(p.fill, alpha), stroke);
    return;
  }
  if (rad <= 0 && !p.stroke) {
    SDL_Color c = sdlColor(p.fill, alpha);
    if (c.a == 0) return;
    int a0 = vertex(m, l, t, c), a1 = vertex(m, r, t, c), a2 = vertex(m, r, b, c), a3 = vertex(m, l, b, c);
    tri(a0, a1, a2);
    tri(a0, a2, a3);
    flush();
    return;
  }
  // Steps follow the radius in pixels, not local units. A square corner takes n = 1, which gives
  // two coinciding points.
  int n = rad > 0 ? arcSteps(rad * s) : 1;
  roundRectPath(scratch_, l, t, r, b, rad, n);
  fillPath(m, scratch_, sdlColor(p.fill, alpha));
  if (p.stroke && p.strokeWidth > 0) {
    float hw = p.strokeWidth / 2;
    // Both paths use the same n so that they pair up in fillRing. The radii move with the edges by
    // half the stroke, which keeps the arcs concentric while the inner radius stays above 0.
    roundRectPath(scratch_, l - hw, t - hw, r + hw, b + hw, rad + hw, n);
    roundRectPath(scratch2_, l + hw, t + hw, r - hw, b - hw, std::max(0.0f, rad - hw), n);
    fillRing(m, scratch_, scratch2_, sdlColor(*p.stroke, alpha));
  }
}

void Shapes::ellipsePath(std::vector<SDL_FPoint>& out, float cx, float cy, float rx, float ry, int n) {
  out.clear();
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

void Shapes::drawEllipse(const Xf& m, float cx, float cy, float rx, float ry, const Paint& p, float alpha) {
  if (rx <= 0 || ry <= 0) return;
  // The radii may differ by less than half a pixel on the target: 15 and 15.2 still count as
  // round.
  if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && std::fabs(rx * m.a - ry * m.d) < 0.5f) {
    // A round circle on an unrotated transform: copied from the disc textures.
    Point c = m.apply(cx, cy);
    int icx = static_cast<int>(std::lround(c.x)), icy = static_cast<int>(std::lround(c.y));
    int R = static_cast<int>(std::lround(rx * m.a));
    // Turns false when the radius rounds to 0 or no disc texture is to be had; the triangles below
    // then draw the ellipse.
    bool ok = R > 0;
    SDL_Color fill = sdlColor(p.fill, alpha);
    if (ok && fill.a > 0) ok = discWhole(icx, icy, R, 0, fill);
    if (ok && p.stroke && p.strokeWidth > 0) {
      int w = std::max(1, static_cast<int>(std::lround(p.strokeWidth * m.a)));
      int h0 = w / 2, h1 = w - h0;
      SDL_Color sc = sdlColor(*p.stroke, alpha);
      if (sc.a > 0) ok = discWhole(icx, icy, R + h0, std::max(0, R - h1), sc);
    }
    if (ok) return;
  }
  float rpx = std::max(rx * m.scaleX(), ry * m.scaleY());
  // One segment for every two pixels of radius, within limits: a radius of 20 gives 16, 100 gives
  // 50 and 400 gives 128.
  int n = std::clamp(static_cast<int>(rpx / 2.0f), 16, 128);
  ellipsePath(scratch_, cx, cy, rx, ry, n);
  fillPath(m, scratch_, sdlColor(p.fill, alpha));
  if (p.stroke && p.strokeWidth > 0) {
    float hw = p.strokeWidth / 2;
    ellipsePath(scratch_, cx, cy, rx + hw, ry + hw, n);
    // With a stroke wider than the shape the inner points collapse onto the centre and the ring
    // becomes a full ellipse.
    ellipsePath(scratch2_, cx, cy, std::max(0.0f, rx - hw), std::max(0.0f, ry - hw), n);
    fillRing(m, scratch_, scratch2_, sdlColor(*p.stroke, alpha));
  }
}

// Twice the signed area of the triangle o, a, b: positive when it turns clockwise on screen (y
// runs down), 0 when the points lie on one line.
float Shapes::cross(SDL_FPoint o, SDL_FPoint a, SDL_FPoint b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The shifted vertices stay in scratch_ for the fill, earClip and the outline. An anchorX of 0
// with a width of 80 moves them 40 to the right.
void Shapes::drawPolygon(const PolygonLook& pg, float anchorX, float anchorY, const Xf& m, float alpha) {
  std::size_t n = pg.vertices.size();
  if (n < 3) return;
  // Vertices are relative to the polygon's centre; an anchor other than the centre shifts them.
  float ox = (0.5f - anchorX) * pg.width, oy = (0.5f - anchorY) * pg.height;
  scratch_.clear();
  for (auto& v : pg.vertices) scratch_.push_back({v.x + ox, v.y + oy});
  SDL_Color c = sdlColor(pg.paint.fill, alpha);
  if (c.a > 0) {
    float area = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const auto& p = scratch_[i];
      const auto& q = scratch_[(i + 1) % n];
      area += p.x * q.y - q.x * p.y;
    }
    // The sum is twice the signed area, so its sign tells which way the vertices run. Multiplying
    // each turn by it makes the tests below work for either direction.
    float sign = area >= 0 ? 1.0f : -1.0f;
    bool convex = true;
    for (std::size_t i = 0; i < n && convex; ++i) {
      if (cross(scratch_[i], scratch_[(i + 1) % n], scratch_[(i + 2) % n]) * sign < 0) convex = false;
    }
    int base = static_cast<int>(verts_.size());
    // Vertex i must land at base + i: the fan and earClip both build their indices that way.
    for (auto& p : scratch_) vertex(m, p.x, p.y, c);
    if (convex) {
      for (std::size_t i = 1; i + 1 < n; ++i)
        tri(base, base + static_cast<int>(i), base + static_cast<int>(i) + 1);
    } else {
      earClip(base, sign);
    }
    flush();
  }
  if (pg.paint.stroke && pg.paint.strokeWidth > 0) {
    drawPolyline(m, scratch_, true, pg.paint.strokeWidth, *pg.paint.stroke, alpha);
  }
}

// Cuts off one corner at a time, as a triangle with its two neighbours, until three vertices are
// left: five vertices give two ears and a last triangle. ring_ holds the indices still uncut. The
// caller has added the vertices and flushes afterwards.
void Shapes::earClip(int base, float sign) {
  ring_.clear();
  for (std::size_t i = 0; i < scratch_.size(); ++i) ring_.push_back(static_cast<int>(i));
  std::size_t guard = 0;
  while (ring_.size() > 3 && guard++ < scratch_.size() * scratch_.size()) {
    bool clipped = false;
    std::size_t n = ring_.size();
    for (std::size_t i = 0; i < n; ++i) {
      int ia = ring_[(i + n - 1) % n], ib = ring_[i], ic = ring_[(i + 1) % n];
      SDL_FPoint a = scratch_[static_cast<std::size_t>(ia)], b = scratch_[static_cast<std::size_t>(ib)],
                 c = scratch_[static_cast<std::size_t>(ic)];
      // Skips corners that bend inwards or lie on a straight line.
      if (cross(a, b, c) * sign <= 0) continue;
      bool inside = false;
      for (int j : ring_) {
        if (j == ia || j == ib || j == ic) continue;
        SDL_FPoint p = scratch_[static_cast<std::size_t>(j)];
        // A vertex on the triangle's border counts as inside, so an ear touching another part of
        // the outline is not cut.
        if (cross(a, b, p) * sign >= 0 && cross(b, c, p) * sign >= 0 && cross(c, a, p) * sign >= 0) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      tri(base + ia, base + ib, base + ic);
      ring_.erase(ring_.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple: draw what was found
  }
  // A ring given up early still has more than three vertices and adds nothing here.
  if (ring_.size() == 3) tri(base + ring_[0], base + ring_[1], base + ring_[2]);
}

// The identity transform leads to the upright route, so the edges are rounded to whole pixels.
void Shapes::deviceFill(float x, float y, float w, float h, Color c, float alpha) {
  drawRoundRect(Xf{}, x, y, x + w, y + h, 0, Paint{c, std::nullopt, 0}, alpha);
}

void Shapes::deviceRoundRect(float x, float y, float w, float h, float rad, Color fill,
                             std::optional<Color> stroke, float strokeW) {
  drawRoundRect(Xf{}, x, y, x + w, y + h, rad, Paint{fill, stroke, strokeW}, 1);
}

}  // namespace engine::render
