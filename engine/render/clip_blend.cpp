/*
 * Keeps an SDL renderer's clip at the common part of up to three rectangles, and fills, copies and
 * blends 32-bit pixels straight in surface memory. The pixel functions work out what is left to
 * draw, hand its rows to Bands, and end in row or span helpers that pick AVX2 or scalar code at
 * run time; both must give the same pixels. Bands write separate rows of the target, so they need
 * no lock among themselves. PictureRuns keeps a picture as runs of equal pixels: make() has to
 * succeed before the run-based drawing has anything to use.
 */
#include "engine/render/clip_blend.hpp"

#include "engine/render/bands.hpp"

namespace engine::render {

// Narrows the view clip to its common part with `rc`, and keeps the previous state in `saved` for
// popView. Nested calls can therefore only shrink it: {0,0,100,100} and then {50,50,100,100} gives
// {50,50,50,50}. When false is returned the clip is as it was, since the fields are set only after
// both emptiness checks.
bool ClipBlend::pushView(SDL_Rect rc, SavedView* saved) {
  saved->had = hasViewClip_;
  saved->rc = SDL_Rect{};
  if (saved->had) {
    saved->rc = viewClip_;
    SDL_Rect both;
    if (!SDL_IntersectRect(&viewClip_, &rc, &both)) return false;
    rc = both;
  }
  if (rc.w <= 0 || rc.h <= 0) return false;
  viewClip_ = rc;
  hasViewClip_ = true;
  apply();
  return true;
}

// Puts back exactly what pushView stored, so nested views must be popped in the reverse order of
// their pushes.
void ClipBlend::popView(const SavedView& saved) {
  viewClip_ = saved.rc;
  hasViewClip_ = saved.had;
  apply();
}

// With `whole` or `none` the visible rectangle takes no part in the clip; hasVisible_, not the
// contents of visible_, says whether it counts. Asking for `whole` when nothing is restricted
// returns early and spares a clip call to SDL.
void ClipBlend::setOpen(const SDL_Rect& open, bool whole, bool none) {
  if (whole && !hasVisible_) return;
  hasVisible_ = !whole && !none;
  visible_ = open;
  apply();
}

// The clip is also worked out again when it was empty, even if no visible rectangle was set, so
// that emptyClip_ does not outlive its cause.
void ClipBlend::endOpen() {
  bool had = hasVisible_;
  hasVisible_ = false;
  if (had || emptyClip_) apply();
}

// Intersects those of the frame, view and visible rectangles that are set. If nothing is left it
// returns early with emptyClip_ set: the renderer, clip_ and hasClip_ then keep their former
// values, so drawing code has to look at emptyClip_ and not rely on the renderer's clip.
void ClipBlend::apply() {
  emptyClip_ = false;
  const SDL_Rect* parts[3] = {hasFrame_ ? &frame_ : nullptr, hasViewClip_ ? &viewClip_ : nullptr,
                              hasVisible_ ? &visible_ : nullptr};
  SDL_Rect c{};
  bool any = false;
  for (const SDL_Rect* p : parts) {
    if (!p) continue;
    if (!any) {
      c = *p;
      any = true;
    } else if (!SDL_IntersectRect(&c, p, &c)) {
      emptyClip_ = true;
      return;
    }
  }
  // A lone rectangle never went through SDL_IntersectRect, so its own emptiness is tested here.
  if (any && (c.w <= 0 || c.h <= 0)) {
    emptyClip_ = true;
    return;
  }
  hasClip_ = any;
  clip_ = c;
  // A null rectangle turns clipping off in SDL, which is what no part being set means.
  SDL_RenderSetClipRect(r_, any ? &c : nullptr);
}

}  // namespace engine::render

