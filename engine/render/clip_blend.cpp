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
  emptyClip_ = false;
  if (hasVisible_) SDL_RenderSetClipRect(r_, nullptr);
  hasVisible_ = false;
}

void ClipBlend::apply() {
  emptyClip_ = false;
  SDL_Rect c = viewClip_;
  if (hasViewClip_ && hasVisible_) {
    if (!SDL_IntersectRect(&viewClip_, &visible_, &c)) {
      emptyClip_ = true;
      return;
    }
  } else if (hasVisible_) {
    c = visible_;
  }
  SDL_RenderSetClipRect(r_, hasViewClip_ || hasVisible_ ? &c : nullptr);
}

}  // namespace engine::render
