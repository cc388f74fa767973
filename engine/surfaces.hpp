#pragma once

#include <SDL.h>

namespace engine {

// A 32-bit surface of `format` whose pixels are left as the allocator gives them, for one that is
// written whole before it is read (a picture resampled or painted onto it, a copy of the target).
// SDL clears every surface it makes: for a large one that is a pass over memory the system maps
// anew, faulting in each page, only for the pixels to be written again. The surface owns its
// pixels as one SDL made would: freeing it, or run-length encoding it, frees them.
SDL_Surface* unclearedSurface(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888);

}  // namespace engine