// ---- pixel loops ----

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELMORA_AVX2 1
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace engine::render {

namespace {

// x / 255 for 0 <= x <= 255 * 255, without a division.
inline std::uint32_t div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// A fill colour prepared once for a whole rectangle, so that a pixel costs one product per
// channel. `inva` is 255 minus the alpha, the share of the old pixel that stays.
struct FillColour {
  std::uint32_t inva;
  std::uint32_t a, r, g, b;  // the colour times its alpha, over 255
};

FillColour fillColour(SDL_Color c) {
  const std::uint32_t a = c.a;
  return FillColour{255 - a, a, div255(c.r * a), div255(c.g * a), div255(c.b * a)};
}

// No channel can carry into its neighbour: the old part is at most inva and the added part at most
// a, together 255. Black at alpha 128 over opaque white gives 127 * 255 / 255 = 127 for each
// colour and 127 + 128 = 255 for alpha, so an opaque target stays opaque.
inline std::uint32_t fillPixel(std::uint32_t p, const FillColour& f) {
  const std::uint32_t pa = div255(f.inva * (p >> 24)) + f.a;
  const std::uint32_t pr = div255(f.inva * ((p >> 16) & 0xff)) + f.r;
  const std::uint32_t pg = div255(f.inva * ((p >> 8) & 0xff)) + f.g;
  const std::uint32_t pb = div255(f.inva * (p & 0xff)) + f.b;
  return (pa << 24) | (pr << 16) | (pg << 8) | pb;
}

// SDL's blend of a pixel by its own alpha: each channel the source times a, over 256, plus what is
// there times 255 - a, over 256, the alpha channel's source taken as 255; a pixel of alpha 0 leaves
// what is there and one of alpha 255 is copied.
inline std::uint32_t overPixel(std::uint32_t s, std::uint32_t d) {
  // The two ends are handled apart because the shift by 8 divides by 256, not 255: at alpha 255 a
  // channel of 255 would come out as 254. In between the result need not be opaque: alpha 128 over
  // an opaque pixel gives 127 + 126 = 253 in the alpha channel.
  const std::uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  const std::uint32_t na = 255 - a;
  auto ch = [&](int shift, std::uint32_t sv) {
    return (((sv * a) >> 8) + ((((d >> shift) & 0xff) * na) >> 8)) << shift;
  };
  return ch(24, 255) | ch(16, (s >> 16) & 0xff) | ch(8, (s >> 8) & 0xff) | ch(0, s & 0xff);
}

// SDL's blend of a run-length encoded picture's pixel (SDL_SetSurfaceRLE): the colour moved from
// what is there toward the source by a / 256, red and blue worked out together, the result opaque.
inline std::uint32_t overPixelRle(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  // The differences are unsigned and may wrap below zero; the masks drop what spills over. For
  // blue going from 16 to 0 at alpha 128, with red 0 in both, the wrapped difference times 128,
  // shifted and added to 16, is 0x01000008, and the mask leaves 8. RleMix repeats these steps in
  // the same order, red and blue together, to get the same bits.
  const std::uint32_t s1 = s & 0xff00ff, d1 = d & 0xff00ff;
  const std::uint32_t rb = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ff;
  const std::uint32_t sg = s & 0xff00, dg = d & 0xff00;
  const std::uint32_t g = (dg + ((sg - dg) * a >> 8)) & 0xff00;
  return rb | g | 0xff000000u;
}

// `in` and `out` may be the same row, as they are for blendFill: each pixel is read before it is
// written.
void fillRowScalar(const std::uint32_t* in, std::uint32_t* out, int n, const FillColour& f) {
  for (int x = 0; x < n; ++x) out[x] = fillPixel(in[x], f);
}

void overRowScalar(const std::uint32_t* s, std::uint32_t* d, int n) {
  for (int x = 0; x < n; ++x) d[x] = overPixel(s[x], d[x]);
}

void overRowRleScalar(const std::uint32_t* s, std::uint32_t* d, int n) {
  for (int x = 0; x < n; ++x) d[x] = overPixelRle(s[x], d[x]);
}

#ifdef VELMORA_AVX2
#define VELMORA_AVX2_FN __attribute__((target("avx2"))) inline
// Eight pixels at a time, each channel in a 16-bit lane (no product exceeds 255 * 255).
VELMORA_AVX2_FN __m256i fillHalf(__m256i v, __m256i inva, __m256i add) {
  // The sum fits an unsigned 16-bit lane at its largest: 65025 + 1 + 254 = 65280, which shifts
  // down to 255.
  v = _mm256_mullo_epi16(v, inva);
  v = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(1)), _mm256_srli_epi16(v, 8)),
                        8);
  return _mm256_add_epi16(v, add);
}

__attribute__((target("avx2"))) void fillRowAvx2(const std::uint32_t* in, std::uint32_t* out, int n,
                                                 const FillColour& f) {
  // The unpack instructions interleave within each 128-bit half and the pack at the end undoes
  // just that, so the pixels come out in their old order without a permute. `add` holds blue in
  // its lowest lane and alpha in its highest, as the unpacked pixels do.
  const __m256i zero = _mm256_setzero_si256();
  const __m256i inva = _mm256_set1_epi16(static_cast<short>(f.inva));
  const __m256i add = _mm256_set1_epi64x(static_cast<long long>(
      (static_cast<std::uint64_t>(f.a) << 48) | (static_cast<std::uint64_t>(f.r) << 32) |
      (static_cast<std::uint64_t>(f.g) << 16) | f.b));
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
    const __m256i lo = fillHalf(_mm256_unpacklo_epi8(v, zero), inva, add);
    const __m256i hi = fillHalf(_mm256_unpackhi_epi8(v, zero), inva, add);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(lo, hi));
  }
  // The up to seven pixels left over go through the scalar code, which rounds the same way.
  fillRowScalar(in + x, out + x, n - x, f);
}

