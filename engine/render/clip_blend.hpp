#pragma once

#include <SDL.h>

namespace engine::render {

// The SDL renderer's clip and blend mode, set only when they change.
// The clip is the innermost scroll view's (views nest: each clips within the one around it)
// within the part of the target that the occluders still ahead leave open.
class ClipBlend {
 public:
  explicit ClipBlend(SDL_Renderer* r) : r_(r) {}

  // Opaque drawing skips blending: the software renderer blends triangles through a scratch
  // surface, which costs far more than writing the pixels.
  void setBlend(bool on) {
    if (on == blending_) return;
    blending_ = on;
    SDL_SetRenderDrawBlendMode(r_, on ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  }
  void resetBlend() {
    blending_ = true;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  }

  struct SavedView {
    SDL_Rect rc{};
    bool had = false;
  };
  // Enters a scroll view whose view is `rc` (device pixels). False when nothing of it can show:
  // then it is not entered and draws nothing.
  bool pushView(SDL_Rect rc, SavedView* saved);
  void popView(const SavedView& saved);

  // The open part of the target: `whole` when nothing ahead covers any of it, `none` when
  // everything is covered.
  void setOpen(const SDL_Rect& open, bool whole, bool none);
  // After the scene: nothing is ahead any more.
  void endOpen();
  // A scroll view left with nothing open draws nothing (its native controls still show above).
  bool empty() const { return emptyClip_; }

 private:
  void apply();
  SDL_Renderer* r_;
  bool blending_ = true;
  SDL_Rect visible_{};  // valid when hasVisible_
  bool hasVisible_ = false;
  SDL_Rect viewClip_{};  // the innermost scroll view's, valid when hasViewClip_
  bool hasViewClip_ = false;
  bool emptyClip_ = false;
};

}  // namespace engine::render
