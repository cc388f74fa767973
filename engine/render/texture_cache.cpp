#include "engine/render/texture_cache.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/assets.hpp"
#include "engine/render/gfx.hpp"
#include "engine/util.hpp"

namespace engine::render {

namespace {

PixelRuns* runsOf(const SDL_Surface* s);

void destroyScaled(ScaledImage& v) {
  if (v.tex) SDL_DestroyTexture(v.tex);
  if (v.surf) {
    delete runsOf(v.surf);
    SDL_FreeSurface(v.surf);
  }
  v.tex = nullptr;
  v.surf = nullptr;
}

void destroyImage(ImageEntry& e) {
  for (auto& v : e.scaled) destroyScaled(v);
  e.scaled.clear();
  if (e.tex) SDL_DestroyTexture(e.tex);
  // The reference taken on the assets' surface.
  if (e.source) SDL_FreeSurface(e.source);
  e.tex = nullptr;
  e.source = nullptr;
}

constexpr std::uint64_t kUnusedFrames = 120;

// The runs a scaled copy carries in place of its pixels (see ScaledImage::surf), or null.
PixelRuns* runsOf(const SDL_Surface* s) {
  return s->pixels ? nullptr : static_cast<PixelRuns*>(s->userdata);
}

// The mark of a scaled copy still in pixels that becomes runs on its first blit.
char runsPending;

// The copy's runs take its pixels' place, freed as the run-length encoding frees them.
void makeRuns(SDL_Surface* s) {
  s->userdata = nullptr;
  auto runs = PixelRuns::from(s);
  if (!runs) {
    SDL_SetSurfaceRLE(s, 1);
    return;
  }
  if (s->flags & SDL_SIMD_ALIGNED) {
    SDL_SIMDFree(s->pixels);
  } else if (!(s->flags & SDL_PREALLOC)) {
    SDL_free(s->pixels);
  }
  s->pixels = nullptr;
  s->flags = (s->flags & ~SDL_SIMD_ALIGNED) | SDL_PREALLOC;
  s->userdata = runs.release();
}

}  // namespace

std::size_t ScaledImage::bytes() const {
  const std::size_t px = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  return (surf ? px : 0) + (tex ? px : 0);
}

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

bool surfaceClear(const SDL_Surface* s) {
  const std::uint32_t amask = s->format->Amask;
  if (!amask) return false;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if (row[x] & amask) return false;
    }
  }
  return true;
}

namespace {
constexpr std::uint32_t kAlphaMask = 0xff000000u;

// Pixels over others as the run-length blit blends them: one of alpha 255 replaces what is there,
// one of alpha 0 leaves it; the others blend red and blue together, then green, each by
// alpha / 256, and give an opaque pixel. Written without branches so that it runs on whole vectors.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize")))
#endif
void blendSpan(const std::uint32_t* __restrict in, std::uint32_t* __restrict out, int n) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t s = in[i], d = out[i], a = s >> 24;
    std::uint32_t rb = d & 0xff00ffu, g = d & 0xff00u;
    rb = (rb + (((s & 0xff00ffu) - rb) * a >> 8)) & 0xff00ffu;
    g = (g + (((s & 0xff00u) - g) * a >> 8)) & 0xff00u;
    const std::uint32_t blended = rb | g | kAlphaMask;
    out[i] = a == 255 ? s : a == 0 ? d : blended;
  }
}
}  // namespace

