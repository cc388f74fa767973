#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/clip_blend.hpp"
#include "engine/render/gfx.hpp"
#include "engine/render/look.hpp"
#include "engine/render/pixel_pool.hpp"
#include "engine/types.hpp"

namespace engine {
class Assets;
}

namespace engine::render {

// A text line drawn once. Drawing onto a surface, the line is kept as the font library drew it and
// blended straight onto the target at its own size; a texture is made only for a scaled or turned
// draw. In a window it is a texture from the start.
struct CachedTexture {
  SDL_Texture* tex = nullptr;
  SDL_Surface* surf = nullptr;
  int w = 0, h = 0;
  std::uint64_t lastUsed = 0;
};

// An image's copy resampled once to the device size it is drawn at, so that each frame copies it
// pixel for pixel instead of scaling it (the software renderer also scales an image that crosses
// the target's edge through a full-size scratch surface, every time).
// Drawing onto a surface, the copy is kept as a surface too and blitted straight onto it: with run
// length encoding, transparent pixels then cost nothing and opaque runs are copied, so only the
// edges blend. A texture is made only for a tinted or faded draw, which that encoding cannot do.
//
// An opaque copy on a surface is resampled row by row as draws first show its rows: a picture that
// slides in is resampled as it comes into sight, and its buffer is never cleared first, so that a
// block the system maps anew takes its pages only as rows are shown. `rowsFrom`..`rowsTo` are the
// rows filled, one span.
struct ScaledImage {
  SDL_Rect src{};
  int w = 0, h = 0;
  SDL_Surface* surf = nullptr;
  SDL_Texture* tex = nullptr;
  bool opaque = false;
  std::uint64_t lastUsed = 0;
  // Of a copy wider than the target, only the columns `left`..`left + cols` that were on it when
  // the copy was made are held (`surf` is `cols` wide): the others cannot be on it at once. A draw
  // that shows others widens it to the whole. `cols` 0: all of them.
  int left = 0, cols = 0;
  int heldCols() const { return cols > 0 ? cols : w; }
  // The decoded image it is resampled from (its entry's), for a copy filled on demand or holding
  // part of its columns; and the pixels `surf` draws from, its own (null for a copy resampled whole
  // when made).
  SDL_Surface* from = nullptr;
  void* pixels = nullptr;
  // Of `pixels`: its size (it may be larger than the copy needs) and how many of its first bytes
  // are written, by this copy or by the one it had before (a buffer let go and kept).
  std::size_t capacity = 0, written = 0;
  int rowsFrom = 0, rowsTo = 0;
  // A copy encoded in runs cannot be read back: for a faded draw, the same pixels unencoded.
  SDL_Surface* plain = nullptr;
  // A large copy of a picture made of flat shapes (a screen's drawn background, a veil, a menu's
  // buttons) is held as its rows' runs of one pixel value, all of them, with no surface: a fraction
  // of its pixels' room, and no pages to fault in as it is made. It gets a surface only for a
  // tinted draw (see TextureCache::unpack).
  std::shared_ptr<const PictureRuns> runs{};
  // Bytes of pixels the copy holds (its surface's rows filled and its texture).
  std::size_t bytes() const;
  // Bytes of its buffer written so far (up to the lowest row filled, or more by an earlier copy).
  std::size_t heldBytes() const;
  // Resamples rows `top`..`bottom` of a copy filled on demand, and those between them and the
  // rows already filled.
  void fill(int top, int bottom);
  // Columns `l`..`r` are held, the copy widened to the whole when they were not. False when it
  // could not be.
  bool hold(int l, int r);
};

// Resamples rows `top`..`bottom` of `out` from `src` of `s` (same pixel format, 32 bits): the
// pixels SDL_BlitScaled gives without blending for the whole of `out`. With a `width`, `out`
// holds columns `left`.. of a copy that wide: the same pixels as those columns of the whole.
void resampleRows(const SDL_Surface* s, const SDL_Rect& src, SDL_Surface* out, int top, int bottom,
                  int width = 0, int left = 0);

// Readies a copy for a blit at `dst`: the rows of a copy filled on demand that it shows within the
// renderer's clip are filled, and a copy holding part of its columns holds those shown; `dst` is
// then where its surface goes. False when the blit shows none of it.
bool fillShown(SDL_Renderer* r, SDL_Surface* target, ScaledImage& v, SDL_Rect& dst);

struct ImageEntry {
  // The decoded image (the assets' surface, a reference held): drawn, scaled and made into a
  // texture from. It is already in the target's pixel format, so no copy is converted.
  SDL_Surface* source = nullptr;
  // Made on first need: always in a window; drawing onto a surface, the source is blitted straight
  // onto it and a texture is made only for a tinted, faded, rotated or mirrored draw.
  SDL_Texture* tex = nullptr;
  std::uint64_t texUsed = 0;
  int w = 0, h = 0;
  bool opaque = false;
  // Every pixel's alpha is 0 (a transparent area that only takes taps): drawing it changes no
  // pixel, so it is neither drawn nor copied.
  bool clear = false;
  std::vector<ScaledImage> scaled;
  // Its runs were found too short to hold a copy as runs (a photograph): not looked for again.
  bool shortRuns = false;
  // A size asked for once is only drawn scaled; asked for on the next frame again, it gets its own
  // copy. An image whose size animates thus builds nothing each frame.
  SDL_Rect pendingSrc{};
  int pendingW = 0, pendingH = 0;
  std::uint64_t pendingFrame = 0;
};

// Blits `s` (its `src` part, all of it when null) onto `target` at `dst` within the renderer's clip,
// after what the renderer still has queued, scaling it when the sizes differ: the same pixels the
// software renderer gives for a copy of a texture of `s`.
void blitOnto(SDL_Renderer* r, SDL_Surface* target, SDL_Surface* s, const SDL_Rect* src, const SDL_Rect& dst);

// Every pixel's alpha is 255: such a texture is copied without blending, which gives the same
// pixels for a fraction of the cost.
bool surfaceOpaque(const SDL_Surface* s);
// Every pixel's alpha is 0.
bool surfaceClear(const SDL_Surface* s);

// The textures one renderer made for images and text lines. Textures belong to the renderer that
// made them; what goes unused for a while is dropped, so a screen that changed does not keep the
// old one's texts.
class TextureCache {
 public:
  // `target`: the surface the renderer draws onto, when there is one (scaled copies then stay
  // surfaces, blitted straight onto it).
  TextureCache(Assets& assets, SDL_Renderer* r, SDL_Surface* target)
      : assets_(assets), r_(r), target_(target) {}
  ~TextureCache() { clear(); }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  void clear();
  void beginFrame() { ++frame_; }
  void sweep();
  std::uint64_t frame() const { return frame_; }

