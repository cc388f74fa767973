#include "engine/render/texture_cache.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
  v.runs = {};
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

// A pixel with per-pixel alpha over one of the target's, as SDL's run-length blitter mixes a
// translucent one (alpha 1 to 254): red and blue in one step, green in another, the result opaque.
inline std::uint32_t overTranslucent(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = s >> 24;
  std::uint32_t s1 = s & 0xff00ff, d1 = d & 0xff00ff;
  d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ff;
  s &= 0xff00;
  d &= 0xff00;
  d = (d + ((s - d) * a >> 8)) & 0xff00;
  return d1 | d | 0xff000000;
}

// A row of such pixels: clear ones leave the target as it is, opaque ones replace it.
void overRow(std::uint32_t* dst, const std::uint32_t* src, int n) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t a = src[i] >> 24;
    if (a == 255) {
      dst[i] = src[i];
    } else if (a != 0) {
      dst[i] = overTranslucent(src[i], dst[i]);
    }
  }
}

// `n` pixels of the target under one pixel of a copy.
void overRunPlain(std::uint32_t* dst, std::uint32_t px, int n) {
  for (int i = 0; i < n; ++i) dst[i] = overTranslucent(px, dst[i]);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) void overRunWide(std::uint32_t* dst, std::uint32_t px, int n) {
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  const __m256i redBlue = _mm256_set1_epi32(0xff00ff), green = _mm256_set1_epi32(0xff00);
  const __m256i s = _mm256_set1_epi32(static_cast<int>(px));
  const __m256i a = _mm256_set1_epi32(static_cast<int>(px >> 24));
  const __m256i s1 = _mm256_and_si256(s, redBlue), s2 = _mm256_and_si256(s, green);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    auto* out = reinterpret_cast<__m256i*>(dst + i);
    const __m256i d = _mm256_loadu_si256(out);
    __m256i d1 = _mm256_and_si256(d, redBlue);
    d1 = _mm256_and_si256(
        _mm256_add_epi32(d1, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(s1, d1), a), 8)), redBlue);
    __m256i d2 = _mm256_and_si256(d, green);
    d2 = _mm256_and_si256(
        _mm256_add_epi32(d2, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(s2, d2), a), 8)), green);
    _mm256_storeu_si256(out, _mm256_or_si256(_mm256_or_si256(d1, d2), alphaBits));
  }
  overRunPlain(dst + i, px, n - i);
}

__attribute__((target("avx2"))) void fillWide(std::uint32_t* dst, std::uint32_t px, int n) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(px));
  int i = 0;
  for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
  std::fill_n(dst + i, n - i, px);
}

// The same, eight pixels a step.
__attribute__((target("avx2"))) void overRowWide(std::uint32_t* dst, const std::uint32_t* src, int n) {
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  const __m256i redBlue = _mm256_set1_epi32(0xff00ff), green = _mm256_set1_epi32(0xff00);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i sa = _mm256_and_si256(s, alphaBits);
    if (_mm256_testz_si256(s, alphaBits)) continue;
    const __m256i opaque = _mm256_cmpeq_epi32(sa, alphaBits);
    auto* out = reinterpret_cast<__m256i*>(dst + i);
    if (_mm256_movemask_epi8(opaque) == -1) {
      _mm256_storeu_si256(out, s);
      continue;
    }
    const __m256i d = _mm256_loadu_si256(out);
    const __m256i a = _mm256_srli_epi32(s, 24);
    __m256i d1 = _mm256_and_si256(d, redBlue);
    const __m256i s1 = _mm256_and_si256(s, redBlue);
    d1 = _mm256_and_si256(
        _mm256_add_epi32(d1, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(s1, d1), a), 8)), redBlue);
    __m256i d2 = _mm256_and_si256(d, green);
    const __m256i s2 = _mm256_and_si256(s, green);
    d2 = _mm256_and_si256(
        _mm256_add_epi32(d2, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(s2, d2), a), 8)), green);
    __m256i mixed = _mm256_or_si256(_mm256_or_si256(d1, d2), alphaBits);
    mixed = _mm256_blendv_epi8(mixed, s, opaque);
    mixed = _mm256_blendv_epi8(mixed, d, _mm256_cmpeq_epi32(sa, _mm256_setzero_si256()));
    _mm256_storeu_si256(out, mixed);
  }
  overRow(dst + i, src + i, n - i);
}

