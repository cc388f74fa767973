#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/gfx.hpp"
#include "engine/render/look.hpp"

namespace engine::render {

// The device rectangle a look may touch under `m`, strokes and glyph overhangs included; empty when
// it paints nothing. Generous rather than tight: whatever lies outside it is never drawn, so both the
// culling of the draw and the damage of a frame rely on it.
SDL_Rect paintedRect(const ImageLook& img, const NodeLook& n, const Xf& m);
SDL_Rect paintedRect(const TextLook& t, const NodeLook& n, const Xf& m);
SDL_Rect paintedRect(const RectLook& rc, const NodeLook& n, const Xf& m);
SDL_Rect paintedRect(const CircleLook& c, const NodeLook& n, const Xf& m);
SDL_Rect paintedRect(const LineLook& ln, const NodeLook& n, const Xf& m);
SDL_Rect paintedRect(const PolygonLook& pg, const NodeLook& n, const Xf& m);
SDL_Rect paintedRect(const FieldLook& f, const NodeLook& n, const Xf& m);
SDL_Rect paintedRect(const WebLook& wv, const NodeLook& n, const Xf& m);
inline SDL_Rect paintedRect(const ViewLook&, const NodeLook&, const Xf&) { return SDL_Rect{}; }
// The device rectangle a scroll view shows its content within (what it clips to) under `m`.
inline SDL_Rect viewRect(const ViewLook& v, const NodeLook& n, const Xf& m) {
  const float l = -n.anchorX * v.viewWidth, t = -n.anchorY * v.viewHeight;
  return deviceRect(m, l, t, l + v.viewWidth, t + v.viewHeight);
}

inline bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}
inline SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}
inline bool contains(const SDL_Rect& outer, const SDL_Rect& r) {
  return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}

// What a frame painted, object by object in drawing order, and the part of the target the next
// frame must paint again: where an object appeared, went, changed, or changed places with another.
// Headless targets keep their pixels between frames, so the rest is left as it is.
class Damage {
 public:
  struct Painted {
    const DisplayObject* obj;
    std::uint64_t hash;  // the look, its transform and its alpha
    SDL_Rect rc;         // what it may touch, within its scroll views' clip
    // Whether drawing it within a smaller clip paints the same pixels there. Resampled copies and
    // native controls (which set their own clip) are drawn whole, or not at all.
    bool exact;
    // Drawn otherwise the next time it is drawn at all (an image's resampled copy is made then): a
    // frame drawn for any reason (finish is called only then) draws it whole, as a frame drawn whole
    // would.
    bool refresh;
    // A translucent fill of one colour over the whole target (a dialog's dim): what lies below it
    // may be kept composed apart while it fades (see Backdrop).
    bool layer = false;
    SDL_Color fill{};  // a layer's colour, its alpha included
  };

  void begin() { cur_.clear(); }
  void add(const Painted& p) { cur_.push_back(p); }
  // Something above the scene changed within `rc`.
  void addRegion(const SDL_Rect& rc) { extra_ = unite(extra_, rc); }

  // Called when the scene changed: the rectangle to paint again (empty: nothing that shows
  // changed), then makes this frame the last one.
  // `whole`: the previous pixels are not to be trusted.
  SDL_Rect finish(int targetW, int targetH, bool whole);

  // This frame's objects so far, and those of the last frame painted (until finish).
  const std::vector<Painted>& current() const { return cur_; }
  const std::vector<Painted>& last() const { return prev_; }

 private:
  std::vector<Painted> prev_, cur_;
  std::unordered_map<const DisplayObject*, std::size_t> index_;
  std::vector<bool> seen_;
  SDL_Rect extra_{};
};

// `d` grown to take in whole each of the objects of [begin, end) that cannot be drawn in part and
// that it meets (which may take in more of them), within the target.
SDL_Rect wholeOfInexact(SDL_Rect d, const Damage::Painted* begin, const Damage::Painted* end,
                        const SDL_Rect& target);

// The same object painted the same way at the same place.
inline bool samePainted(const Damage::Painted& a, const Damage::Painted& b) {
  return a.obj == b.obj && a.hash == b.hash && sameRect(a.rc, b.rc) && a.exact == b.exact &&
         a.refresh == b.refresh;
}

}  // namespace engine::render