// Each pixel's alpha in its four lanes; the alpha lane's source is 255.
VELMORA_AVX2_FN __m256i overHalf(__m256i sv, __m256i dv) {
  // 0xff selects lane 3, the alpha, for all four lanes of a pixel. The xor below is 255 - a, as a
  // is at most 255.
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sv, 0xff), 0xff);
  const __m256i na = _mm256_xor_si256(a, _mm256_set1_epi16(0xff));
  sv = _mm256_or_si256(sv, _mm256_set1_epi64x(static_cast<long long>(0x00ff000000000000ull)));
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sv, a), 8),
                          _mm256_srli_epi16(_mm256_mullo_epi16(dv, na), 8));
}

// Eight pixels of a row at a time: clear ones leave the target, opaque ones are copied, and the
// others are mixed by `Mix` (SDL's blend of plain surfaces or of run-length encoded ones).
template <class Mix>
__attribute__((target("avx2"))) void overRowWith(const std::uint32_t* s, std::uint32_t* d, int n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i amask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
    const __m256i sa = _mm256_and_si256(sv, amask);
    const __m256i clear = _mm256_cmpeq_epi32(sa, zero), solid = _mm256_cmpeq_epi32(sa, amask);
    // All 32 mask bits set means all eight pixels are clear, so the target is not even read. The
    // test for opaque ones saves the same read.
    if (_mm256_movemask_epi8(clear) == -1) continue;
    if (_mm256_movemask_epi8(solid) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), sv);
      continue;
    }
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
    __m256i r = Mix::mix(sv, dv);
    // Mix is not exact at alpha 0 and 255, so clear pixels take the target back and opaque ones
    // the source, as the early returns of the scalar functions do.
    r = _mm256_blendv_epi8(r, dv, clear);
    r = _mm256_blendv_epi8(r, sv, solid);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), r);
  }
  for (; x < n; ++x) d[x] = Mix::pixel(s[x], d[x]);
}

// The pair a row loop needs: `mix` for eight pixels and `pixel` for the rest of the row. The two
// must agree bit for bit, or the last columns of a row would differ from the others. `mix` leaves
// alpha 0 and 255 to its caller.
struct PlainMix {
  __attribute__((target("avx2"))) static __m256i mix(__m256i sv, __m256i dv) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = overHalf(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero));
    const __m256i hi = overHalf(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero));
    return _mm256_packus_epi16(lo, hi);
  }
  static std::uint32_t pixel(std::uint32_t s, std::uint32_t d) { return overPixel(s, d); }
};

// Works in 32-bit lanes, one per pixel, because red and blue are moved together and their wrapped
// difference needs the full width, as in overPixelRle.
struct RleMix {
  __attribute__((target("avx2"))) static __m256i mix(__m256i sv, __m256i dv) {
    const __m256i amask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i rbMask = _mm256_set1_epi32(0xff00ff), gMask = _mm256_set1_epi32(0xff00);
    const __m256i a = _mm256_srli_epi32(sv, 24);
    const __m256i s1 = _mm256_and_si256(sv, rbMask), d1 = _mm256_and_si256(dv, rbMask);
    const __m256i rb = _mm256_and_si256(
        _mm256_add_epi32(d1, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(s1, d1), a), 8)), rbMask);
    const __m256i sg = _mm256_and_si256(sv, gMask), dg = _mm256_and_si256(dv, gMask);
    const __m256i g = _mm256_and_si256(
        _mm256_add_epi32(dg, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(sg, dg), a), 8)), gMask);
    return _mm256_or_si256(_mm256_or_si256(rb, g), amask);
  }
  static std::uint32_t pixel(std::uint32_t s, std::uint32_t d) { return overPixelRle(s, d); }
};

// One source pixel, neither clear nor opaque, mixed over a span of the target.
template <class Mix>
__attribute__((target("avx2"))) void overSpanWith(std::uint32_t sp, std::uint32_t* d, int n) {
  // `Mix::mix` is used here without the corrections for clear and opaque pixels, so overSpan has
  // to sort those out before calling.
  const __m256i sv = _mm256_set1_epi32(static_cast<int>(sp));
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), Mix::mix(sv, dv));
  }
  for (; x < n; ++x) d[x] = Mix::pixel(sp, d[x]);
}

// Which of the eight pixels from x on differ from the one before each.
VELMORA_AVX2_FN unsigned changesAvx2(const std::uint32_t* p, int x) {
  // Reads from p + x - 1, so x must be at least 1. The comparison gives a bit for each equal pair;
  // the inversion and the 0xff mask turn it into a bit for each change.
  const __m256i cur = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
  const __m256i prev = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x - 1));
  return ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(cur, prev)))) &
         0xffu;
}