bool wideRows() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#else
void overRowWide(std::uint32_t* dst, const std::uint32_t* src, int n) { overRow(dst, src, n); }
void overRunWide(std::uint32_t* dst, std::uint32_t px, int n) { overRunPlain(dst, px, n); }
void fillWide(std::uint32_t* dst, std::uint32_t px, int n) { std::fill_n(dst, n, px); }
bool wideRows() { return false; }
#endif

void overRun(std::uint32_t* dst, std::uint32_t px, int n, bool wide) {
  const std::uint32_t a = px >> 24;
  if (a == 0) return;
  if (a == 255) {
    if (wide) {
      fillWide(dst, px, n);
    } else {
      std::fill_n(dst, n, px);
    }
  } else if (wide) {
    overRunWide(dst, px, n);
  } else {
    overRunPlain(dst, px, n);
  }
}

// A copy's rows as runs of equal pixels (see ScaledImage::runs), or nothing when they would not be
// at most one run per eight pixels.
std::vector<std::uint32_t> runsOf(const SDL_Surface* s) {
  const auto w = static_cast<std::size_t>(s->w), h = static_cast<std::size_t>(s->h);
  const std::size_t limit = h + 1 + 2 * (w * h / 8);
  std::vector<std::uint32_t> out(h + 1);
  for (std::size_t y = 0; y < h; ++y) {
    out[y] = static_cast<std::uint32_t>(out.size());
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (std::size_t x = 0; x < w;) {
      std::size_t end = x + 1;
      while (end < w && row[end] == row[x]) ++end;
      out.push_back(static_cast<std::uint32_t>(end - x));
      out.push_back(row[x]);
      if (out.size() > limit) return {};
      x = end;
    }
  }
  out[h] = static_cast<std::uint32_t>(out.size());
  return out;
}

// Cuts `from` (of `s`, going to (x, y)) to the source, then to `clip`, as SDL_BlitSurface cuts:
// false when nothing is left.
bool cutAsBlitCuts(const SDL_Surface& s, const SDL_Rect& clip, SDL_Rect& from, int& x, int& y) {
  if (from.x < 0) from.w += from.x, x -= from.x, from.x = 0;
  if (from.y < 0) from.h += from.y, y -= from.y, from.y = 0;
  from.w = std::min(from.w, s.w - from.x);
  from.h = std::min(from.h, s.h - from.y);
  if (const int dx = clip.x - x; dx > 0) from.w -= dx, x += dx, from.x += dx;
  if (const int dx = x + from.w - clip.x - clip.w; dx > 0) from.w -= dx;
  if (const int dy = clip.y - y; dy > 0) from.h -= dy, y += dy, from.y += dy;
  if (const int dy = y + from.h - clip.y - clip.h; dy > 0) from.h -= dy;
  return from.w > 0 && from.h > 0;
}

// The renderer's clip within `target`, after what it still has queued: false when it is empty.
bool flushedClip(SDL_Renderer* r, const SDL_Surface* target, SDL_Rect* clip) {
  SDL_RenderFlush(r);
  *clip = SDL_Rect{0, 0, target->w, target->h};
  if (!SDL_RenderIsClipEnabled(r)) return true;
  SDL_Rect rc;
  SDL_RenderGetClipRect(r, &rc);
  return SDL_IntersectRect(clip, &rc, clip);
}

