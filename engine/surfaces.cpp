#include "engine/surfaces.hpp"

#include <cstddef>
#include <cstdint>

namespace engine {

SDL_Surface* unclearedSurface(int w, int h, Uint32 format) {
  if (w <= 0 || h <= 0 || SDL_BYTESPERPIXEL(format) != 4)
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  const std::int64_t pitch = std::int64_t{w} * 4;
  if (pitch > SDL_MAX_SINT32 || pitch * h > SDL_MAX_SINT32) return nullptr;
  void* pixels = SDL_malloc(static_cast<std::size_t>(pitch * h));
  if (!pixels) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, static_cast<int>(pitch), format);
  if (!s) {
    SDL_free(pixels);
    return nullptr;
  }
  // Not marked as aligned: SDL then frees the pixels as it allocated them here.
  s->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
  return s;
}

}  // namespace engine
