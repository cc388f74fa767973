#include "engine/render/texture_cache.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/assets.hpp"
#include "engine/render/bands.hpp"
#include "engine/render/clip_blend.hpp"
#include "engine/render/gfx.hpp"
#include "engine/render/prefault.hpp"
#include "engine/surfaces.hpp"
#include "engine/util.hpp"

namespace engine::render {

namespace {

std::size_t copyBytes(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }

void destroyScaled(ScaledImage& v, PixelPool& pool) {
  if (v.tex) SDL_DestroyTexture(v.tex);
  if (v.surf) SDL_FreeSurface(v.surf);
  if (v.plain) SDL_FreeSurface(v.plain);
  if (v.pixels) pool.give({v.pixels, v.capacity, v.heldBytes()});
  v.runs.reset();
  v.capacity = v.written = 0;
  v.tex = nullptr;
  v.surf = nullptr;
  v.plain = nullptr;
  v.pixels = nullptr;
}

void destroyLine(CachedTexture& ct) {
  if (ct.tex) SDL_DestroyTexture(ct.tex);
  if (ct.surf) SDL_FreeSurface(ct.surf);
  ct.tex = nullptr;
  ct.surf = nullptr;
}

void destroyImage(ImageEntry& e, PixelPool& pool) {
  for (auto& v : e.scaled) destroyScaled(v, pool);
  e.scaled.clear();
  if (e.tex) SDL_DestroyTexture(e.tex);
  // The reference taken on the assets' surface.
  if (e.source) SDL_FreeSurface(e.source);
  e.tex = nullptr;
  e.source = nullptr;
}

// The whole of `src` of `from` resampled to w x h, on a surface of its own: every row is written,
// so it is not cleared first, but for an empty source, which leaves it as SDL makes one: transparent.
// Of a copy holding part of its columns, those `left`..`left + cols`.
SDL_Surface* resampledCopy(const SDL_Surface* from, const SDL_Rect& src, int w, int h, int left = 0,
                           int cols = 0) {
  SDL_Surface* out = engine::unclearedSurface(cols > 0 ? cols : w, h);
  if (!out) return nullptr;
  prefault(out->pixels, 0, static_cast<std::size_t>(out->pitch) * static_cast<std::size_t>(h));
  if (src.w <= 0 || src.h <= 0) SDL_FillRect(out, nullptr, 0);
  resampleRows(from, src, out, 0, h, w, left);
  return out;
}

constexpr std::uint64_t kUnusedFrames = 120;
// A text line costs a fraction of a picture's copy to draw again, and a screen's lines add up to
// megabytes at the larger devices: those of the screens taken down go sooner.
constexpr std::uint64_t kUnusedTextFrames = 30;

}  // namespace

std::size_t ScaledImage::heldBytes() const { return std::max(written, copyBytes(heldCols(), rowsTo)); }

std::size_t ScaledImage::bytes() const {
  const std::size_t px = copyBytes(w, h);
  const std::size_t packed =
      runs ? runs->runs.size() * sizeof(PictureRuns::Run) + runs->rowStart.size() * sizeof(std::uint32_t) : 0;
  // A buffer kept from a copy let go holds the pages that copy wrote.
  const std::size_t held = copyBytes(heldCols(), h);
  const std::size_t shown = pixels ? std::max(copyBytes(heldCols(), rowsTo - rowsFrom), written) : held;
  return packed + (surf ? shown : 0) + (tex ? px : 0) + (plain ? px : 0);
}

void ScaledImage::fill(int top, int bottom) {
  if (!pixels || !from || !surf) return;
  top = std::max(top, 0);
  bottom = std::min(bottom, h);
  if (top >= bottom) return;
  if (rowsFrom == rowsTo) {
    resampleRows(from, src, surf, top, bottom, w, left);
    rowsFrom = top;
    rowsTo = bottom;
    return;
  }
  if (top < rowsFrom) {
    resampleRows(from, src, surf, top, rowsFrom, w, left);
    rowsFrom = top;
  }
  if (bottom > rowsTo) {
    resampleRows(from, src, surf, rowsTo, bottom, w, left);
    rowsTo = bottom;
  }
}

bool ScaledImage::hold(int l, int r) {
  // No column on the target (a picture moved out of sight) needs none held.
  if (r <= l || (l >= left && r <= left + heldCols())) return true;
  if (!from || !surf) return false;
  // Shown beyond the columns held (the picture moved across): widened to the whole once, rather
  // than along with each step of a move.
  if (pixels) {
    // Filled on demand: the rows filled so far are resampled again at the whole width.
    void* whole = std::malloc(copyBytes(w, h));
    if (!whole) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(whole, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
      std::free(whole);
      return false;
    }
    SDL_FreeSurface(surf);
    std::free(pixels);
    surf = s;
    pixels = whole;
    capacity = copyBytes(w, h);
    written = 0;
    left = cols = 0;
    if (rowsFrom < rowsTo) resampleRows(from, src, surf, rowsFrom, rowsTo);
    return true;
  }
  SDL_Surface* s = resampledCopy(from, src, w, h);
  if (!s) return false;
  SDL_FreeSurface(surf);
  surf = s;
  left = cols = 0;
  // The columns held before may all have been opaque, where others are not.
  opaque = opaque && surfaceOpaque(s);
  if (!opaque) SDL_SetSurfaceRLE(s, 1);
  return true;
}

void resampleRows(const SDL_Surface* s, const SDL_Rect& src, SDL_Surface* out, int top, int bottom, int width,
                  int left) {
  top = std::max(top, 0);
  bottom = std::min(bottom, out->h);
  if (width <= 0) width = out->w;
  if (top >= bottom || out->w <= 0 || src.w <= 0 || src.h <= 0) return;
  // Nearest pixels, stepped in 16.16 fixed point from half a step in, as SDL's stretch steps.
  const auto incx = (static_cast<std::uint32_t>(src.w) << 16) / static_cast<std::uint32_t>(width);
  const auto incy = (static_cast<std::uint32_t>(src.h) << 16) / static_cast<std::uint32_t>(out->h);
  std::vector<std::uint32_t> cols(static_cast<std::size_t>(out->w));
  // The steps wrap as the whole row's would have by its column `left`.
  std::uint32_t posx = incx / 2 + static_cast<std::uint32_t>(left) * incx;
  for (auto& c : cols) {
    c = (posx >> 16) + static_cast<std::uint32_t>(src.x);
    posx += incx;
  }
  const auto* in = static_cast<const std::uint8_t*>(s->pixels);
  auto* to = static_cast<std::uint8_t*>(out->pixels);
  const std::size_t rowBytes = static_cast<std::size_t>(out->w) * 4;
  Bands::rows(bottom - top, out->w, [&](int first, int last) {
    std::uint32_t posy = incy / 2 + static_cast<std::uint32_t>(top + first) * incy;
    // An enlarged picture repeats source rows: a row repeated is copied from the one above it.
    std::int64_t lastSource = -1;
    const std::uint8_t* above = nullptr;
    for (int y = top + first; y < top + last; ++y, posy += incy) {
      const std::int64_t sy = posy >> 16;
      auto* row = to + static_cast<std::ptrdiff_t>(y) * out->pitch;
      if (sy == lastSource) {
        std::memcpy(row, above, rowBytes);
        continue;
      }
      const auto* from =
          reinterpret_cast<const std::uint32_t*>(in + static_cast<std::ptrdiff_t>(src.y + sy) * s->pitch);
      auto* px = reinterpret_cast<std::uint32_t*>(row);
      for (std::size_t x = 0; x < cols.size(); ++x) px[x] = from[cols[x]];
      lastSource = sy;
      above = row;
    }
  });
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

void blitOnto(SDL_Renderer* r, SDL_Surface* target, SDL_Surface* s, const SDL_Rect* src,
              const SDL_Rect& dst) {
  SDL_Rect clip;
  if (!flushedClip(r, target, &clip)) return;
  SDL_Rect saved;
  SDL_GetClipRect(target, &saved);
  SDL_SetClipRect(target, &clip);
  const int sw = src ? src->w : s->w, sh = src ? src->h : s->h;
  SDL_Rect from = src ? *src : SDL_Rect{0, 0, s->w, s->h};
  SDL_Rect d = dst;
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

bool fillShown(SDL_Renderer* r, SDL_Surface* target, ScaledImage& v, SDL_Rect& dst) {
  if (!v.pixels && v.heldCols() == v.w) return true;
  SDL_Rect clip;
  if (!flushedClip(r, target, &clip)) return false;
  const int top = std::max(clip.y, dst.y) - dst.y;
  const int bottom = std::min(clip.y + clip.h, dst.y + dst.h) - dst.y;
  const int left = std::max(clip.x, dst.x) - dst.x;
  const int right = std::min(clip.x + clip.w, dst.x + dst.w) - dst.x;
  if (top >= bottom || left >= right) return false;
  if (!v.hold(left, right)) return false;
  v.fill(top, bottom);
  dst.x += v.left;
  dst.w = v.heldCols();
  return true;
}

void TextureCache::clear() {
  for (auto& [k, v] : texts_) destroyLine(v);
  for (auto& [k, v] : images_) destroyImage(v, pool_);
  texts_.clear();
  images_.clear();
  pool_.release(0);
}

void TextureCache::sweep() {
  trimScaled(0, frame_);
  if (frame_ % kUnusedTextFrames == 0) {
    for (auto it = texts_.begin(); it != texts_.end();) {
      if (frame_ - it->second.lastUsed > kUnusedTextFrames) {
        destroyLine(it->second);
        it = texts_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (frame_ % 120 != 0) return;
  for (auto& [k, e] : images_) {
    auto& v = e.scaled;
    for (auto it = v.begin(); it != v.end();) {
      if (it->lastUsed + kUnusedFrames < frame_) {
        destroyScaled(*it, pool_);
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
}

std::size_t TextureCache::scaledBytes() const {
  std::size_t total = 0;
  for (const auto& [k, e] : images_)
    for (const auto& v : e.scaled) total += v.bytes();
  return total;
}

void TextureCache::trimScaled(std::size_t incoming, std::uint64_t shownSince) {
  // Pictures decoded for the screens the one on display leads to come first: a scaled copy not
  // shown is made again in a fraction of a decode.
  std::size_t total = incoming + assets_.expectedIdleBytes();
  std::vector<std::pair<std::uint64_t, ImageEntry*>> unshown;
  for (auto& [k, e] : images_) {
    for (const auto& v : e.scaled) {
      total += v.bytes();
      if (v.lastUsed < shownSince) unshown.emplace_back(v.lastUsed, &e);
    }
  }
  // The decoded images no screen shows, kept for one shown again, take what room is left.
  assets_.trimRetired(total < scaledBudget_ ? scaledBudget_ - total : 0);
  // Then the buffers of copies let go: losing one costs only the page faults of a new one.
  struct KeepBuffers {
    TextureCache& c;
    std::size_t& total;
    ~KeepBuffers() {
      const std::size_t used = total + c.assets_.retiredBytes();
      c.pool_.release(used < c.scaledBudget_ ? c.scaledBudget_ - used : 0);
    }
  } keepBuffers{*this, total};
  if (total <= scaledBudget_) return;
  std::sort(unshown.begin(), unshown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [used, e] : unshown) {
    if (total <= scaledBudget_) break;
    auto it = std::find_if(e->scaled.begin(), e->scaled.end(),
                           [used = used](const ScaledImage& v) { return v.lastUsed == used; });
    if (it == e->scaled.end()) continue;
    total -= it->bytes();
    destroyScaled(*it, pool_);
    e->scaled.erase(it);
  }
}

ImageEntry* TextureCache::imageEntry(std::string_view path, SDL_Surface* s) {
  if (!s) return nullptr;
  auto it = images_.find(path);
  if (it != images_.end() && it->second.source == s) return &it->second;
  if (it != images_.end()) {
    destroyImage(it->second, pool_);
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
    destroyImage(e, pool_);
    return nullptr;
  }
  return &images_.emplace(key, std::move(e)).first->second;
}

void TextureCache::releaseImagesExcept(const std::set<std::string_view>& inUse) {
  for (auto it = images_.begin(); it != images_.end();) {
    if (!inUse.contains(it->first)) {
      destroyImage(it->second, pool_);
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

ScaledImage* TextureCache::scaledImage(ImageEntry& e, const SDL_Rect& src, int w, int h, int left,
                                       int right) {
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
  // Within a frame, what the last one drew may still be drawn later in this one. The draw that asked
  // fills the rows it shows.
  return makeScaled(e, src, w, h, frame_, frame_ > 0 ? frame_ - 1 : 0, 0, 0, left, right);
}

ScaledImage* TextureCache::prescale(ImageEntry& e, const SDL_Rect& src, int w, int h, int top, int bottom,
                                    int left, int right) {
  if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxScaledPixels) return nullptr;
  for (auto& v : e.scaled) {
    if (v.w == w && v.h == h && sameRect(v.src, src)) {
      v.lastUsed = std::max(v.lastUsed, frame_ + 1);
      if (!v.hold(std::clamp(left, 0, w), std::clamp(right, 0, w))) return nullptr;
      v.fill(top, bottom);
      return &v;
    }
  }
  // A further size of an image that has a copy already follows the frame's own rule (a copy once
  // asked for on two frames running), as a frame would have it.
  if (!e.scaled.empty()) return nullptr;
  return makeScaled(e, src, w, h, frame_ + 1, frame_, top, bottom, left, right);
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
  if (std::abs(d.w - src.w) > 1 || std::abs(d.h - src.h) > 1) {
    // A translucent copy is resampled whole: one waiting wholly out of sight (the entries of a menu
    // about to slide in) is made by the frame that first shows it, so that a screen's pictures come
    // one a frame as they come into view rather than all with the tap.
    if (target_ && !e->opaque &&
        (d.x >= target_->w || d.y >= target_->h || d.x + d.w <= 0 || d.y + d.h <= 0)) {
      return;
    }
    // The rows on the target: a picture waiting out of sight (a menu about to slide in) gets its
    // rows as it comes into view.
    const int top = target_ ? -d.y : 0;
    const int bottom = target_ ? target_->h - d.y : d.h;
    prescale(*e, src, d.w, d.h, top, bottom, target_ ? -d.x : 0, target_ ? target_->w - d.x : d.w);
  }
}

ScaledImage* TextureCache::makeScaled(ImageEntry& e, const SDL_Rect& src, int w, int h, std::uint64_t used,
                                      std::uint64_t shownSince, int top, int bottom, int left, int right) {
  ScaledImage v{src, w, h, nullptr, nullptr, e.opaque, used};
  // A picture wider than the target (a background cut at its sides) cannot show all its columns at
  // once: those off the target are left out until a draw shows them. A narrower one that is partly
  // off the target is moving in or out of sight, so it is held whole from the start.
  left = std::clamp(left, 0, w);
  right = std::clamp(right, left, w);
  if (target_ && w > target_->w && right > left && right - left < w) {
    v.left = left;
    v.cols = right - left;
  }
  if (target_ && static_cast<std::int64_t>(w) * h >= kRunsFromPixels) {
    if (auto runs = runsCopy(e, src, w, h)) {
      v.left = v.cols = 0;
      v.runs = std::move(runs);
      v.opaque = std::all_of(v.runs->runs.begin(), v.runs->runs.end(),
                             [](const PictureRuns::Run& r) { return (r.pixel >> 24) == 0xff; });
      trimScaled(v.bytes(), shownSince);
      return keepScaled(e, v);
    }
  }
  const int cols = v.heldCols();
  if (target_ && e.opaque) {
    // Filled on demand: only the rows filled now take room.
    top = std::clamp(top, 0, h);
    bottom = std::clamp(bottom, top, h);
    // Taken before room is made, which may let kept buffers go.
    const PixelPool::Block kept = pool_.take(copyBytes(cols, h));
    v.pixels = kept.p;
    v.capacity = kept.capacity;
    v.written = std::min(kept.written, kept.capacity);
    trimScaled(std::max(copyBytes(cols, bottom - top), v.written), shownSince);
    if (!v.pixels) {
      // Left as it comes, not cleared: a block the system maps anew takes its pages only as rows
      // are written.
      v.pixels = std::malloc(copyBytes(cols, h));
      v.capacity = copyBytes(cols, h);
      // The rows filled now are mapped on the workers first; the others as draws show them.
      prefault(v.pixels, copyBytes(cols, top), copyBytes(cols, bottom));
    }
    if (!v.pixels) return nullptr;
    v.surf = SDL_CreateRGBSurfaceWithFormatFrom(v.pixels, cols, h, 32, cols * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!v.surf) {
      destroyScaled(v, pool_);
      return nullptr;
    }
    v.from = e.source;
    v.fill(top, bottom);
    return keepScaled(e, v);
  }
  // Room is made first, so that the copies let go and the new one are never held together.
  trimScaled(copyBytes(cols, h), shownSince);
  SDL_Surface* out = resampledCopy(e.source, src, w, h, v.left, v.cols);
  if (!out) return nullptr;
  if (v.cols) v.from = e.source;
  // Resampling takes pixels as they are: the copy of an opaque image is opaque.
  v.opaque = e.opaque || surfaceOpaque(out);
  if (target_) {
    v.surf = out;
    if (!v.opaque) SDL_SetSurfaceRLE(out, 1);
  } else {
    v.tex = SDL_CreateTextureFromSurface(r_, out);
    SDL_FreeSurface(out);
    if (!v.tex) return nullptr;
  }
  return keepScaled(e, v);
}

std::shared_ptr<const PictureRuns> TextureCache::runsCopy(ImageEntry& e, const SDL_Rect& src, int w, int h) {
  SDL_Surface* s = e.source;
  if (e.shortRuns || !s || src.x != 0 || src.y != 0 || src.w != s->w || src.h != s->h) return nullptr;
  // Runs this short on average, in the picture's own pixels, pay at no size it is drawn at: a
  // photograph is found so within its first rows.
  constexpr std::size_t kShortestSource = 8;
  PictureRuns from;
  if (!PictureRuns::make(s, &from, kShortestSource)) {
    e.shortRuns = true;
    return nullptr;
  }
  // As for the pictures blended through their runs: shorter ones cost more to draw than pixels.
  const std::size_t most = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) / 32;
  // The columns and rows resampleRows takes, nearest pixels stepped as SDL's stretch steps: each
  // picture column's first column of the copy (the copy's width past the last).
  const auto incx = (static_cast<std::uint32_t>(src.w) << 16) / static_cast<std::uint32_t>(w);
  const auto incy = (static_cast<std::uint32_t>(src.h) << 16) / static_cast<std::uint32_t>(h);
  std::vector<int> firstOut(static_cast<std::size_t>(src.w) + 1, w);
  std::uint32_t posx = incx / 2;
  for (int x = 0; x < w; ++x, posx += incx) {
    int& f = firstOut[posx >> 16];
    if (f == w) f = x;
  }
  for (int sx = src.w - 1; sx >= 0; --sx)
    firstOut[static_cast<std::size_t>(sx)] =
        std::min(firstOut[static_cast<std::size_t>(sx)], firstOut[static_cast<std::size_t>(sx) + 1]);
  auto out = std::make_shared<PictureRuns>();
  out->rowStart.assign(static_cast<std::size_t>(h) + 1, 0);
  std::vector<PictureRuns::Run>& runs = out->runs;
  std::uint32_t posy = incy / 2;
  std::int64_t lastSource = -1;
  for (int y = 0; y < h; ++y, posy += incy) {
    const auto start = static_cast<std::uint32_t>(runs.size());
    out->rowStart[static_cast<std::size_t>(y)] = start;
    const std::int64_t sy = posy >> 16;
    if (sy == lastSource) {
      // An enlarged picture repeats rows: the one above's runs again.
      const std::uint32_t above = out->rowStart[static_cast<std::size_t>(y) - 1];
      for (std::uint32_t i = above; i < start; ++i) {
        const PictureRuns::Run r = runs[i];
        runs.push_back(r);
      }
    } else {
      const auto row = static_cast<std::size_t>(sy);
      for (std::uint32_t i = from.rowStart[row]; i < from.rowStart[row + 1]; ++i) {
        const PictureRuns::Run& r = from.runs[i];
        const int a = firstOut[static_cast<std::size_t>(r.x)],
                  b = firstOut[static_cast<std::size_t>(r.x) + static_cast<std::size_t>(r.n)];
        if (a >= b) continue;
        // Runs a smaller copy skips may leave two of one value side by side: one run.
        if (runs.size() > start && runs.back().pixel == r.pixel) {
          runs.back().n = b - runs.back().x;
        } else {
          runs.push_back(PictureRuns::Run{r.pixel, a, b - a});
        }
      }
      lastSource = sy;
    }
    if (runs.size() > most) return nullptr;
  }
  out->rowStart.back() = static_cast<std::uint32_t>(runs.size());
  runs.shrink_to_fit();
  return out;
}

bool TextureCache::unpack(ScaledImage& v) {
  if (!v.runs) return v.surf != nullptr;
  SDL_Surface* s = engine::unclearedSurface(v.w, v.h);
  if (!s) return false;
  // The runs cover every pixel of every row.
  v.runs->expand(s, SDL_Rect{0, 0, v.w, v.h});
  if (!v.opaque) SDL_SetSurfaceRLE(s, 1);
  v.surf = s;
  v.runs.reset();
  return true;
}

ScaledImage* TextureCache::keepScaled(ImageEntry& e, const ScaledImage& v) {
  if (e.scaled.size() >= kMaxScaledPerImage) {
    auto lru =
        std::min_element(e.scaled.begin(), e.scaled.end(),
                         [](const ScaledImage& a, const ScaledImage& b) { return a.lastUsed < b.lastUsed; });
    destroyScaled(*lru, pool_);
    e.scaled.erase(lru);
  }
  e.scaled.push_back(v);
  return &e.scaled.back();
}

SDL_Surface* TextureCache::scaledPlain(ImageEntry& e, ScaledImage& v) {
  if (!unpack(v)) return nullptr;
  if (!SDL_HasSurfaceRLE(v.surf)) return v.hold(0, v.w) ? v.surf : nullptr;
  if (!v.plain) v.plain = resampledCopy(e.source, v.src, v.w, v.h);
  return v.plain;
}

SDL_Texture* TextureCache::scaledTexture(ImageEntry& e, ScaledImage& v) {
  if (v.tex) return v.tex;
  if (!unpack(v)) return nullptr;
  if (!SDL_HasSurfaceRLE(v.surf)) {
    if (!v.hold(0, v.w)) return nullptr;
    v.fill(0, v.h);
    v.tex = SDL_CreateTextureFromSurface(r_, v.surf);
    return v.tex;
  }
  // A plain copy kept for faded blends already holds these pixels.
  if (v.plain) {
    v.tex = SDL_CreateTextureFromSurface(r_, v.plain);
    return v.tex;
  }
  SDL_Surface* plain = resampledCopy(e.source, v.src, v.w, v.h);
  if (!plain) return nullptr;
  v.tex = SDL_CreateTextureFromSurface(r_, plain);
  SDL_FreeSurface(plain);
  return v.tex;
}

CachedTexture* TextureCache::lineTexture(std::string_view font, int px, Color c, std::string_view line) {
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
  CachedTexture ct;
  ct.w = s->w;
  ct.h = s->h;
  if (target_) {
    // The texture would be a copy of these very pixels, which the painter blends itself.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    ct.surf = s;
  } else {
    ct.tex = SDL_CreateTextureFromSurface(r_, s);
    SDL_FreeSurface(s);
    if (!ct.tex) return nullptr;
    SDL_SetTextureBlendMode(ct.tex, SDL_BLENDMODE_BLEND);
  }
  ct.lastUsed = frame_;
  auto res = texts_.emplace(TextKey{std::move(fontName), px, rgb, std::move(text)}, ct);
  return &res.first->second;
}

SDL_Texture* TextureCache::lineTextureOf(CachedTexture& ct) {
  if (ct.tex || !ct.surf) return ct.tex;
  ct.tex = SDL_CreateTextureFromSurface(r_, ct.surf);
  if (ct.tex) SDL_SetTextureBlendMode(ct.tex, SDL_BLENDMODE_BLEND);
  return ct.tex;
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
