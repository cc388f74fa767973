#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

namespace engine {
class WebPage;
}

namespace engine::render {

// Draws a web view's page: its picture copied at the scroll offset into the view's rectangle. A
// headless target takes the picture's pixels straight; a window's renderer gets a texture of it,
// made again only when the picture changed.
class PageView {
 public:
  PageView() = default;
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;
  ~PageView();

  // Copies the part of `page`'s picture from device row `scroll` into `rc` (within the renderer's
  // clip); what lies below the page's end is filled with its background.
  void draw(SDL_Renderer* r, SDL_Surface* target, const WebPage& page, const SDL_Rect& rc, int scroll,
            std::uint64_t frame);
  // Lets go the textures of pages not drawn for a while (their pages may be gone).
  void sweep(std::uint64_t frame);

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t stamp = 0;
    int w = 0, h = 0;
    std::uint64_t used = 0;
  };
  std::unordered_map<const WebPage*, Entry> textures_;
};

}  // namespace engine::render
