#include "canvas.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace drawassets {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

std::string g_fontDir;
// Keyed by style and size but not by folder, so fonts already opened stay in use after setFontDir
// changes the directory.
std::map<std::pair<int, int>, TTF_Font*> g_fonts;

// The value of Font indexes both tables, so their order must follow the enum. DejaVu's regular
// face stands in for Medium.
std::string fontFile(Font f) {
  static const char* ubuntu[] = {"Ubuntu-R.ttf", "Ubuntu-B.ttf", "Ubuntu-L.ttf", "Ubuntu-M.ttf"};
  static const char* dejavu[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-ExtraLight.ttf",
                                 "DejaVuSans.ttf"};
  const int i = static_cast<int>(f);
  std::filesystem::path own = std::filesystem::path(g_fontDir) / ubuntu[i];
  if (std::filesystem::exists(own)) return own.string();
  static bool warned = false;
  if (!warned) {
    std::fprintf(stderr, "drawassets: %s missing, drawing with DejaVu\n", own.string().c_str());
    warned = true;
  }
  return std::string("/usr/share/fonts/truetype/dejavu/") + dejavu[i];
}

// A failed open is cached as null too, so the error is printed once per style and size and later
// calls return null at once.
TTF_Font* font(Font f, int size) {
  auto key = std::make_pair(static_cast<int>(f), size);
  auto it = g_fonts.find(key);
  if (it != g_fonts.end()) return it->second;
  TTF_Font* ttf = TTF_OpenFont(fontFile(f).c_str(), size);
  if (!ttf) std::fprintf(stderr, "drawassets: cannot open font: %s\n", TTF_GetError());
  g_fonts[key] = ttf;
  return ttf;
}

}  // namespace

void setFontDir(const std::string& dir) { g_fontDir = dir; }

// Call this while SDL_ttf is still running. A later text call simply reopens what it needs.
void closeFonts() {
  for (auto& [key, f] : g_fonts)
    if (f) TTF_CloseFont(f);
  g_fonts.clear();
}

namespace sdf {

Sdf box(float cx, float cy, float w, float h, float radius) {
  return [=](float x, float y) {
    // The radius is capped at half the shorter side: a 100 by 40 box asked for radius 30 gets 20,
    // which makes a pill.
    const float r = std::min({radius, w / 2, h / 2});
    const float qx = std::fabs(x - cx) - (w / 2 - r);
    const float qy = std::fabs(y - cy) - (h / 2 - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The root measures points outside the inner rectangle, the min term those within it;
    // subtracting r then rounds the corners.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}

Sdf circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf ring(float cx, float cy, float r, float thickness) { return outline(circle(cx, cy, r), thickness); }

Sdf segment(float ax, float ay, float bx, float by, float thickness) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // Clamping the projection to the ends gives round caps. A zero-length segment keeps t at 0 and
    // becomes a dot.
    const float t = len2 > 0 ? clamp01((px * dx + py * dy) / len2) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - thickness / 2;
  };
}

Sdf polygon(std::vector<std::pair<float, float>> pts) {
  return [pts = std::move(pts)](float x, float y) {
    float d = 1e9f;
    bool inside = false;
    // Starting j at the last point closes the outline, so callers don't repeat the first point.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      const float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
      const float t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
      d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
      // Even-odd test: each edge crossed to the right of the point flips the state. The first
      // condition also rules out level edges, so the division has a nonzero divisor.
      if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
    }
    return inside ? -d : d;
  };
}

Sdf outline(const Sdf& shape, float thickness) {
  return [=](float x, float y) { return std::fabs(shape(x, y)) - thickness / 2; };
}

Sdf unite(const Sdf& a, const Sdf& b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf subtract(const Sdf& a, const Sdf& b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

}  // namespace sdf

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

void Canvas::clear(Color c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = c.r * c.a;
    px_[i + 1] = c.g * c.a;
    px_[i + 2] = c.b * c.a;
    px_[i + 3] = c.a;
  }
}

// Source-over on premultiplied values. Pixels off the canvas are dropped here, so callers can draw
// past the edges freely.
void Canvas::blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  const float a = c.a * coverage;
  if (a <= 0) return;
  float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  p[0] = c.r * a + p[0] * (1 - a);
  p[1] = c.g * a + p[1] * (1 - a);
  p[2] = c.b * a + p[2] * (1 - a);
  p[3] = a + p[3] * (1 - a);
}