// Appends the runs of a row of `w` pixels but the last, eight neighbours compared at a time (most
// of them the same); returns where the last run starts.
__attribute__((target("avx2"))) int rowRunsAvx2(const std::uint32_t* p, int w,
                                                std::vector<PictureRuns::Run>& out) {
  // Starts at 1 because the first pixel has none before it. The last run is left open, since its
  // end is the row's end, and rowRuns closes it.
  int start = 0, x = 1;
  for (; x + 8 <= w; x += 8) {
    for (unsigned changed = changesAvx2(p, x); changed; changed &= changed - 1) {
      // The lowest set bit is the nearest change, and `changed &= changed - 1` clears it for the
      // next turn. With pixels A A A B B B B B B and x = 1, bit 2 is set, so e = 3: the run {A, 0,
      // 3} is added and the next one starts at 3.
      const int e = x + __builtin_ctz(changed);
      out.push_back(PictureRuns::Run{p[start], start, e - start});
      start = e;
    }
  }
  for (; x < w; ++x) {
    if (p[x] != p[x - 1]) {
      out.push_back(PictureRuns::Run{p[start], start, x - start});
      start = x;
    }
  }
  return start;
}

__attribute__((target("avx2"))) void fillSpanAvx2(std::uint32_t* d, int n, std::uint32_t v) {
  const __m256i vv = _mm256_set1_epi32(static_cast<int>(v));
  int x = 0;
  for (; x + 8 <= n; x += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), vv);
  for (; x < n; ++x) d[x] = v;
}

// The AVX2 functions are compiled by attribute even when the program targets plainer processors,
// so each call into them has to be behind this test. The processor is asked once and the answer
// kept.
bool haveAvx2() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return have;
}
#endif

void fillRow(const std::uint32_t* in, std::uint32_t* out, int n, const FillColour& f) {
#ifdef VELMORA_AVX2
  if (haveAvx2()) return fillRowAvx2(in, out, n, f);
#endif
  fillRowScalar(in, out, n, f);
}

// `rle` chooses the arithmetic, not the layout of `s`: the source is a row of plain pixels either
// way.
void overRow(const std::uint32_t* s, std::uint32_t* d, int n, bool rle) {
#ifdef VELMORA_AVX2
  if (haveAvx2()) return rle ? overRowWith<RleMix>(s, d, n) : overRowWith<PlainMix>(s, d, n);
#endif
  if (rle) return overRowRleScalar(s, d, n);
  overRowScalar(s, d, n);
}

// Gives what overRow would give for a row of this one pixel, but the alpha is looked at once for
// the span: a clear run costs nothing and an opaque one is a plain fill.
void overSpan(std::uint32_t sp, std::uint32_t* d, int n, bool rle) {
  const std::uint32_t a = sp >> 24;
  if (a == 0 || n <= 0) return;
  if (a == 255) {
    std::fill(d, d + n, sp);
    return;
  }
#ifdef VELMORA_AVX2
  if (haveAvx2()) return rle ? overSpanWith<RleMix>(sp, d, n) : overSpanWith<PlainMix>(sp, d, n);
#endif
  for (int x = 0; x < n; ++x) d[x] = rle ? overPixelRle(sp, d[x]) : overPixel(sp, d[x]);
}

void fillSpan(std::uint32_t* d, int n, std::uint32_t v) {
#ifdef VELMORA_AVX2
  if (haveAvx2()) return fillSpanAvx2(d, n, v);
#endif
  std::fill(d, d + n, v);
}

// Appends the runs of a row of `w` pixels.
void rowRuns(const std::uint32_t* p, int w, std::vector<PictureRuns::Run>& out) {
  // Needs w >= 1, because the first pixel is read and the last run added without a test. The runs
  // of a row lie end to end and cover it fully, clear pixels included.
  int start = 0;
#ifdef VELMORA_AVX2
  if (haveAvx2()) {
    start = rowRunsAvx2(p, w, out);
  } else
#endif
  {
    for (int x = 1; x < w; ++x) {
      if (p[x] != p[x - 1]) {
        out.push_back(PictureRuns::Run{p[start], start, x - start});
        start = x;
      }
    }
  }
  out.push_back(PictureRuns::Run{p[start], start, w - start});
}

bool argb(const SDL_Surface* s) { return s && s->format->format == SDL_PIXELFORMAT_ARGB8888; }

// The pitch is in bytes and may exceed the width times four, so the row is found in bytes before x
// is added in pixels.
std::uint32_t* row(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch) +
         x;
}

