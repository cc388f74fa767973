#include "engine/render/damage.hpp"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// Two device pixels around every shape: edges are rounded to whole pixels and copies of their own
// size may be a pixel larger than asked for.
constexpr int kPad = 2;

SDL_Rect padded(SDL_Rect rc, int pad) {
  if (rc.w <= 0 || rc.h <= 0) return SDL_Rect{};
  return SDL_Rect{rc.x - pad, rc.y - pad, rc.w + 2 * pad, rc.h + 2 * pad};
}

// The local box (l, t, r, b) grown by `grow` local units, under m, padded.
SDL_Rect box(const Xf& m, float l, float t, float r, float b, float grow) {
  if (!(r > l) || !(b > t)) return SDL_Rect{};
  return padded(deviceRect(m, l - grow, t - grow, r + grow, b + grow), kPad);
}

float strokeOf(const Paint& p) { return p.stroke && p.strokeWidth > 0 ? p.strokeWidth : 0; }

template <class Points>
SDL_Rect pointsBox(const Xf& m, const Points& pts, float ox, float oy, float grow) {
  if (pts.empty()) return SDL_Rect{};
  float l = pts[0].x, r = l, t = pts[0].y, b = t;
  for (const auto& p : pts)
    l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  // A straight line has no area: the stroke gives it one.
  return padded(deviceRect(m, l + ox - grow, t + oy - grow, r + ox + grow, b + oy + grow), kPad);
}

}  // namespace

SDL_Rect paintedRect(const ImageLook& img, const NodeLook& n, const Xf& m) {
  if (!img.valid || img.path.empty() || img.width <= 0 || img.height <= 0) return SDL_Rect{};
  float l = -n.anchorX * img.width, t = -n.anchorY * img.height;
  return box(m, l, t, l + img.width, t + img.height, 0);
}

SDL_Rect paintedRect(const TextLook& t, const NodeLook& n, const Xf& m) {
  if (!t.layout || t.text.empty()) return SDL_Rect{};
  // Glyphs may reach beyond the laid-out box (overhangs, a line's full height below a fixed one):
  // two font sizes around it hold them.
  const float grow = 2 * std::max(t.fontSize, 1.0f);
  if (t.wrapWidth > 0 && t.fixedHeight > 0) {
    // The box is known without laying the text out (which measures every word with the font): a
    // long list's rows far out of view cost nothing. The first line shows even when it is taller
    // than the box; no line is three font sizes tall.
    const float w = t.wrapWidth, h = t.fixedHeight;
    const float l = -n.anchorX * w, top = -n.anchorY * h;
    return box(m, l, top, l + w + 1, top + std::max(h, 3 * t.fontSize), grow);
  }
  if (t.layout->lines().empty()) return SDL_Rect{};
  const float w = t.layout->width(), h = std::max(t.layout->height(), t.layout->lineHeight());
  const float l = -n.anchorX * w, top = -n.anchorY * t.layout->height();
  return box(m, l, top, l + std::max(w, 0.0f) + 1, top + h, grow);
}

SDL_Rect paintedRect(const RectLook& rc, const NodeLook& n, const Xf& m) {
  float l = -n.anchorX * rc.width, t = -n.anchorY * rc.height;
  return box(m, l, t, l + rc.width, t + rc.height, strokeOf(rc.paint));
}

SDL_Rect paintedRect(const CircleLook& c, const NodeLook& n, const Xf& m) {
  float w = c.width, h = c.height > 0 ? c.height : c.width;
  float cx = (0.5f - n.anchorX) * c.width, cy = (0.5f - n.anchorY) * c.height;
  return box(m, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, strokeOf(c.paint));
}

SDL_Rect paintedRect(const LineLook& ln, const NodeLook&, const Xf& m) {
  if (ln.points.size() < 2 || ln.strokeWidth <= 0) return SDL_Rect{};
  float s = std::max(m.scaleX(), 1e-6f);
  return pointsBox(m, ln.points, 0, 0, std::max(ln.strokeWidth, 1.0f / s));
}