// Blits `s` unscaled onto `target` at (x, y) within `clip` as SDL blits a surface marked for run
// length encoding with per-pixel alpha, without encoding it: the copies drawn each frame keep
// their plain pixels, mixed eight at a time. False when `s` is not such a surface (then SDL blits
// it).
bool blitTranslucent(SDL_Surface* s, SDL_Rect from, SDL_Surface* target, int x, int y, const SDL_Rect& clip,
                     const std::vector<std::uint32_t>* runs) {
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888 || target->format->format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  if (!SDL_HasSurfaceRLE(s) || (s->flags & SDL_RLEACCEL) || !s->pixels || SDL_MUSTLOCK(target)) return false;
  SDL_BlendMode mode;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetSurfaceBlendMode(s, &mode);
  SDL_GetSurfaceColorMod(s, &r, &g, &b);
  SDL_GetSurfaceAlphaMod(s, &a);
  if (mode != SDL_BLENDMODE_BLEND || r != 255 || g != 255 || b != 255 || a != 255) return false;
  if (!cutAsBlitCuts(*s, clip, from, x, y)) return true;
  const bool wide = wideRows();
  if (runs && !runs->empty()) {
    // Runs of one pixel: only the target's pixels are read.
    const auto& rn = *runs;
    const int x0 = from.x, x1 = from.x + from.w;
    for (int row = 0; row < from.h; ++row) {
      auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                   static_cast<std::ptrdiff_t>(y + row) * target->pitch) +
                  x;
      int pos = 0;
      for (std::uint32_t i = rn[from.y + row], end = rn[from.y + row + 1]; i < end && pos < x1; i += 2) {
        const int len = static_cast<int>(rn[i]);
        const int a = std::max(pos, x0), b = std::min(pos + len, x1);
        if (a < b) overRun(dst + (a - x0), rn[i + 1], b - a, wide);
        pos += len;
      }
    }
    return true;
  }
  for (int row = 0; row < from.h; ++row) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                             static_cast<std::ptrdiff_t>(from.y + row) * s->pitch) +
                      from.x;
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                 static_cast<std::ptrdiff_t>(y + row) * target->pitch) +
                x;
    if (wide) {
      overRowWide(dst, src, from.w);
    } else {
      overRow(dst, src, from.w);
    }
  }
  return true;
}

}  // namespace

std::size_t ScaledImage::bytes() const {
  const std::size_t px = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  return (surf ? px : 0) + (tex ? px : 0) + runs.size() * sizeof(std::uint32_t);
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
void blitWithRuns(SDL_Renderer* r, SDL_Surface* target, SDL_Surface* s, const SDL_Rect* src, const SDL_Rect& dst,
                  const std::vector<std::uint32_t>* runs);
}  // namespace

void blitOnto(SDL_Renderer* r, SDL_Surface* target, SDL_Surface* s, const SDL_Rect* src,
              const SDL_Rect& dst) {
  blitWithRuns(r, target, s, src, dst, nullptr);
}

namespace {
// x / 255 for x up to 255 * 255, as the division gives it.
inline std::uint32_t by255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// The software renderer's blend of a texture with its alpha turned down to `mod`: the alpha
// scaled, the colour taken by it (a colour times 255 / 255 is itself), the target's by the rest.
void fadedRow(std::uint32_t* dp, const std::uint32_t* sp, int n, std::uint32_t mod) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t sv = sp[i], dv = dp[i];
    const std::uint32_t sa = by255((sv >> 24) * mod), k = 255 - sa;
    const std::uint32_t dr = by255(((sv >> 16) & 0xff) * sa) + by255(k * ((dv >> 16) & 0xff));
    const std::uint32_t dg = by255(((sv >> 8) & 0xff) * sa) + by255(k * ((dv >> 8) & 0xff));
    const std::uint32_t db = by255((sv & 0xff) * sa) + by255(k * (dv & 0xff));
    const std::uint32_t da = sa + by255(k * (dv >> 24));
    dp[i] = (da << 24) | (dr << 16) | (dg << 8) | db;
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"), always_inline)) inline __m256i by255Wide(__m256i x) {
  const __m256i one = _mm256_set1_epi32(1);
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(x, one), _mm256_srli_epi32(x, 8)), 8);
}