void Canvas::fill(const Sdf& shape, Color c) { fillGradient(shape, c, c); }

void Canvas::fillGradient(const Sdf& shape, Color top, Color bottom) {
  for (int y = 0; y < h_; ++y) {
    // The gradient runs over the canvas height, not the shape's, so a small shape shows only its
    // slice of it.
    const float t = h_ > 1 ? static_cast<float>(y) / (h_ - 1) : 0.0f;
    const Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                  top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
    for (int x = 0; x < w_; ++x) {
      const float d = shape(x + 0.5f, y + 0.5f);
      // Distance 0 gives half coverage; half a pixel inside gives 1 and half a pixel outside gives
      // 0, a one-pixel soft edge.
      blend(x, y, c, clamp01(0.5f - d));
    }
  }
}

void Canvas::paste(const Canvas& o, int x, int y) {
  for (int j = 0; j < o.h_; ++j)
    for (int i = 0; i < o.w_; ++i) {
      const float* p = &o.px_[(static_cast<size_t>(j) * o.w_ + i) * 4];
      if (p[3] <= 0) continue;
      // blend multiplies by alpha itself, so the stored colour is divided first; the check above
      // keeps that division from zero.
      blend(x + i, y + j, Color{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]}, 1.0f);
    }
}

void Canvas::underline(float x0, float x1, float y, float thickness, Color c) {
  fill(sdf::segment(x0, y, x1, y, thickness), c);
}

void Canvas::text(const std::string& s, Font f, int size, Color c, float cx, float cy, float maxWidth) {
  TTF_Font* ttf = nullptr;
  int tw = 0, th = 0, chosen = size;
  for (int sz = size; sz >= 6; --sz) {
    chosen = sz;
    ttf = font(f, sz);
    if (!ttf) return;
    TTF_SizeUTF8(ttf, s.c_str(), &tw, &th);
    if (maxWidth <= 0 || tw <= maxWidth) break;
  }
  SDL_Color white{255, 255, 255, 255};
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> raw(TTF_RenderUTF8_Blended(ttf, s.c_str(), white),
                                                               SDL_FreeSurface);
  if (!raw) return;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surf(
      SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!surf) return;
  // Centre capitals on cy (about 0.36 of the size above the baseline), so labels
  // sit in the middle of their buttons whatever the font's line gap.
  const int ascent = TTF_FontAscent(ttf);
  const float em = static_cast<float>(chosen);
  const int x0 = static_cast<int>(std::lround(cx - surf->w / 2.0f));
  const int y0 = static_cast<int>(std::lround(cy + 0.36f * em - ascent));
  SDL_LockSurface(surf.get());
  for (int y = 0; y < surf->h; ++y) {
    const auto* row = static_cast<const Uint8*>(surf->pixels) + static_cast<std::ptrdiff_t>(y) * surf->pitch;
    for (int x = 0; x < surf->w; ++x) blend(x0 + x, y0 + y, c, row[x * 4 + 3] / 255.0f);
  }
  SDL_UnlockSurface(surf.get());
}

bool Canvas::save(const std::string& path) const {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surf(
      SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surf) return false;
  SDL_LockSurface(surf.get());
  for (int y = 0; y < h_; ++y) {
    auto* row = static_cast<Uint8*>(surf->pixels) + static_cast<std::ptrdiff_t>(y) * surf->pitch;
    for (int x = 0; x < w_; ++x) {
      const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
      const float a = p[3];
      for (int k = 0; k < 3; ++k)
        row[x * 4 + k] = static_cast<Uint8>(std::lround(clamp01(a > 0 ? p[k] / a : 0) * 255));
      row[x * 4 + 3] = static_cast<Uint8>(std::lround(clamp01(a) * 255));
    }
  }
  SDL_UnlockSurface(surf.get());
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
  const int rc = ext == ".jpg" || ext == ".jpeg" ? IMG_SaveJPG(surf.get(), path.c_str(), 90)
                                                 : IMG_SavePNG(surf.get(), path.c_str());
  if (rc != 0) std::fprintf(stderr, "drawassets: cannot write %s: %s\n", path.c_str(), IMG_GetError());
  return rc == 0;
}

}  // namespace drawassets