SDL_Rect paintedRect(const PolygonLook& pg, const NodeLook& n, const Xf& m) {
  if (pg.vertices.size() < 3) return SDL_Rect{};
  float ox = (0.5f - n.anchorX) * pg.width, oy = (0.5f - n.anchorY) * pg.height;
  float s = std::max(m.scaleX(), 1e-6f);
  float grow = pg.paint.stroke && pg.paint.strokeWidth > 0 ? std::max(pg.paint.strokeWidth, 1.0f / s) : 0;
  return pointsBox(m, pg.vertices, ox, oy, grow);
}

SDL_Rect paintedRect(const FieldLook& f, const NodeLook& n, const Xf& m) {
  float l = -n.anchorX * f.width, t = -n.anchorY * f.height;
  if (!(f.width > 0) || !(f.height > 0)) return SDL_Rect{};
  // The frame's stroke straddles the box: a device pixel or the scale, whichever is more.
  int pad = kPad + static_cast<int>(std::ceil(std::max(1.0f, m.scaleX())));
  return padded(deviceRect(m, l, t, l + f.width, t + f.height), pad);
}

SDL_Rect paintedRect(const WebLook& wv, const NodeLook& n, const Xf& m) {
  float l = -n.anchorX * wv.width, t = -n.anchorY * wv.height;
  if (!(wv.width > 0) || !(wv.height > 0)) return SDL_Rect{};
  int pad = kPad + static_cast<int>(std::ceil(std::max(1.0f, m.scaleX())));
  return padded(deviceRect(m, l, t, l + wv.width, t + wv.height), pad);
}

SDL_Rect wholeOfInexact(SDL_Rect d, const Damage::Painted* begin, const Damage::Painted* end,
                        const SDL_Rect& target) {
  for (bool grew = d.w > 0 && d.h > 0; grew;) {
    grew = false;
    for (const Damage::Painted* p = begin; p != end; ++p) {
      if (p->exact || !overlaps(p->rc, d) || contains(d, p->rc)) continue;
      d = unite(d, p->rc);
      grew = true;
    }
    SDL_IntersectRect(&d, &target, &d);
  }
  return d;
}

SDL_Rect Damage::finish(int targetW, int targetH, bool whole) {
  const SDL_Rect target{0, 0, targetW, targetH};
  SDL_Rect d = extra_;
  extra_ = SDL_Rect{};
  if (whole) {
    d = target;
  } else {
    // Frames mostly hold the same objects in the same order: each is first looked for at its own
    // place, and the index of the last frame's objects is built only when that fails.
    bool indexed = false;
    std::vector<bool>& seen = seen_;
    seen.assign(prev_.size(), false);
    // The highest place in the last frame of an unchanged object met so far: one met after it
    // with a lower place has changed places with it.
    std::size_t highest = 0;
    bool anyHighest = false;
    for (std::size_t j = 0; j < cur_.size(); ++j) {
      const Painted& p = cur_[j];
      std::size_t at = j;
      if (j >= prev_.size() || prev_[j].obj != p.obj) {
        if (!indexed) {
          index_.clear();
          for (std::size_t i = 0; i < prev_.size(); ++i) index_.emplace(prev_[i].obj, i);
          indexed = true;
        }
        auto it = index_.find(p.obj);
        if (it == index_.end()) {
          d = unite(d, p.rc);
          continue;
        }
        at = it->second;
      }
      const Painted& q = prev_[at];
      seen[at] = true;
      if (q.hash != p.hash || !sameRect(q.rc, p.rc)) {
        d = unite(d, unite(p.rc, q.rc));
        continue;
      }
      if (anyHighest && at < highest) {
        d = unite(d, unite(p.rc, prev_[highest].rc));
      } else {
        highest = at;
        anyHighest = true;
      }
    }
    for (std::size_t i = 0; i < prev_.size(); ++i) {
      if (!seen[i]) d = unite(d, prev_[i].rc);
    }
    if (!SDL_IntersectRect(&d, &target, &d)) d = SDL_Rect{};
    // A frame is drawn: as a frame drawn whole would draw them.
    for (const auto& p : cur_) {
      if (p.refresh) d = unite(d, p.rc);
    }
    // What cannot be drawn in part is drawn whole.
    d = wholeOfInexact(d, cur_.data(), cur_.data() + cur_.size(), target);
  }
  prev_.swap(cur_);
  cur_.clear();
  return d;
}

}  // namespace engine::render