__attribute__((target("avx2"))) void fadedRowWide(std::uint32_t* dp, const std::uint32_t* sp, int n,
                                                  std::uint32_t mod) {
  const __m256i byte = _mm256_set1_epi32(0xff), full = _mm256_set1_epi32(255);
  const __m256i m = _mm256_set1_epi32(static_cast<int>(mod));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + i));
    auto* out = reinterpret_cast<__m256i*>(dp + i);
    const __m256i dv = _mm256_loadu_si256(out);
    const __m256i sa = by255Wide(_mm256_mullo_epi32(_mm256_srli_epi32(sv, 24), m));
    const __m256i k = _mm256_sub_epi32(full, sa);
    const __m256i sr = _mm256_and_si256(_mm256_srli_epi32(sv, 16), byte),
                  dr = _mm256_and_si256(_mm256_srli_epi32(dv, 16), byte);
    const __m256i sg = _mm256_and_si256(_mm256_srli_epi32(sv, 8), byte),
                  dg = _mm256_and_si256(_mm256_srli_epi32(dv, 8), byte);
    const __m256i sb = _mm256_and_si256(sv, byte), db = _mm256_and_si256(dv, byte);
    const __m256i r = _mm256_add_epi32(by255Wide(_mm256_mullo_epi32(sr, sa)), by255Wide(_mm256_mullo_epi32(k, dr)));
    const __m256i g = _mm256_add_epi32(by255Wide(_mm256_mullo_epi32(sg, sa)), by255Wide(_mm256_mullo_epi32(k, dg)));
    const __m256i b = _mm256_add_epi32(by255Wide(_mm256_mullo_epi32(sb, sa)), by255Wide(_mm256_mullo_epi32(k, db)));
    const __m256i da = _mm256_add_epi32(sa, by255Wide(_mm256_mullo_epi32(k, _mm256_srli_epi32(dv, 24))));
    __m256i px = _mm256_slli_epi32(da, 24);
    px = _mm256_or_si256(px, _mm256_slli_epi32(r, 16));
    px = _mm256_or_si256(px, _mm256_slli_epi32(g, 8));
    px = _mm256_or_si256(px, b);
    _mm256_storeu_si256(out, px);
  }
  fadedRow(dp + i, sp + i, n - i, mod);
}
#else
void fadedRowWide(std::uint32_t* dp, const std::uint32_t* sp, int n, std::uint32_t mod) {
  fadedRow(dp, sp, n, mod);
}
#endif
}  // namespace

bool blitFaded(SDL_Renderer* r, SDL_Surface* target, SDL_Surface* s, const SDL_Rect* src, const SDL_Rect& dst,
               std::uint8_t alpha) {
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888 || target->format->format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  if ((s->flags & SDL_RLEACCEL) || !s->pixels || SDL_MUSTLOCK(target)) return false;
  SDL_Rect from = src ? *src : SDL_Rect{0, 0, s->w, s->h};
  if (from.w != dst.w || from.h != dst.h) return false;
  SDL_Rect clip;
  if (!flushedClip(r, target, &clip)) return true;
  int x = dst.x, y = dst.y;
  if (!cutAsBlitCuts(*s, clip, from, x, y)) return true;
  const std::uint32_t mod = alpha;
  const bool wide = wideRows();
  for (int row = 0; row < from.h; ++row) {
    const auto* sp = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                            static_cast<std::ptrdiff_t>(from.y + row) * s->pitch) +
                     from.x;
    auto* dp = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                static_cast<std::ptrdiff_t>(y + row) * target->pitch) +
               x;
    if (wide) {
      fadedRowWide(dp, sp, from.w, mod);
    } else {
      fadedRow(dp, sp, from.w, mod);
    }
  }
  return true;
}

void blitOnto(SDL_Renderer* r, SDL_Surface* target, ScaledImage& v, const SDL_Rect& dst) {
  if (!v.runsTried && v.surf && v.surf->pixels && SDL_HasSurfaceRLE(v.surf) && !(v.surf->flags & SDL_RLEACCEL)) {
    v.runsTried = true;
    v.runs = runsOf(v.surf);
  }
  blitWithRuns(r, target, v.surf, nullptr, dst, &v.runs);
}

namespace {
void blitWithRuns(SDL_Renderer* r, SDL_Surface* target, SDL_Surface* s, const SDL_Rect* src, const SDL_Rect& dst,
                  const std::vector<std::uint32_t>* runs) {
  SDL_Rect clip;
  if (!flushedClip(r, target, &clip)) return;
  SDL_Rect saved;
  SDL_GetClipRect(target, &saved);
  SDL_SetClipRect(target, &clip);
  const int sw = src ? src->w : s->w, sh = src ? src->h : s->h;
  SDL_Rect from = src ? *src : SDL_Rect{0, 0, s->w, s->h};
  SDL_Rect d = dst;
  if (sw == d.w && sh == d.h) {
    if (!blitTranslucent(s, from, target, d.x, d.y, clip, runs)) SDL_BlitSurface(s, &from, target, &d);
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

}  // namespace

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
  if (v.tex) return v.tex;
  if (!SDL_HasSurfaceRLE(v.surf)) {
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
