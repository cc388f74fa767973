/*
 * Takes from the page a picture as wide as the rectangle, copies the rows from the scroll offset
 * on and fills the rest of the height with the background. Without a target surface it keeps one
 * texture per page address, marked with the frame that last used it, which sweep goes by.
 */
#include "engine/render/page_view.hpp"

#include <algorithm>

#include "engine/render/texture_cache.hpp"
#include "engine/web_page.hpp"

namespace engine::render {

PageView::~PageView() {
  for (auto& [page, e] : textures_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

void PageView::draw(SDL_Renderer* r, SDL_Surface* target, const WebPage& page, const SDL_Rect& rc, int scroll,
                    std::uint64_t frame) {
  SDL_Surface* pic = page.picture(rc.w);
  const Color bg = page.background();
  int shown = 0;
  if (pic) {
    // With a picture 1000 high, scroll 900 and a view 300 high, 100 rows are copied and 200
    // filled. Without a picture, shown stays 0 and the whole rectangle is filled.
    scroll = std::clamp(scroll, 0, std::max(0, pic->h - 1));
    shown = std::min(rc.h, pic->h - scroll);
    const SDL_Rect src{0, scroll, std::min(rc.w, pic->w), shown};
    const SDL_Rect dst{rc.x, rc.y, src.w, src.h};
    if (target) {
      blitOnto(r, target, pic, &src, dst);
    } else {
      Entry& e = textures_[&page];
      e.used = frame;
      // The size counts too, since the picture is requested by width.
      if (!e.texture || e.stamp != page.stamp() || e.w != pic->w || e.h != pic->h) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.texture = SDL_CreateTextureFromSurface(r, pic);
        e.stamp = page.stamp();
        e.w = pic->w;
        e.h = pic->h;
      }
      if (e.texture) SDL_RenderCopy(r, e.texture, &src, &dst);
    }
  }
  if (shown < rc.h) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    const SDL_Rect rest{rc.x, rc.y + shown, rc.w, rc.h - shown};
    SDL_RenderFillRect(r, &rest);
  }
}

void PageView::sweep(std::uint64_t frame) {
  constexpr std::uint64_t kUnused = 120;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A texture last used in frame 10 survives frame 130 and goes in 131.
    if (it->second.used + kUnused < frame) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::render