// `from` of `src` placed at `to` on `dst`, cut as SDL cuts a blit: to the source, then to `clip`
// within the target. False when nothing is left; else `part` is what of the source lands at `at`.
bool cutBlit(const SDL_Surface* src, const SDL_Rect& from, const SDL_Surface* dst, SDL_Point to,
             const SDL_Rect& clip, SDL_Rect* part, SDL_Rect* at) {
  // The caller's rectangle may reach outside the source; what is cut off there moves the place on
  // the target too.
  const SDL_Rect whole{0, 0, src->w, src->h};
  SDL_Rect s;
  if (!SDL_IntersectRect(&from, &whole, &s)) return false;
  // With `from` {-5,0,20,20} of a 100 by 100 source and `to` (10,10), s is {0,0,15,20} and d is
  // {15,10,15,20}. A clip starting at x = 20 on a large enough target leaves `at` {20,10,10,20},
  // and `part` starts at 0 + 20 - 15 = 5: the five columns lost on the target are skipped in the
  // source as well.
  const SDL_Rect d{to.x + s.x - from.x, to.y + s.y - from.y, s.w, s.h};
  const SDL_Rect bounds{0, 0, dst->w, dst->h};
  SDL_Rect within;
  if (!SDL_IntersectRect(&clip, &bounds, &within) || !SDL_IntersectRect(&d, &within, at)) return false;
  *part = SDL_Rect{s.x + at->x - d.x, s.y + at->y - d.y, at->w, at->h};
  return true;
}

}  // namespace

// Source and target are the same surface, which works because each pixel depends only on itself.
// The rectangle is not cut here or in the fills and copies below: it must lie within the surfaces.
void blendFill(SDL_Surface* dst, const SDL_Rect& rc, SDL_Color c) { blendFillFrom(dst, dst, rc, c); }

// The colour is stored as it is, alpha included, with no blending. A height of zero or less needs
// no test, since Bands returns at once for it.
void solidFill(SDL_Surface* dst, const SDL_Rect& rc, SDL_Color c) {
  if (rc.w <= 0) return;
  const std::uint32_t pixel = SDL_MapRGBA(dst->format, c.r, c.g, c.b, c.a);
  Bands::rows(rc.h, rc.w, [&](int first, int last) {
    for (int y = rc.y + first; y < rc.y + last; ++y) std::fill_n(row(dst, rc.x, y), rc.w, pixel);
  });
}

void blendFillFrom(const SDL_Surface* src, SDL_Surface* dst, const SDL_Rect& rc, SDL_Color c) {
  const FillColour f = fillColour(c);
  Bands::rows(rc.h, rc.w, [&](int first, int last) {
    for (int y = rc.y + first; y < rc.y + last; ++y) fillRow(row(src, rc.x, y), row(dst, rc.x, y), rc.w, f);
  });
}

void copyPixels(const SDL_Surface* src, SDL_Surface* dst, const SDL_Rect& rc) {
  // A negative width would become a huge size_t in the memcpy below. As memcpy does not allow
  // overlap, the two surfaces must not share these rows.
  if (rc.w <= 0) return;
  Bands::rows(rc.h, rc.w, [&](int first, int last) {
    for (int y = rc.y + first; y < rc.y + last; ++y)
      std::memcpy(row(dst, rc.x, y), row(src, rc.x, y), static_cast<std::size_t>(rc.w) * 4);
  });
}

