#pragma once

#include <SDL.h>

namespace engine::render {

// `from` of `src` scaled to `dst` and turned a quarter clockwise about dst's top-left corner,
// drawn onto `target` within `clip`: the pixels the software renderer gives for SDL_RenderCopyExF
// of a texture of `src` at 90 degrees about {0, 0}, neither tinted nor faded, copied
// (SDL_BLENDMODE_NONE, `src` opaque) or blended by its own alpha. The renderer makes a scaled
// surface, a turned one and (copying) a mask, all fresh, for every such copy; this reads each
// shown pixel straight from `src` through a few rows kept warm. False (nothing drawn) where SDL
// would draw otherwise: any other angle, formats other than 32-bit ARGB, an encoded picture.
bool drawTurnedQuarter(SDL_Surface* target, const SDL_Rect& clip, SDL_Surface* src, const SDL_Rect& from,
                       const SDL_FRect& dst, double angle, bool copy);

}  // namespace engine::render