  // The cache entry of a decoded image (`source`, from the assets) drawn from `path`.
  ImageEntry* imageEntry(std::string_view path, SDL_Surface* source);
  // Drops the entries (and their copies) of images whose path is not in `inUse`.
  void releaseImagesExcept(const std::set<std::string_view>& inUse);
  // The texture of the image at its own size (made on first need).
  SDL_Texture* imageTexture(ImageEntry& e);
  // The copy of `src` resampled to w x h device pixels, or null when it is not (yet) worth one.
  // Of one wider than the target, a new copy holds columns `left`..`right` (those on the target).
  ScaledImage* scaledImage(ImageEntry& e, const SDL_Rect& src, int w, int h, int left = 0,
                           int right = std::numeric_limits<int>::max());
  // The same copy made now, when a screen is built, so that its first frame finds it ready. It
  // counts as shown until the frame after the next one. Null, as from the first frame, for a
  // further size of an image that has a copy already.
  // Of a copy filled on demand, only rows `top`..`bottom` are resampled now (those the first frame
  // shows).
  ScaledImage* prescale(ImageEntry& e, const SDL_Rect& src, int w, int h, int top = 0,
                        int bottom = std::numeric_limits<int>::max(), int left = 0,
                        int right = std::numeric_limits<int>::max());
  // Prepares the copy an image will be drawn with under `m`, as the painter would ask for it.
  void prepare(const ImageLook& img, const NodeLook& n, const Xf& m);
  // A texture of a scaled copy kept as a surface, for a tinted or faded draw.
  SDL_Texture* scaledTexture(ImageEntry& e, ScaledImage& v);
  // The copy's pixels as a surface that can be blended from directly, for a faded draw: its own
  // surface (rows filled on demand are the caller's to fill), or one made unencoded beside a
  // surface encoded in runs.
  SDL_Surface* scaledPlain(ImageEntry& e, ScaledImage& v);
  // A copy held as runs gets a surface of its pixels instead, as a copy resampled whole has. False
  // when it could not.
  bool unpack(ScaledImage& v);
  // Copies of at least this many pixels are held as runs where the picture's runs are long enough.
  static constexpr std::int64_t kRunsFromPixels = std::int64_t{256} * 256;

