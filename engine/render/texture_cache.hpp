#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/types.hpp"

namespace engine {
class Assets;
}

namespace engine::render {

struct CachedTexture {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  std::uint64_t lastUsed = 0;
};

// An image's copy resampled once to the device size it is drawn at, so that each frame copies it
// pixel for pixel instead of scaling it (the software renderer also scales an image that crosses
// the target's edge through a full-size scratch surface, every time).
// Drawing onto a surface, the copy is kept as a surface too and blitted straight onto it: with run
// length encoding, transparent pixels then cost nothing and opaque runs are copied, so only the
// edges blend. A texture is made only for a tinted or faded draw, which that encoding cannot do.
struct ScaledImage {
  SDL_Rect src{};
  int w = 0, h = 0;
  SDL_Surface* surf = nullptr;
  SDL_Texture* tex = nullptr;
  bool opaque = false;
  std::uint64_t lastUsed = 0;
};

struct ImageEntry {
  SDL_Surface* source = nullptr;     // the decoded surface the textures were made from
  SDL_Surface* converted = nullptr;  // the source in the target's pixel format
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  bool opaque = false;
  std::vector<ScaledImage> scaled;
  // A size asked for once is only drawn scaled; asked for on the next frame again, it gets its own
  // copy. An image whose size animates thus builds nothing each frame.
  SDL_Rect pendingSrc{};
  int pendingW = 0, pendingH = 0;
  std::uint64_t pendingFrame = 0;
};

// Every pixel's alpha is 255: such a texture is copied without blending, which gives the same
// pixels for a fraction of the cost.
bool surfaceOpaque(const SDL_Surface* s);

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
  // The copy of `src` resampled to w x h device pixels, or null when it is not (yet) worth one.
  ScaledImage* scaledImage(ImageEntry& e, const SDL_Rect& src, int w, int h);
  // A texture of a scaled copy kept as a surface, for a tinted or faded draw.
  SDL_Texture* scaledTexture(ImageEntry& e, ScaledImage& v);

  const CachedTexture* lineTexture(std::string_view font, int px, Color c, std::string_view line);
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
  static constexpr std::int64_t kMaxScaledPixels = 4096 * 4096;
  static constexpr std::size_t kMaxScaledPerImage = 4;

  Assets& assets_;
  SDL_Renderer* r_;
  SDL_Surface* target_;
  std::uint64_t frame_ = 0;
  std::map<TextKey, CachedTexture, TextKeyLess> texts_;
  std::map<std::string, ImageEntry, std::less<>> images_;
};

}  // namespace engine::render
