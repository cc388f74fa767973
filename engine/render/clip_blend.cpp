#include "engine/render/clip_blend.hpp"

namespace engine::render {

bool ClipBlend::pushView(SDL_Rect rc, SavedView* saved) {
  saved->had = hasViewClip_;
  saved->rc = SDL_Rect{};
  if (saved->had) {
    saved->rc = viewClip_;
    SDL_Rect both;
    if (!SDL_IntersectRect(&viewClip_, &rc, &both)) return false;
    rc = both;
  }
  if (rc.w <= 0 || rc.h <= 0) return false;
  viewClip_ = rc;
  hasViewClip_ = true;
  apply();
  return true;
}

void ClipBlend::popView(const SavedView& saved) {
  viewClip_ = saved.rc;
  hasViewClip_ = saved.had;
  apply();
}

void ClipBlend::setOpen(const SDL_Rect& open, bool whole, bool none) {
  if (whole && !hasVisible_) return;
  hasVisible_ = !whole && !none;
  visible_ = open;
  apply();
}

void ClipBlend::endOpen() {
  bool had = hasVisible_;
  hasVisible_ = false;
  if (had || emptyClip_) apply();
}

void ClipBlend::apply() {
  emptyClip_ = false;
  const SDL_Rect* parts[3] = {hasFrame_ ? &frame_ : nullptr, hasViewClip_ ? &viewClip_ : nullptr,
                              hasVisible_ ? &visible_ : nullptr};
  SDL_Rect c{};
  bool any = false;
  for (const SDL_Rect* p : parts) {
    if (!p) continue;
    if (!any) {
      c = *p;
      any = true;
    } else if (!SDL_IntersectRect(&c, p, &c)) {
      emptyClip_ = true;
      return;
    }
  }
  if (any && (c.w <= 0 || c.h <= 0)) {
    emptyClip_ = true;
    return;
  }
  hasClip_ = any;
  clip_ = c;
  SDL_RenderSetClipRect(r_, any ? &c : nullptr);
}

}  // namespace engine::render