std::unique_ptr<PixelRuns> PixelRuns::from(const SDL_Surface* s) {
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  // Clear gaps shorter than this go into the run around them (a clear pixel blends to nothing);
  // opaque stretches at least this long are runs of their own, copied whole.
  constexpr int kGap = 8, kOpaqueRun = 16;
  std::unique_ptr<PixelRuns> out(new PixelRuns);
  out->w_ = s->w;
  out->h_ = s->h;
  out->rows_.reserve(static_cast<std::size_t>(s->h) + 1);
  std::size_t total = 0;
  auto add = [&](int from, int to, bool opaque) {
    out->spans_.push_back(Span{from, to - from, opaque, total});
    total += static_cast<std::size_t>(to - from);
  };
  const auto row = [s](int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * s->pitch);
  };
  const int w = s->w;
  for (int y = 0; y < s->h; ++y) {
    out->rows_.push_back(out->spans_.size());
    const std::uint32_t* px = row(y);
    const auto alpha = [px](int x) { return px[x] >> 24; };
    int x = 0;
    while (x < w) {
      while (x < w && alpha(x) == 0) ++x;
      if (x >= w) break;
      int end = x;
      for (int i = x; i < w;) {
        if (alpha(i) != 0) {
          end = ++i;
          continue;
        }
        int gap = i;
        while (gap < w && alpha(gap) == 0) ++gap;
        if (gap >= w || gap - i >= kGap) break;
        i = gap;
      }
      int start = x;
      for (int i = x; i < end;) {
        if (alpha(i) != 255) {
          ++i;
          continue;
        }
        int j = i;
        while (j < end && alpha(j) == 255) ++j;
        if (j - i >= kOpaqueRun) {
          if (start < i) add(start, i, false);
          add(i, j, true);
          start = j;
        }
        i = j;
      }
      if (start < end) add(start, end, false);
      x = end;
    }
  }
  out->rows_.push_back(out->spans_.size());
  out->spans_.shrink_to_fit();
  out->pixels_.reset(new std::uint32_t[total]);
  out->count_ = total;
  for (int y = 0; y < s->h; ++y) {
    const std::uint32_t* px = row(y);
    for (std::size_t k = out->rows_[y]; k < out->rows_[y + 1]; ++k) {
      const Span& sp = out->spans_[k];
      std::memcpy(out->pixels_.get() + sp.at, px + sp.x, static_cast<std::size_t>(sp.len) * 4);
    }
  }
  return out;
}

void PixelRuns::blit(SDL_Surface* target, int x, int y, const SDL_Rect& clip) const {
  const int cx0 = std::max(clip.x, 0), cx1 = std::min(clip.x + clip.w, target->w);
  const int y0 = std::max({y, clip.y, 0}), y1 = std::min({y + h_, clip.y + clip.h, target->h});
  for (int ty = y0; ty < y1; ++ty) {
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                 static_cast<std::ptrdiff_t>(ty) * target->pitch);
    const std::size_t r = static_cast<std::size_t>(ty - y);
    for (std::size_t k = rows_[r]; k < rows_[r + 1]; ++k) {
      const Span& sp = spans_[k];
      const int a = x + sp.x;
      const int from = std::max(a, cx0), to = std::min(a + sp.len, cx1);
      if (from >= to) continue;
      const std::uint32_t* in = pixels_.get() + sp.at + (from - a);
      if (sp.opaque) {
        std::memcpy(out + from, in, static_cast<std::size_t>(to - from) * 4);
      } else {
        blendSpan(in, out + from, to - from);
      }
    }
  }
}

SDL_Surface* PixelRuns::expand() const {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
  for (int y = 0; y < h_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (std::size_t k = rows_[y]; k < rows_[y + 1]; ++k) {
      const Span& sp = spans_[k];
      std::memcpy(row + sp.x, pixels_.get() + sp.at, static_cast<std::size_t>(sp.len) * 4);
    }
  }
  return out;
}

std::size_t PixelRuns::bytes() const {
  return count_ * 4 + spans_.size() * sizeof(Span) + rows_.size() * sizeof(std::size_t);
}

