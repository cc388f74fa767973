#include "engine/render/texture_cache.hpp"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/assets.hpp"
#include "engine/render/gfx.hpp"
#include "engine/util.hpp"

namespace engine::render {

namespace {

void destroyScaled(ScaledImage& v) {
  if (v.tex) SDL_DestroyTexture(v.tex);
  if (v.surf) SDL_FreeSurface(v.surf);
  v.tex = nullptr;
  v.surf = nullptr;
}

void destroyImage(ImageEntry& e) {
  for (auto& v : e.scaled) destroyScaled(v);
  e.scaled.clear();
  if (e.tex) SDL_DestroyTexture(e.tex);
  if (e.converted) SDL_FreeSurface(e.converted);
  e.tex = nullptr;
  e.converted = nullptr;
}

}  // namespace

bool surfaceOpaque(const SDL_Surface* s) {
  if (!s->format->Amask) return true;
  const std::uint32_t amask = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] & amask) != amask) return false;
    }
  }
  return true;
}

void TextureCache::clear() {
  for (auto& [k, v] : texts_) SDL_DestroyTexture(v.tex);
  for (auto& [k, v] : images_) destroyImage(v);
  texts_.clear();
  images_.clear();
}

void TextureCache::sweep() {
  if (frame_ % 120 != 0) return;
  for (auto& [k, e] : images_) {
    auto& v = e.scaled;
    for (auto it = v.begin(); it != v.end();) {
      if (frame_ - it->lastUsed > 120) {
        destroyScaled(*it);
        it = v.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > 120) {
      SDL_DestroyTexture(it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

ImageEntry* TextureCache::imageEntry(std::string_view path, SDL_Surface* s) {
  if (!s) return nullptr;
  auto it = images_.find(path);
  if (it != images_.end() && it->second.source == s) return &it->second;
  if (it != images_.end()) {
    destroyImage(it->second);
    images_.erase(it);
  }
  // Kept in the target's own format: copies then need no conversion per pixel.
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!conv) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r_, conv);
  if (!t) {
    SDL_FreeSurface(conv);
    return nullptr;
  }
  SDL_SetSurfaceBlendMode(conv, SDL_BLENDMODE_NONE);
  ImageEntry e;
  e.source = s;
  e.converted = conv;
  e.tex = t;
  e.w = s->w;
  e.h = s->h;
  // A surface without alpha (a decoded JPEG) is opaque without looking at its pixels.
  e.opaque = (s->format->BitsPerPixel >= 24 && !SDL_ISPIXELFORMAT_ALPHA(s->format->format) && !SDL_HasColorKey(s)) ||
             surfaceOpaque(conv);
  return &images_.emplace(std::string(path), std::move(e)).first->second;
}

ScaledImage* TextureCache::scaledImage(ImageEntry& e, const SDL_Rect& src, int w, int h) {
  if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxScaledPixels) return nullptr;
  for (auto& v : e.scaled) {
    if (v.w == w && v.h == h && sameRect(v.src, src)) {
      v.lastUsed = frame_;
      return &v;
    }
  }
  bool again =
      e.pendingW == w && e.pendingH == h && sameRect(e.pendingSrc, src) && e.pendingFrame + 1 == frame_;
  if (!e.scaled.empty() && !again) {
    if (e.pendingFrame != frame_) {
      e.pendingSrc = src;
      e.pendingW = w;
      e.pendingH = h;
      e.pendingFrame = frame_;
    }
    return nullptr;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_Rect from = src;
  if (SDL_BlitScaled(e.converted, &from, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  ScaledImage v{src, w, h, nullptr, nullptr, e.opaque || surfaceOpaque(out), frame_};
  if (target_) {
    v.surf = out;
    if (!v.opaque) SDL_SetSurfaceRLE(out, 1);
  } else {
    v.tex = SDL_CreateTextureFromSurface(r_, out);
    SDL_FreeSurface(out);
    if (!v.tex) return nullptr;
  }
  if (e.scaled.size() >= kMaxScaledPerImage) {
    auto lru =
        std::min_element(e.scaled.begin(), e.scaled.end(),
                         [](const ScaledImage& a, const ScaledImage& b) { return a.lastUsed < b.lastUsed; });
    destroyScaled(*lru);
    e.scaled.erase(lru);
  }
  e.scaled.push_back(v);
  return &e.scaled.back();
}

SDL_Texture* TextureCache::scaledTexture(ImageEntry& e, ScaledImage& v) {
  if (!SDL_HasSurfaceRLE(v.surf)) return SDL_CreateTextureFromSurface(r_, v.surf);
  SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, v.w, v.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!plain) return nullptr;
  SDL_Rect from = v.src;
  SDL_Texture* t = nullptr;
  if (SDL_BlitScaled(e.converted, &from, plain, nullptr) == 0) t = SDL_CreateTextureFromSurface(r_, plain);
  SDL_FreeSurface(plain);
  return t;
}

const CachedTexture* TextureCache::lineTexture(std::string_view font, int px, Color c,
                                               std::string_view line) {
  if (line.empty() || px <= 0) return nullptr;
  std::uint32_t rgb = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  TextKeyView view{font, px, rgb, line};
  auto it = texts_.find(view);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  std::string fontName(font);
  TTF_Font* f = assets_.font(fontName, px);
  if (!f) return nullptr;
  std::string text(line);
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
  if (!s) {
    std::string clean = utf8Sanitize(text);
    s = TTF_RenderUTF8_Blended(f, clean.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!s) return nullptr;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
  CachedTexture ct;
  ct.w = s->w;
  ct.h = s->h;
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  ct.tex = t;
  ct.lastUsed = frame_;
  auto res = texts_.emplace(TextKey{std::move(fontName), px, rgb, std::move(text)}, ct);
  return &res.first->second;
}

int TextureCache::textWidth(const std::string& font, int px, const std::string& s) {
  TTF_Font* f = assets_.font(font, px);
  int w = 0, h = 0;
  if (f && !s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return w;
}
int TextureCache::fontHeight(const std::string& font, int px) {
  TTF_Font* f = assets_.font(font, px);
  return f ? TTF_FontHeight(f) : px;
}

}  // namespace engine::render
