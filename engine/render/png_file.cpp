#include "engine/render/png_file.hpp"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace engine::render {

namespace {
struct File {
  std::FILE* f;
  ~File() {
    if (f) std::fclose(f);
  }
};
}  // namespace

bool writePng(const SDL_Surface* s, const std::string& path) {
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w <= 0 || s->h <= 0) return false;
  File file{std::fopen(path.c_str(), "wb")};
  if (!file.f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s->w), static_cast<png_uint_32>(s->h), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // A pixel's 32-bit value 0xAARRGGBB lies in memory as B, G, R, A on a little-endian machine and
  // as A, R, G, B on a big-endian one: libpng reorders each row as it writes it.
  if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
    png_set_bgr(png);
  } else {
    png_set_swap_alpha(png);
  }
  const auto* rows = static_cast<const png_byte*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    // libpng copies the row before reordering it: the frame is only read.
    png_write_row(png, const_cast<png_bytep>(rows + static_cast<std::ptrdiff_t>(y) * s->pitch));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  const bool ok = std::fflush(file.f) == 0 && !std::ferror(file.f);
  return ok;
}

}  // namespace engine::render