void blitOnto(SDL_Renderer* r, SDL_Surface* target, SDL_Surface* s, const SDL_Rect* src,
              const SDL_Rect& dst) {
  SDL_RenderFlush(r);
  SDL_Rect saved;
  SDL_GetClipRect(target, &saved);
  SDL_Rect clip{0, 0, target->w, target->h};
  if (SDL_RenderIsClipEnabled(r)) {
    SDL_Rect rc;
    SDL_RenderGetClipRect(r, &rc);
    if (!SDL_IntersectRect(&clip, &rc, &clip)) return;
  }
  const int sw = src ? src->w : s->w, sh = src ? src->h : s->h;
  SDL_Rect from = src ? *src : SDL_Rect{0, 0, s->w, s->h};
  SDL_Rect d = dst;
  if (s->pixels && s->userdata == &runsPending) makeRuns(s);
  if (const PixelRuns* runs = runsOf(s)) {
    if (target->format->format == SDL_PIXELFORMAT_ARGB8888 && sw == d.w && sh == d.h && from.x == 0 &&
        from.y == 0 && sw == runs->width() && sh == runs->height()) {
      runs->blit(target, d.x, d.y, clip);
    } else if (SDL_Surface* whole = runs->expand()) {
      // Any other draw of the runs goes by the pixels they came from.
      blitOnto(r, target, whole, src, dst);
      SDL_FreeSurface(whole);
    }
    return;
  }
  SDL_SetClipRect(target, &clip);
  if (sw == d.w && sh == d.h) {
    SDL_BlitSurface(s, &from, target, &d);
  } else if (d.x < 0 || d.y < 0 || d.x + d.w > target->w || d.y + d.h > target->h) {
    // Scaled across the target's edge: whole onto a scratch surface first, as the software
    // renderer does, so that the cut keeps the proportions.
    if (SDL_Surface* tmp = SDL_CreateRGBSurfaceWithFormat(0, d.w, d.h, 0, s->format->format)) {
      SDL_BlendMode mode;
      SDL_GetSurfaceBlendMode(s, &mode);
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_Rect all{0, 0, d.w, d.h};
      SDL_BlitScaled(s, &from, tmp, &all);
      SDL_SetSurfaceBlendMode(s, mode);
      SDL_SetSurfaceBlendMode(tmp, mode);
      SDL_BlitSurface(tmp, nullptr, target, &d);
      SDL_FreeSurface(tmp);
    }
  } else {
    SDL_BlitScaled(s, &from, target, &d);
  }
  SDL_SetClipRect(target, &saved);
}

void TextureCache::clear() {
  for (auto& [k, v] : texts_) SDL_DestroyTexture(v.tex);
  for (auto& [k, v] : images_) destroyImage(v);
  texts_.clear();
  images_.clear();
}

