/*
 * Keeps the pixels under a dim as packed runs or a plain surface, with the list of objects painted
 * into them. expect() names the objects, take() copies the target once they are drawn, and under()
 * then tells whether a later frame can start from restore().
 */
#include "engine/render/backdrop.hpp"

#include "engine/render/clip_blend.hpp"
#include "engine/surfaces.hpp"

namespace engine::render {

bool Backdrop::under(const std::vector<Damage::Painted>& frame) const {
  // Between expect() and take() the list has no pixels behind it, so no frame matches. With 3
  // objects held, a frame of 5 is compared on its first 3.
  if (expecting_ || !holding_ || frame.size() < below_.size()) return false;
  for (std::size_t i = 0; i < below_.size(); ++i) {
    if (!samePainted(frame[i], below_[i])) return false;
  }
  return true;
}

void Backdrop::expect(const Damage::Painted* begin, const Damage::Painted* end) {
  below_.assign(begin, end);
  expecting_ = true;
  holding_ = false;
}

void Backdrop::take(const SDL_Surface* target) {
  if (!expecting_) return;
  expecting_ = false;
  w_ = target->w, h_ = target->h;
  // Runs of 16 pixels on average take a fifth of the pixels' room.
  constexpr std::size_t kShortest = 16;
  packed_ = PictureRuns::make(target, &runs_, kShortest);
  if (packed_) {
    if (surf_) SDL_FreeSurface(surf_);
    surf_ = nullptr;
    holding_ = true;
    return;
  }
  if (surf_ && (surf_->w != target->w || surf_->h != target->h)) {
    SDL_FreeSurface(surf_);
    surf_ = nullptr;
  }
  // The whole target is copied onto it.
  if (!surf_) surf_ = engine::unclearedSurface(target->w, target->h);
  if (!surf_) {
    // holding_ is still false from expect(), which is how drawFrame() learns through holds() that
    // the copy failed.
    below_.clear();
    return;
  }
  copyPixels(target, surf_, SDL_Rect{0, 0, target->w, target->h});
  holding_ = true;
}

void Backdrop::restore(SDL_Surface* target, const SDL_Rect& rc, const SDL_Color* dim) const {
  if (!holding_ || target->w != w_ || target->h != h_) return;
  SDL_Rect r;
  const SDL_Rect bounds{0, 0, target->w, target->h};
  if (!SDL_IntersectRect(&rc, &bounds, &r)) return;
  if (packed_) {
    runs_.expand(target, r, dim);
  } else if (surf_ && dim) {
    blendFillFrom(surf_, target, r, *dim);
  } else if (surf_) {
    copyPixels(surf_, target, r);
  }
}

void Backdrop::forget() {
  below_.clear();
  expecting_ = false;
  holding_ = false;
}

void Backdrop::release() {
  if (surf_) SDL_FreeSurface(surf_);
  surf_ = nullptr;
  // held() tests the capacity of the runs, which merely clearing them would leave in place.
  runs_ = PictureRuns{};
  packed_ = false;
  below_.clear();
  expecting_ = false;
  holding_ = false;
}

}  // namespace engine::render
