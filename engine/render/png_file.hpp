#pragma once

#include <string>

struct SDL_Surface;

namespace engine::render {

// Writes an ARGB8888 surface as an 8-bit RGBA PNG file, straight from its rows: no converted copy
// of the frame is made. False when the surface has another format or the file cannot be written.
bool writePng(const SDL_Surface* s, const std::string& path);

}  // namespace engine::render