void TextureCache::sweep() {
  trimScaled(0, frame_);
  if (frame_ % 120 != 0) return;
  for (auto& [k, e] : images_) {
    auto& v = e.scaled;
    for (auto it = v.begin(); it != v.end();) {
      if (it->lastUsed + kUnusedFrames < frame_) {
        destroyScaled(*it);
        it = v.erase(it);
      } else {
        ++it;
      }
    }
    // Drawing onto a surface, an image's own texture serves only tinted and turned draws.
    if (target_ && e.tex && e.texUsed + kUnusedFrames < frame_) {
      SDL_DestroyTexture(e.tex);
      e.tex = nullptr;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      SDL_DestroyTexture(it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t TextureCache::scaledBytes() const {
  std::size_t total = 0;
  for (const auto& [k, e] : images_)
    for (const auto& v : e.scaled) total += v.bytes();
  return total;
}

void TextureCache::trimScaled(std::size_t incoming, std::uint64_t shownSince) {
  std::size_t total = incoming;
  std::vector<std::pair<std::uint64_t, ImageEntry*>> unshown;
  for (auto& [k, e] : images_) {
    for (const auto& v : e.scaled) {
      total += v.bytes();
      if (v.lastUsed < shownSince) unshown.emplace_back(v.lastUsed, &e);
    }
  }
  // The decoded images no screen shows, kept for one shown again, take what room is left.
  assets_.trimRetired(total < scaledBudget_ ? scaledBudget_ - total : 0);
  if (total <= scaledBudget_) return;
  std::sort(unshown.begin(), unshown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [used, e] : unshown) {
    if (total <= scaledBudget_) break;
    auto it = std::find_if(e->scaled.begin(), e->scaled.end(),
                           [used = used](const ScaledImage& v) { return v.lastUsed == used; });
    if (it == e->scaled.end()) continue;
    total -= it->bytes();
    destroyScaled(*it);
    e->scaled.erase(it);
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
  // The assets decode into the target's own format: the copies then need no conversion per pixel.
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  ImageEntry e;
  // A reference of its own: the surface outlives the assets forgetting the file (a downloaded
  // photo replaced), so that no other image can take its address while this entry names it.
  ++s->refcount;
  e.source = s;
  e.w = s->w;
  e.h = s->h;
  const std::string key(path);
  e.opaque = assets_.opaque(key) || surfaceOpaque(s);
  e.clear = !e.opaque && surfaceClear(s);
  if (!target_ && !imageTexture(e)) {
    destroyImage(e);
    return nullptr;
  }
  return &images_.emplace(key, std::move(e)).first->second;
}

void TextureCache::releaseImagesExcept(const std::set<std::string_view>& inUse) {
  for (auto it = images_.begin(); it != images_.end();) {
    if (!inUse.contains(it->first)) {
      destroyImage(it->second);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* TextureCache::imageTexture(ImageEntry& e) {
  e.texUsed = frame_;
  if (!e.tex) e.tex = SDL_CreateTextureFromSurface(r_, e.source);
  return e.tex;
}

ScaledImage* TextureCache::scaledImage(ImageEntry& e, const SDL_Rect& src, int w, int h) {
  if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxScaledPixels) return nullptr;
  for (auto& v : e.scaled) {
    if (v.w == w && v.h == h && sameRect(v.src, src)) {
      v.lastUsed = std::max(v.lastUsed, frame_);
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
  // Within a frame, what the last one drew may still be drawn later in this one.
  return makeScaled(e, src, w, h, frame_, frame_ > 0 ? frame_ - 1 : 0);
}

ScaledImage* TextureCache::prescale(ImageEntry& e, const SDL_Rect& src, int w, int h) {
  if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxScaledPixels) return nullptr;
  for (auto& v : e.scaled) {
    if (v.w == w && v.h == h && sameRect(v.src, src)) {
      v.lastUsed = std::max(v.lastUsed, frame_ + 1);
      return &v;
    }
  }
  // A further size of an image that has a copy already follows the frame's own rule (a copy once
  // asked for on two frames running), as a frame would have it.
  if (!e.scaled.empty()) return nullptr;
  return makeScaled(e, src, w, h, frame_ + 1, frame_);
}

void TextureCache::prepare(const ImageLook& img, const NodeLook& n, const Xf& m) {
  if (!img.valid || img.path.empty() || img.width <= 0 || img.height <= 0) return;
  const float sx = m.scaleX();
  if (sx <= 0 || m.det() <= 0 || std::fabs(m.angleDeg()) >= 1e-3) return;
  ImageEntry* e = imageEntry(img.path, img.source);
  if (!e || e->clear) return;
  const SDL_Rect src = frameRect(e->w, e->h, img.frames, img.frame);
  const Point o = m.apply(-n.anchorX * img.width, -n.anchorY * img.height);
  const SDL_Rect d = wholeRect(SDL_FRect{o.x, o.y, img.width * sx, img.height * (m.det() / sx)});
  if (std::abs(d.w - src.w) > 1 || std::abs(d.h - src.h) > 1) prescale(*e, src, d.w, d.h);
}

ScaledImage* TextureCache::makeScaled(ImageEntry& e, const SDL_Rect& src, int w, int h, std::uint64_t used,
                                      std::uint64_t shownSince) {
  // Room is made first, so that the copies let go and the new one are never held together.
  trimScaled(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, shownSince);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_Rect from = src;
  SDL_SetSurfaceBlendMode(e.source, SDL_BLENDMODE_NONE);
  if (SDL_BlitScaled(e.source, &from, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  // Resampling takes pixels as they are: the copy of an opaque image is opaque.
  ScaledImage v{src, w, h, nullptr, nullptr, e.opaque || surfaceOpaque(out), used};
  if (target_) {
    v.surf = out;
    // Blended: made into runs when first blitted, so that a screen's copies are encoded as they
    // come into view rather than all in the step that builds it.
    if (!v.opaque) out->userdata = &runsPending;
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
  if (v.tex) return v.tex;
  if (!runsOf(v.surf) && !SDL_HasSurfaceRLE(v.surf)) {
    v.tex = SDL_CreateTextureFromSurface(r_, v.surf);
    return v.tex;
  }
  SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, v.w, v.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!plain) return nullptr;
  SDL_Rect from = v.src;
  SDL_SetSurfaceBlendMode(e.source, SDL_BLENDMODE_NONE);
  if (SDL_BlitScaled(e.source, &from, plain, nullptr) == 0) v.tex = SDL_CreateTextureFromSurface(r_, plain);
  SDL_FreeSurface(plain);
  return v.tex;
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
