/*
 * Finds rectangles and images that paint a device rectangle opaquely, and narrows drawing to what
 * they leave open. The public find walks the scene front to back, so the last entry of the list is
 * the first occluder that drawing reaches. Drawing then calls hides in scene order; it drops each
 * occluder as it is reached, and updateVisible widens the clip to match. end releases the clip
 * once the scene is done.
 */
#include "engine/render/occlusion.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/damage.hpp"

namespace engine::render {

bool Occlusion::find(const DisplayObject& root, const Xf& m, const LookContext& ctx) {
  occluders_.clear();
  cover_ = nullptr;
  find(root, m, 1.0f, nullptr, ctx);
  if (!occluders_.empty() && coversWhole(occluders_.back().rc, targetW_, targetH_)) {
    cover_ = occluders_.back().obj;
  }
  updateVisible();
  return cover_ != nullptr;
}

void Occlusion::find(const DisplayObject& o, const Xf& parent, float parentAlpha, const SDL_Rect* viewClip,
                     const LookContext& ctx) {
  // These tests match the ones drawing makes. An object that drawing skips must not be listed:
  // hides would never be called for it, and it would go on clipping the rest.
  if (cover_ || o.removed() || !o.isVisible) return;
  const NodeLook n = nodeLook(o);
  float alpha = parentAlpha * n.alpha;
  if (alpha <= 0.0f) return;
  Xf m = parent * affineOf(n);
  if (isGroupKind(o.kind())) {
    const auto& g = static_cast<const Group&>(o);
    SDL_Rect clip;
    bool shown = true;
    visitLook(o, ctx,
              Overload{[](const auto&) {},
                       [&](const ViewLook& v) {
                         // An object in a scroll view paints only the view's part of its rectangle; a view
                         // whose clip is empty is not drawn at all, so nothing in it can hide anything.
                         clip = viewRect(v, n, m);
                         if (viewClip && !SDL_IntersectRect(viewClip, &clip, &clip)) shown = false;
                         if (clip.w <= 0 || clip.h <= 0) shown = false;
                         // The pointer refers to this call's local clip, which outlives the
                         // recursion into the children below.
                         viewClip = &clip;
                       }});
    if (!shown) return;
    const auto& kids = g.children();
    // Children are drawn first to last, so the reverse order meets the topmost first.
    for (auto it = kids.rbegin(); it != kids.rend() && !cover_; ++it) {
      if (*it) find(**it, m, alpha, viewClip, ctx);
    }
    return;
  }
  // With a full list the search gives up on further objects, even a whole cover. That costs
  // drawing time, not correctness.
  if (occluders_.size() >= kMaxOccluders) return;
  SDL_Rect rc;
  bool opaque = false;
  visitLook(o, ctx, [&](const auto& look) { opaque = opaqueRect(look, n, m, alpha, &rc); });
  if (!opaque) return;
  SDL_Rect target{0, 0, targetW_, targetH_};
  if (!SDL_IntersectRect(&rc, &target, &rc)) return;
  if (viewClip && !SDL_IntersectRect(&rc, viewClip, &rc)) return;
  occluders_.push_back({&o, rc});
  if (coversWhole(rc, targetW_, targetH_)) cover_ = &o;
}

bool Occlusion::opaqueRect(const RectLook& rc, const NodeLook& n, const Xf& m, float alpha, SDL_Rect* out) {
  if (!m.axisAligned()) return false;
  auto px = [](float v) { return static_cast<int>(std::lround(v)); };
  float w = rc.width, h = rc.height;
  if (w <= 0 || h <= 0 || sdlColor(rc.paint.fill, alpha).a != 255) return false;
  float rad = std::max(0.0f, std::min({rc.cornerRadius, w / 2, h / 2}));
  // Corners that round to no pixels count as square: a scaled radius of 0.4 passes, 0.5 rounds to
  // 1 and fails.
  if (px(rad * m.a) > 0) return false;
  float l = -n.anchorX * w, t = -n.anchorY * h;
  Point p0 = m.apply(l, t), p1 = m.apply(l + w, t + h);
  *out = SDL_Rect{px(p0.x), px(p0.y), px(p1.x) - px(p0.x), px(p1.y) - px(p0.y)};
  return out->w > 0 && out->h > 0;
}

bool Occlusion::opaqueRect(const ImageLook& img, const NodeLook& n, const Xf& m, float alpha, SDL_Rect* out) {
  if (!m.axisAligned()) return false;
  if (!img.valid || img.path.empty() || mulAlpha(img.tint.a, alpha) != 255) return false;
  float w = img.width, h = img.height;
  if (w <= 0 || h <= 0) return false;
  ImageEntry* e = cache_.imageEntry(img.path, img.source);
  if (!e || !e->opaque) return false;
  SDL_Rect src = frameRect(e->w, e->h, img.frames, img.frame);
  // Where the painter puts it.
  Point p = m.apply(-n.anchorX * w, -n.anchorY * h);
  float sx = m.scaleX();
  SDL_Rect d = wholeRect(SDL_FRect{p.x, p.y, w * sx, h * (m.det() / sx)});
  // The painter snaps to the source size in the same way. An image 100 wide placed at 101 paints
  // 100 columns, and claiming 101 would hide one it leaves unpainted.
  if (std::abs(d.w - src.w) <= 1 && std::abs(d.h - src.h) <= 1) {
    d.w = src.w;
    d.h = src.h;
  }
  *out = d;
  return d.w > 0 && d.h > 0;
}

// Needs a find that listed something, since back() on an empty list is undefined; callers test
// active() first.
bool Occlusion::hides(const DisplayObject& o) {
  if (cover_) {
    // Hidden under the cover: drawing starts with it.
    if (&o != cover_) return true;
    // The cover is also the last entry, so it goes on to be dropped just below.
    cover_ = nullptr;
  }
  if (&o == occluders_.back().obj) {
    occluders_.pop_back();
    updateVisible();
  }
  // An occluder the later ones hide whole need not be drawn either (a screen's background under a
  // menu that fills the screen).
  return hiddenAll_ || clip_.empty();
}

// Cuts an occluder off the open rectangle only where it spans a full side, so that the rest stays
// a rectangle. One cut can enable another, hence the passes. In a 100 by 100 target, a strip 30
// wide and 60 high at the bottom left cuts nothing until a full-width band takes the top 40 rows;
// the next pass then leaves 70 by 60 at (30, 40).
void Occlusion::updateVisible() {
  SDL_Rect v{0, 0, targetW_, targetH_};
  bool changed = true;
  while (changed && v.w > 0 && v.h > 0) {
    changed = false;
    for (const auto& oc : occluders_) {
      SDL_Rect i;
      if (!SDL_IntersectRect(&oc.rc, &v, &i)) continue;
      int r = v.x + v.w, b = v.y + v.h;
      if (i.x == v.x && i.w == v.w) {
        if (i.y == v.y) {
          v.y = i.y + i.h, v.h = b - v.y, changed = true;
        } else if (i.y + i.h == b) {
          v.h = i.y - v.y, changed = true;
        }
      } else if (i.y == v.y && i.h == v.h) {
        if (i.x == v.x) {
          v.x = i.x + i.w, v.w = r - v.x, changed = true;
        } else if (i.x + i.w == r) {
          v.w = i.x - v.x, changed = true;
        }
      }
      if (v.w <= 0 || v.h <= 0) break;
    }
  }
  hiddenAll_ = v.w <= 0 || v.h <= 0;
  bool whole = v.x == 0 && v.y == 0 && v.w == targetW_ && v.h == targetH_;
  clip_.setOpen(v, whole, hiddenAll_);
}

void Occlusion::end() {
  occluders_.clear();
  cover_ = nullptr;
  hiddenAll_ = false;
  clip_.endOpen();
}

}  // namespace engine::render