// False means that nothing was drawn and the caller has to blit some other way; true means done,
// also when the clip left nothing to draw. The tests let through just the cases whose arithmetic
// is reproduced here: ARGB8888 on both sides, no colour or alpha modulation, no colour key, and
// plain copy or alpha blend.
bool blendPixels(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, SDL_Point to, const SDL_Rect& clip,
                 const PictureRuns* runs) {
  if (!argb(src) || !argb(dst)) return false;
  SDL_BlendMode mode;
  Uint8 r, g, b, a;
  SDL_GetSurfaceBlendMode(src, &mode);
  SDL_GetSurfaceColorMod(src, &r, &g, &b);
  SDL_GetSurfaceAlphaMod(src, &a);
  const bool copy = mode == SDL_BLENDMODE_NONE;
  if ((mode != SDL_BLENDMODE_BLEND && !copy) || r != 255 || g != 255 || b != 255 || a != 255) return false;
  // A picture SDL encodes in runs (once it is first blitted, when its pixels go) is blended as
  // SDL blends such runs.
  if (SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst) || !src->pixels || SDL_HasColorKey(src)) return false;
  const bool rle = SDL_HasSurfaceRLE(src);
  if (copy && rle) return false;
  SDL_Rect s, cut;
  if (!cutBlit(src, from, dst, to, clip, &s, &cut)) return true;
  if (copy) {
    Bands::rows(cut.h, cut.w, [&](int first, int last) {
      for (int y = first; y < last; ++y)
        std::memcpy(row(dst, cut.x, cut.y + y), row(src, s.x, s.y + y), static_cast<std::size_t>(cut.w) * 4);
    });
    return true;
  }
  // One entry per source row plus an end entry is the sign of usable runs; after a failed make()
  // rowStart is empty and the pixels are read instead. Only the height is compared, so the caller
  // must pass runs made from this picture's present pixels.
  if (runs && runs->rowStart.size() == static_cast<std::size_t>(src->h) + 1) {
    const int x0 = s.x, x1 = s.x + cut.w;
    Bands::rows(cut.h, cut.w, [&](int first, int last) {
      for (int y = first; y < last; ++y) {
        std::uint32_t* out = row(dst, cut.x, cut.y + y);  // out[x - x0]: source column x
        const std::size_t sy = static_cast<std::size_t>(s.y) + static_cast<std::size_t>(y);
        for (std::uint32_t i = runs->rowStart[sy]; i < runs->rowStart[sy + 1]; ++i) {
          const PictureRuns::Run& r = runs->runs[i];
          // Cuts the run to the visible source columns. A run at x = 10 of 20 pixels with x0 = 15
          // and x1 = 25 gives a = 15 and b = 25: ten pixels from the start of `out`. A run wholly
          // outside gives a >= b.
          const int a = std::max(r.x, x0), b = std::min(r.x + r.n, x1);
          if (a < b) overSpan(r.pixel, out + (a - x0), b - a, rle);
        }
      }
    });
    return true;
  }
  Bands::rows(cut.h, cut.w, [&](int first, int last) {
    for (int y = first; y < last; ++y)
      overRow(row(src, s.x, s.y + y), row(dst, cut.x, cut.y + y), cut.w, rle);
  });
  return true;
}

