#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::render {

// Pixel loops over ARGB8888 surfaces, pixel for pixel as SDL's software renderer and blitter
// compute them, but several pixels at a time: a dimmed or veiled screen costs a fraction of SDL's
// pixel-by-pixel loops.

// A translucent colour blended over `rc` of `dst`, as the renderer blends a filled rectangle: each
// channel is what is there times 255 - a, over 255, plus the colour times a, over 255.
void blendFill(SDL_Surface* dst, const SDL_Rect& rc, SDL_Color c);
// An opaque colour written over `rc` of `dst`: the pixels SDL_FillRect writes. SDL's fill streams
// its stores past the cache, so that what is drawn next over the fill (a card's texts and corners)
// reads it back from memory; these stores stay in the cache.
void solidFill(SDL_Surface* dst, const SDL_Rect& rc, SDL_Color c);
// The same fill over what `src` holds at `rc` (a surface of `dst`'s size), written into `dst`.
void blendFillFrom(const SDL_Surface* src, SDL_Surface* dst, const SDL_Rect& rc, SDL_Color c);
// `rc` of `src` copied into `dst` at the same place (surfaces of one size).
void copyPixels(const SDL_Surface* src, SDL_Surface* dst, const SDL_Rect& rc);
// A picture's rows as runs of one pixel value, for pictures made of a few flat shapes (a veil over
// the screen): blending a run reads nothing of the picture.
struct PictureRuns {
  struct Run {
    std::uint32_t pixel;
    std::int32_t x, n;
  };
  std::vector<Run> runs;
  std::vector<std::uint32_t> rowStart;  // each row's first run, and the end of the last row's
  // Room for the runs of each band of rows while they are found (kept for the next picture).
  std::vector<std::vector<Run>> bands;
  // The runs of `s` (ARGB8888), unless they are shorter than `shortest` on average.
  static bool make(const SDL_Surface* s, PictureRuns* out, std::size_t shortest = 32);
  // `rc` of the picture the runs were made of, written into `dst` at the same place; with `fill`,
  // that fill blended over it on the way (as blendFill blends it: one value per run).
  void expand(SDL_Surface* dst, const SDL_Rect& rc, const SDL_Color* fill = nullptr) const;
};

// `from` of `src` blended by its own alpha onto `dst` at `to`, as SDL_BlitSurface blends it with
// SDL_BLENDMODE_BLEND (run-length encoded or not), or copied as it copies it with
// SDL_BLENDMODE_NONE, within `clip`; `runs`, when given, are `src`'s. False (and nothing drawn)
// where SDL would blit otherwise: other formats, a colour or alpha modulation, a colour key,
// another blend mode, an encoded picture copied.
// A picture of `w` x `h` held as its runs only, put at `to` on `dst` within `clip`: the pixels
// blendPixels gives for the picture's own pixels (copied when `opaque`, else blended as a picture
// SDL encodes in runs), or with `alpha` below 255 those blitFaded gives for them.
void blitRuns(const PictureRuns& runs, int w, int h, SDL_Surface* dst, SDL_Point to, const SDL_Rect& clip,
              bool opaque, std::uint8_t alpha = 255);

bool blendPixels(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, SDL_Point to, const SDL_Rect& clip,
                 const PictureRuns* runs = nullptr);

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

  // The part of the target a frame paints again (the rest keeps the last frame's pixels); every
  // clip lies within it. Null: all of it.
  void setFrame(const SDL_Rect* rc) {
    hasFrame_ = rc != nullptr;
    frame_ = rc ? *rc : SDL_Rect{};
    apply();
  }
  // The clip in force, for what is drawn with no clip of its own; restore() sets it again after.
  void restore() { apply(); }
  // Whether nothing clips what is drawn now: it may land anywhere on the target.
  bool unclipped() const { return !hasClip_ && !emptyClip_; }
  // Whether anything within `rc` can show under the clip in force.
  bool shows(const SDL_Rect& rc) const {
    if (emptyClip_) return false;
    if (!hasClip_) return true;
    return rc.x < clip_.x + clip_.w && clip_.x < rc.x + rc.w && rc.y < clip_.y + clip_.h &&
           clip_.y < rc.y + rc.h;
  }

 private:
  void apply();
  SDL_Renderer* r_;
  bool blending_ = true;
  SDL_Rect visible_{};  // valid when hasVisible_
  bool hasVisible_ = false;
  SDL_Rect viewClip_{};  // the innermost scroll view's, valid when hasViewClip_
  bool hasViewClip_ = false;
  bool emptyClip_ = false;
  SDL_Rect frame_{};  // valid when hasFrame_
  bool hasFrame_ = false;
  SDL_Rect clip_{};  // the clip set, valid when hasClip_
  bool hasClip_ = false;
};

// The renderer's clip within `target`, after what it still has queued: false when it is empty.
bool flushedClip(SDL_Renderer* r, const SDL_Surface* target, SDL_Rect* clip);

// Blits `s` (its `src` part, all of it when null) unscaled onto `target` at `dst` within the
// renderer's clip, its alpha multiplied by `alpha`: the pixels the software renderer gives for a
// copy of a texture of `s` with that alpha, blended. False when `s` cannot be read so or `dst` is
// not its size (then the texture is copied).
bool blitFaded(SDL_Renderer* r, SDL_Surface* target, SDL_Surface* s, const SDL_Rect* src, const SDL_Rect& dst,
               std::uint8_t alpha);

}  // namespace engine::render