  // Scaled copies are kept within this many bytes, dropping first those that the last frame did
  // not draw (a screen no longer shown), least recently drawn first; what the last frame drew is
  // always kept, even past the budget. The decoded images the assets keep of screens taken down
  // get what room the copies leave.
  static constexpr std::size_t kDefaultScaledBudget = std::size_t{24} << 20;
  void setScaledBudget(std::size_t bytes) {
    scaledBudget_ = bytes;
    trimScaled(0, frame_);
  }
  std::size_t scaledBytes() const;
  // Bytes of the buffers of copies let go, kept for the next copies within the budget.
  std::size_t keptBufferBytes() const { return pool_.keptBytes(); }

  CachedTexture* lineTexture(std::string_view font, int px, Color c, std::string_view line);
  // The line's texture, made now if it was kept as a surface only.
  SDL_Texture* lineTextureOf(CachedTexture& ct);
  int textWidth(const std::string& font, int px, const std::string& s);
  int fontHeight(const std::string& font, int px);

 private:
  // Cache key of a rendered text line. Lookups go through views so an unchanged frame builds no key.
  struct TextKey {
    std::string font;
    int px;
    std::uint32_t rgb;
    std::string line;
  };
  struct TextKeyView {
    std::string_view font;
    int px;
    std::uint32_t rgb;
    std::string_view line;
  };
  struct TextKeyLess {
    using is_transparent = void;
    static auto tie(const TextKey& k) {
      return std::make_tuple(std::string_view(k.font), k.px, k.rgb, std::string_view(k.line));
    }
    static auto tie(const TextKeyView& k) { return std::make_tuple(k.font, k.px, k.rgb, k.line); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return tie(a) < tie(b);
    }
  };
  static constexpr std::int64_t kMaxScaledPixels = std::int64_t{4096} * 4096;
  static constexpr std::size_t kMaxScaledPerImage = 4;

  // An opaque copy on a surface gets rows `top`..`bottom` now and the others as draws show them;
  // any other copy is resampled whole. On a surface, a copy wider than it holds only columns
  // `left`..`right`.
  ScaledImage* makeScaled(ImageEntry& e, const SDL_Rect& src, int w, int h, std::uint64_t used,
                          std::uint64_t shownSince, int top, int bottom, int left, int right);
  // `src` of the image resampled to w x h as runs, or null where the runs would be too many.
  std::shared_ptr<const PictureRuns> runsCopy(ImageEntry& e, const SDL_Rect& src, int w, int h);
  // Adds a copy to its image's, dropping the least recently drawn past the number kept per image.
  ScaledImage* keepScaled(ImageEntry& e, const ScaledImage& v);
  // Drops copies last drawn before frame `shownSince` while the copies, with `incoming` bytes
  // more, pass the budget.
  void trimScaled(std::size_t incoming, std::uint64_t shownSince);

  Assets& assets_;
  SDL_Renderer* r_;
  SDL_Surface* target_;
  std::uint64_t frame_ = 0;
  std::size_t scaledBudget_ = kDefaultScaledBudget;
  // The buffers of copies let go in this frame, for the copies made in it.
  PixelPool pool_;
  std::map<TextKey, CachedTexture, TextKeyLess> texts_;
  std::map<std::string, ImageEntry, std::less<>> images_;
};

}  // namespace engine::render