// Fills `out` with the runs of `s`, or returns false with no runs when the picture is unsuitable
// or too varied. `shortest` is the least average run length accepted: 100 by 50 pixels with 8
// allows 5000 / 8 = 625 runs. The lists per band stay in `out`, so a later call can use their
// memory again.
bool PictureRuns::make(const SDL_Surface* s, PictureRuns* out, std::size_t shortest) {
  out->runs.clear();
  out->rowStart.clear();
  if (!argb(s) || SDL_MUSTLOCK(s) || !s->pixels || s->w <= 0) return false;
  // Runs shorter than that on average cost more than the pixels.
  const std::size_t most = static_cast<std::size_t>(s->w) * s->h / std::max<std::size_t>(shortest, 1);
  // Each band of rows has runs of its own (each row's first where it starts among them), and gives
  // up once all bands together have found too many; then they are put one after the other.
  // A run may cut the rows into fewer bands than the most: the parts of bands not run stay empty.
  const int bands = Bands::count(s->h, s->w);
  std::vector<std::vector<Run>>& parts = out->bands;
  if (parts.size() < static_cast<std::size_t>(bands)) parts.resize(static_cast<std::size_t>(bands));
  for (auto& p : parts) p.clear();
  // Bands that are never run keep s->h as their first row. If four were counted but the loop ran
  // as one, this holds {0, h, h, h, h}: band 0 owns all the rows and the others own none when the
  // parts are joined below.
  std::vector<int> firstRows(static_cast<std::size_t>(bands) + 1, s->h);
  std::vector<std::uint32_t>& at = out->rowStart;
  at.assign(static_cast<std::size_t>(s->h) + 1, 0);
  std::atomic<std::size_t> found{0};
  Bands::each(s->h, s->w, [&](int band, int first, int last) {
    std::vector<Run>& mine = parts[static_cast<std::size_t>(band)];
    mine.clear();
    firstRows[static_cast<std::size_t>(band)] = first;
    // How many of this band's runs are already in `found`, so that each report adds only the new
    // ones.
    std::size_t told = 0;
    for (int y = first; y < last; ++y) {
      at[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(mine.size());
      rowRuns(row(s, 0, y), s->w, mine);
      // Reporting every 16 rows keeps the threads from contending for the counter at each row. The
      // report at the band's last row is needed as well: it makes `found` the exact total, which
      // sizes `runs` below.
      if ((y & 15) == 15 || y + 1 == last) {
        const std::size_t more = mine.size() - told;
        told = mine.size();
        // fetch_add returns the value before the addition, hence the second `+ more`. The counter
        // never goes down, so once it is over the limit the other bands stop at their next report,
        // and the test after the loop sees it too.
        if (found.fetch_add(more) + more > most) return;
      }
    }
  });
  if (found.load() > most) {
    // An empty rowStart fails the size test made by the functions that draw from runs, so
    // half-made data is not drawn.
    at.clear();
    for (auto& p : parts) p.clear();
    return false;
  }
  out->runs.resize(found.load());
  std::size_t offset = 0;
  for (int b = 0; b < bands; ++b) {
    const std::vector<Run>& part = parts[static_cast<std::size_t>(b)];
    std::copy(part.begin(), part.end(), out->runs.begin() + static_cast<std::ptrdiff_t>(offset));
    // Row starts were counted within their band and are moved by the runs of the bands before it:
    // if band 0 found 7, a row starting at 3 in band 1 starts at 10 in the joined list.
    for (int y = firstRows[static_cast<std::size_t>(b)]; y < firstRows[static_cast<std::size_t>(b) + 1]; ++y)
      at[static_cast<std::size_t>(y)] += static_cast<std::uint32_t>(offset);
    offset += part.size();
  }
  // The end entry lets the last row be read as rowStart[y] to rowStart[y + 1] like the others.
  at.back() = static_cast<std::uint32_t>(offset);
  return true;
}

// Writes the picture back at its own place, limited to `rc`, which must lie within `dst`. With
// `fill` the colour is blended once per run rather than once per pixel, giving what blendFillFrom
// gives from the picture itself. If the heights differ or there are no runs, nothing is written.
void PictureRuns::expand(SDL_Surface* dst, const SDL_Rect& rc, const SDL_Color* fill) const {
  if (rowStart.size() != static_cast<std::size_t>(dst->h) + 1) return;
  const FillColour f = fillColour(fill ? *fill : SDL_Color{0, 0, 0, 0});
  Bands::rows(rc.h, rc.w, [&](int first, int last) {
    for (int y = rc.y + first; y < rc.y + last; ++y) {
      std::uint32_t* out = row(dst, 0, y);
      const std::size_t ry = static_cast<std::size_t>(y);
      for (std::uint32_t i = rowStart[ry]; i < rowStart[ry + 1]; ++i) {
        const Run& r = runs[i];
        const int a = std::max(r.x, rc.x), b = std::min(r.x + r.n, rc.x + rc.w);
        if (a < b) fillSpan(out + a, b - a, fill ? fillPixel(r.pixel, f) : r.pixel);
      }
    }
  });
}

namespace {

// The software renderer's blend of a texture with its alpha turned down to `mod`: the alpha
// scaled, the colour taken by it (a colour times 255 / 255 is itself), the target's by the rest.
void fadedRow(std::uint32_t* dp, const std::uint32_t* sp, int n, std::uint32_t mod) {
  // Source alpha 200 with mod 128 gives sa = 25600 / 255 = 100 and k = 155; over an opaque target
  // the alpha is 100 + 155 = 255. Since sa + k is 255, no channel can overflow its byte.
  for (int i = 0; i < n; ++i) {
    const std::uint32_t sv = sp[i], dv = dp[i];
    const std::uint32_t sa = div255((sv >> 24) * mod), k = 255 - sa;
    const std::uint32_t dr = div255(((sv >> 16) & 0xff) * sa) + div255(k * ((dv >> 16) & 0xff));
    const std::uint32_t dg = div255(((sv >> 8) & 0xff) * sa) + div255(k * ((dv >> 8) & 0xff));
    const std::uint32_t db = div255((sv & 0xff) * sa) + div255(k * (dv & 0xff));
    const std::uint32_t da = sa + div255(k * (dv >> 24));
    dp[i] = (da << 24) | (dr << 16) | (dg << 8) | db;
  }
}

#ifdef VELMORA_AVX2
// The same division by 255 as div255, on eight 32-bit lanes that each hold one channel of a pixel.
__attribute__((target("avx2"), always_inline)) inline __m256i by255Wide(__m256i x) {
  const __m256i one = _mm256_set1_epi32(1);
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(x, one), _mm256_srli_epi32(x, 8)), 8);
}

// Follows fadedRow step by step for eight pixels, and leaves the rest of the row to it, so both
// roundings have to be changed together.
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
    const __m256i r =
        _mm256_add_epi32(by255Wide(_mm256_mullo_epi32(sr, sa)), by255Wide(_mm256_mullo_epi32(k, dr)));
    const __m256i g =
        _mm256_add_epi32(by255Wide(_mm256_mullo_epi32(sg, sa)), by255Wide(_mm256_mullo_epi32(k, dg)));
    const __m256i b =
        _mm256_add_epi32(by255Wide(_mm256_mullo_epi32(sb, sa)), by255Wide(_mm256_mullo_epi32(k, db)));
    const __m256i da = _mm256_add_epi32(sa, by255Wide(_mm256_mullo_epi32(k, _mm256_srli_epi32(dv, 24))));
    __m256i px = _mm256_slli_epi32(da, 24);
    px = _mm256_or_si256(px, _mm256_slli_epi32(r, 16));
    px = _mm256_or_si256(px, _mm256_slli_epi32(g, 8));
    px = _mm256_or_si256(px, b);
    _mm256_storeu_si256(out, px);
  }
  fadedRow(dp + i, sp + i, n - i, mod);
}
#endif

