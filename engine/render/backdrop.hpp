#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

#include "engine/render/clip_blend.hpp"
#include "engine/render/damage.hpp"

namespace engine::render {

// What lies below a dialog's dim, composed once while the dim fades over it: each frame of the fade
// starts from a copy of it and draws only the dim and what is above it, where drawing it all again
// would paint and blend every object of the screen below. It is held only while such a dim is drawn
// over exactly the objects it holds, drawn as they were then (the same looks at the same places);
// its pixels are kept a little longer for the next dialog (fresh pages cost more than the copy).
// Screens are mostly flat colours: the pixels are kept as runs of one value when they make few
// enough (a fraction of the pixels' size, and no fresh pages for them), else as a copy.
class Backdrop {
 public:
  Backdrop() = default;
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;
  ~Backdrop() { release(); }

  bool held() const { return surf_ != nullptr || runs_.runs.capacity() > 0; }
  // Whether it holds objects (else its pixels, if any, wait to be used again).
  bool holds() const { return holding_; }
  // How many of a frame's first objects it holds.
  std::size_t size() const { return below_.size(); }
  // Whether a frame's objects start with those it holds.
  bool under(const std::vector<Damage::Painted>& frame) const;

  // The objects a copy of the target is to hold once they are drawn (when `take` is called).
  void expect(const Damage::Painted* begin, const Damage::Painted* end);
  bool expecting() const { return expecting_; }
  // Copies the target, which holds the objects expected (drawn whole), and holds them.
  void take(const SDL_Surface* target);
  // Puts `rc` of what it holds back into the target; with `dim`, that fill blended over it on the
  // way (the dim above it, drawn so in one pass).
  void restore(SDL_Surface* target, const SDL_Rect& rc, const SDL_Color* dim = nullptr) const;
  // Holds no objects any more; its pixels are kept for the next ones.
  void forget();
  // Holds nothing any more, its pixels freed.
  void release();

 private:
  SDL_Surface* surf_ = nullptr;
  PictureRuns runs_;
  bool packed_ = false;  // held as runs_, else in surf_
  int w_ = 0, h_ = 0;
  std::vector<Damage::Painted> below_;
  bool expecting_ = false;
  bool holding_ = false;
};

}  // namespace engine::render