void fadedRowBest(std::uint32_t* dp, const std::uint32_t* sp, int n, std::uint32_t mod) {
#ifdef VELMORA_AVX2
  if (haveAvx2()) return fadedRowWide(dp, sp, n, mod);
#endif
  fadedRow(dp, sp, n, mod);
}
}  // namespace

// Drawing that SDL has queued must reach the surface before pixels are written to it directly, or
// it would land on top of them later. Returns false when the renderer's clip misses the target,
// and gives the whole target when clipping is off.
bool flushedClip(SDL_Renderer* r, const SDL_Surface* target, SDL_Rect* clip) {
  SDL_RenderFlush(r);
  *clip = SDL_Rect{0, 0, target->w, target->h};
  if (!SDL_RenderIsClipEnabled(r)) return true;
  SDL_Rect rc;
  SDL_RenderGetClipRect(r, &rc);
  return SDL_IntersectRect(clip, &rc, clip);
}

// False means nothing was touched, not even the renderer's queue, and the caller has to draw it
// otherwise. True includes the case where no pixel is visible. The blend mode and modulation set
// on `s` are not read: `alpha` alone sets the fade.
bool blitFaded(SDL_Renderer* r, SDL_Surface* target, SDL_Surface* s, const SDL_Rect* src, const SDL_Rect& dst,
               std::uint8_t alpha) {
  if (!argb(s) || !argb(target) || SDL_HasSurfaceRLE(s) || !s->pixels || SDL_MUSTLOCK(target)) return false;
  const SDL_Rect from = src ? *src : SDL_Rect{0, 0, s->w, s->h};
  // There is no scaling here: source and destination must be of equal size.
  if (from.w != dst.w || from.h != dst.h) return false;
  SDL_Rect clip, part, at;
  if (!flushedClip(r, target, &clip) || !cutBlit(s, from, target, SDL_Point{dst.x, dst.y}, clip, &part, &at))
    return true;
  const std::uint32_t mod = alpha;
  Bands::rows(at.h, at.w, [&](int first, int last) {
    for (int i = first; i < last; ++i)
      fadedRowBest(row(target, at.x, at.y + i), row(s, part.x, part.y + i), at.w, mod);
  });
  return true;
}

// Draws a picture of w by h at `to` from its runs alone, without its surface. `opaque` is the
// caller's word that the runs need no blending, and it counts only at alpha 255. If the target is
// unsuitable or the runs are not of height h, it returns without drawing.
void blitRuns(const PictureRuns& runs, int w, int h, SDL_Surface* dst, SDL_Point to, const SDL_Rect& clip,
              bool opaque, std::uint8_t alpha) {
  if (!argb(dst) || SDL_MUSTLOCK(dst) || runs.rowStart.size() != static_cast<std::size_t>(h) + 1) return;
  const SDL_Rect picture{to.x, to.y, w, h}, bounds{0, 0, dst->w, dst->h};
  SDL_Rect within, cut;
  if (!SDL_IntersectRect(&clip, &bounds, &within) || !SDL_IntersectRect(&picture, &within, &cut)) return;
  const int x0 = cut.x, x1 = cut.x + cut.w;
  Bands::rows(cut.h, cut.w, [&](int first, int last) {
    // A faded run is blended from a row of its one pixel, as a faded picture's row is.
    std::vector<std::uint32_t> same;
    for (int y = cut.y + first; y < cut.y + last; ++y) {
      std::uint32_t* out = row(dst, 0, y);
      // `cut` lies within the picture, so this stays between 0 and h - 1.
      const auto ry = static_cast<std::size_t>(y - to.y);
      for (std::uint32_t i = runs.rowStart[ry]; i < runs.rowStart[ry + 1]; ++i) {
        const PictureRuns::Run& r = runs.runs[i];
        const int a = std::max(r.x + to.x, x0), b = std::min(r.x + r.n + to.x, x1);
        if (a >= b) continue;
        // Tested before `opaque`, because an opaque run has to be mixed with the target once it is
        // faded.
        if (alpha != 255) {
          same.assign(static_cast<std::size_t>(b - a), r.pixel);
          fadedRowBest(out + a, same.data(), b - a, alpha);
        } else if (opaque) {
          fillSpan(out + a, b - a, r.pixel);
        } else {
          // Runs are blended with the run-length arithmetic, so mixed pixels come out opaque.
          overSpan(r.pixel, out + a, b - a, true);
        }
      }
    }
  });
}

}  // namespace engine::render
