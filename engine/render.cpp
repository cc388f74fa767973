#include "engine/render.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/transform.hpp"
#include "engine/util.hpp"
#include "engine/wrap.hpp"

namespace engine {

namespace {

using Xf = Affine;

std::uint8_t mulAlpha(std::uint8_t a, float alpha) {
  float v = static_cast<float>(a) * std::clamp(alpha, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(v));
}

SDL_Color sdlColor(Color c, float alpha) { return SDL_Color{c.r, c.g, c.b, mulAlpha(c.a, alpha)}; }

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

struct CachedTexture {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  std::uint64_t lastUsed = 0;
};

// Every pixel's alpha is 255: such a texture is copied without blending, which gives the same
// pixels for a fraction of the cost.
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

void destroyScaled(ScaledImage& v) {
  if (v.tex) SDL_DestroyTexture(v.tex);
  if (v.surf) SDL_FreeSurface(v.surf);
  v.tex = nullptr;
  v.surf = nullptr;
}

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

void destroyImage(ImageEntry& e) {
  for (auto& v : e.scaled) destroyScaled(v);
  e.scaled.clear();
  if (e.tex) SDL_DestroyTexture(e.tex);
  if (e.converted) SDL_FreeSurface(e.converted);
  e.tex = nullptr;
  e.converted = nullptr;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// FNV-1a over the values that decide what a frame looks like.
struct Signature {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* s = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= s[i];
      h *= 1099511628211ull;
    }
  }
  template <class T>
  void val(const T& v) {
    bytes(&v, sizeof v);
  }
  void str(std::string_view s) {
    val(s.size());
    bytes(s.data(), s.size());
  }
  void color(Color c) { val(c.r), val(c.g), val(c.b), val(c.a); }
};

}  // namespace

// Draws display objects with one SDL renderer. Textures belong to the renderer that made them, so
// each target (the frame, a JPEG snapshot) has its own painter.
class Painter {
 public:
  // `target`: the surface the renderer draws onto, when there is one.
  Painter(Engine& eng, SDL_Renderer* r, SDL_Surface* target = nullptr) : eng_(eng), r_(r), target_(target) {
    SDL_RenderGetLogicalSize(r_, &targetW_, &targetH_);
    if (targetW_ <= 0 || targetH_ <= 0) SDL_GetRendererOutputSize(r_, &targetW_, &targetH_);
    verts_.reserve(512);
    occluders_.reserve(kMaxOccluders);
    idx_.reserve(1536);
    scratch_.reserve(256);
    scratch2_.reserve(256);
  }
  ~Painter() { clear(); }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void clear() {
    for (auto& [k, v] : texts_) SDL_DestroyTexture(v.tex);
    for (auto& [k, v] : images_) destroyImage(v);
    for (auto& [k, v] : discs_) {
      if (v) SDL_DestroyTexture(v);
    }
    discs_.clear();
    texts_.clear();
    images_.clear();
  }

  void beginFrame() {
    ++frame_;
    resetBlendState();
  }
  // Textures unused for a while go, so a screen that changed does not keep the old one's texts.
  void sweep() {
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

  // Native controls are drawn after everything else; the scene pass collects them here.
  struct NativeItem {
    const DisplayObject* obj;
    Xf m;
    float alpha;
  };
  std::vector<NativeItem> natives;

  // Opaque objects hide what was drawn before them. Before a frame, the scene is searched from the
  // top for objects that paint a whole device rectangle opaquely, down to the first that covers
  // the whole target (what lies below it cannot show: drawing starts with it). Until each is
  // reached, what is drawn is clipped to the part of the target that the later ones leave open,
  // when that part is a rectangle (a menu sliding over the screen). Returns whether the target is
  // covered whole.
  bool findOccluders(const DisplayObject& root, const Xf& m) {
    occluders_.clear();
    cover_ = nullptr;
    findOccluders(root, m, 1.0f, nullptr);
    if (!occluders_.empty()) {
      const SDL_Rect& last = occluders_.back().rc;
      if (last.x <= 0 && last.y <= 0 && last.x + last.w >= targetW_ && last.y + last.h >= targetH_) {
        cover_ = occluders_.back().obj;
      }
    }
    updateVisible();
    return cover_ != nullptr;
  }
  // `viewClip`: the scroll views' clip around `o` (as drawTree computes it), or null outside them.
  void findOccluders(const DisplayObject& o, const Xf& parent, float parentAlpha, const SDL_Rect* viewClip) {
    if (cover_ || o.removed() || !o.isVisible) return;
    float alpha = parentAlpha * o.alpha;
    if (alpha <= 0.0f) return;
    Xf m = parent * localAffine(o);
    ObjectKind k = o.kind();
    if (isGroupKind(k)) {
      const auto& g = static_cast<const Group&>(o);
      SDL_Rect clip;
      if (k == ObjectKind::ScrollView || k == ObjectKind::TableView) {
        // An object in a scroll view paints only the view's part of its rectangle; a view whose
        // clip is empty is not drawn at all, so nothing in it can hide anything.
        const auto& sv = static_cast<const ScrollView&>(o);
        float w = sv.viewWidth(), h = sv.viewHeight();
        float l = -o.anchorX * w, t = -o.anchorY * h;
        clip = deviceRect(m, l, t, l + w, t + h);
        if (viewClip && !SDL_IntersectRect(viewClip, &clip, &clip)) return;
        if (clip.w <= 0 || clip.h <= 0) return;
        viewClip = &clip;
      }
      const auto& kids = g.children();
      for (auto it = kids.rbegin(); it != kids.rend() && !cover_; ++it) {
        if (*it) findOccluders(**it, m, alpha, viewClip);
      }
      return;
    }
    SDL_Rect rc;
    if (occluders_.size() >= kMaxOccluders || !opaqueRect(o, m, alpha, &rc)) return;
    SDL_Rect target{0, 0, targetW_, targetH_};
    if (!SDL_IntersectRect(&rc, &target, &rc)) return;
    if (viewClip && !SDL_IntersectRect(&rc, viewClip, &rc)) return;
    occluders_.push_back({&o, rc});
    if (rc.x <= 0 && rc.y <= 0 && rc.x + rc.w >= targetW_ && rc.y + rc.h >= targetH_) cover_ = &o;
  }
  // The device rectangle an object paints opaquely in full, if it is one.
  bool opaqueRect(const DisplayObject& o, const Xf& m, float alpha, SDL_Rect* out) {
    if (std::fabs(m.b) >= 1e-6f || std::fabs(m.c) >= 1e-6f || m.a <= 0 || m.d <= 0) return false;
    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    if (o.kind() == ObjectKind::Rect) {
      const auto& rc = static_cast<const Rect&>(o);
      float w = rc.width(), h = rc.height();
      if (w <= 0 || h <= 0 || sdlColor(rc.paint.fill, alpha).a != 255) return false;
      float rad = std::max(0.0f, std::min({rc.cornerRadius, w / 2, h / 2}));
      if (px(rad * m.a) > 0) return false;
      float l = -o.anchorX * w, t = -o.anchorY * h;
      Point p0 = m.apply(l, t), p1 = m.apply(l + w, t + h);
      *out = SDL_Rect{px(p0.x), px(p0.y), px(p1.x) - px(p0.x), px(p1.y) - px(p0.y)};
      return out->w > 0 && out->h > 0;
    }
    if (o.kind() == ObjectKind::Image) {
      const auto& img = static_cast<const Image&>(o);
      if (!img.valid() || img.path.empty() || mulAlpha(img.tint.a, alpha) != 255) return false;
      float w = img.width(), h = img.height();
      if (w <= 0 || h <= 0) return false;
      ImageEntry* e = imageEntry(img.path);
      if (!e || !e->opaque) return false;
      SDL_Rect src{0, 0, e->w, e->h};
      if (!img.frames.empty()) {
        int f = std::clamp(img.frame, 0, static_cast<int>(img.frames.size()) - 1);
        const auto& fr = img.frames[static_cast<std::size_t>(f)];
        src = SDL_Rect{fr.x, fr.y, fr.w, fr.h};
      }
      // Where drawImage puts it.
      Point p = m.apply(-img.anchorX * w, -img.anchorY * h);
      float sx = m.scaleX();
      SDL_Rect d = wholeRect(SDL_FRect{p.x, p.y, w * sx, h * (m.det() / sx)});
      if (std::abs(d.w - src.w) <= 1 && std::abs(d.h - src.h) <= 1) {
        d.w = src.w;
        d.h = src.h;
      }
      *out = d;
      return d.w > 0 && d.h > 0;
    }
    return false;
  }
  // The part of the target that the occluders still ahead leave open, as a clip.
  void updateVisible() {
    SDL_Rect v{0, 0, targetW_, targetH_};
    bool changed = true;
    while (changed && v.w > 0 && v.h > 0) {
      changed = false;
      for (const auto& oc : occluders_) {
        SDL_Rect i;
        if (!SDL_IntersectRect(&oc.rc, &v, &i)) continue;
        int r = v.x + v.w, b = v.y + v.h;
        if (i.x == v.x && i.w == v.w) {
          if (i.y == v.y) {
            v.y = i.y + i.h, v.h = b - v.y, changed = true;
          } else if (i.y + i.h == b) {
            v.h = i.y - v.y, changed = true;
          }
        } else if (i.y == v.y && i.h == v.h) {
          if (i.x == v.x) {
            v.x = i.x + i.w, v.w = r - v.x, changed = true;
          } else if (i.x + i.w == r) {
            v.w = i.x - v.x, changed = true;
          }
        }
        if (v.w <= 0 || v.h <= 0) break;
      }
    }
    hiddenAll_ = v.w <= 0 || v.h <= 0;
    bool whole = v.x == 0 && v.y == 0 && v.w == targetW_ && v.h == targetH_;
    if (whole && !hasVisible_) return;
    hasVisible_ = !whole && !hiddenAll_;
    visible_ = v;
    applyClip();
  }
  // The renderer's clip: the scroll views' one within the open part of the target. A scroll view
  // left with nothing open draws nothing, but its native controls still show above the scene.
  void applyClip() {
    emptyClip_ = false;
    SDL_Rect c = viewClip_;
    if (hasViewClip_ && hasVisible_) {
      if (!SDL_IntersectRect(&viewClip_, &visible_, &c)) {
        emptyClip_ = true;
        return;
      }
    } else if (hasVisible_) {
      c = visible_;
    }
    SDL_RenderSetClipRect(r_, hasViewClip_ || hasVisible_ ? &c : nullptr);
  }
  // After the scene: nothing is ahead any more.
  void endOccluders() {
    occluders_.clear();
    cover_ = nullptr;
    hiddenAll_ = false;
    emptyClip_ = false;
    if (hasVisible_) SDL_RenderSetClipRect(r_, nullptr);
    hasVisible_ = false;
  }

  void drawTree(const DisplayObject& o, const Xf& parent, float parentAlpha) {
    if (o.removed() || !o.isVisible) return;
    float alpha = parentAlpha * o.alpha;
    if (alpha <= 0.0f) return;
    Xf m = parent * localAffine(o);
    ObjectKind k = o.kind();
    if (!occluders_.empty() && !isGroupKind(k) && k != ObjectKind::TextField && k != ObjectKind::WebView) {
      if (cover_) {
        // Hidden under the cover: drawing starts with it.
        if (&o != cover_) return;
        cover_ = nullptr;
      }
      if (&o == occluders_.back().obj) {
        occluders_.pop_back();
        updateVisible();
      }
      // An occluder the later ones hide whole need not be drawn either (a screen's background
      // under a menu that fills the screen).
      if (hiddenAll_ || emptyClip_) return;
    }
    if (isGroupKind(k)) {
      const auto& g = static_cast<const Group&>(o);
      bool clip = (k == ObjectKind::ScrollView || k == ObjectKind::TableView);
      SDL_Rect saved{};
      bool hadClip = false;
      if (clip) {
        const auto& sv = static_cast<const ScrollView&>(o);
        float w = sv.viewWidth(), h = sv.viewHeight();
        float l = -o.anchorX * w, t = -o.anchorY * h;
        SDL_Rect rc = deviceRect(m, l, t, l + w, t + h);
        hadClip = hasViewClip_;
        if (hadClip) {
          saved = viewClip_;
          SDL_Rect both;
          if (!SDL_IntersectRect(&saved, &rc, &both)) return;
          rc = both;
        }
        if (rc.w <= 0 || rc.h <= 0) return;
        viewClip_ = rc;
        hasViewClip_ = true;
        applyClip();
      }
      for (const auto& child : g.children()) {
        if (child) drawTree(*child, m, alpha);
      }
      if (clip) {
        viewClip_ = saved;
        hasViewClip_ = hadClip;
        applyClip();
      }
      return;
    }
    switch (k) {
      case ObjectKind::Image:
        drawImage(static_cast<const Image&>(o), m, alpha);
        break;
      case ObjectKind::Text:
        drawText(static_cast<const Text&>(o), m, alpha);
        break;
      case ObjectKind::Rect: {
        const auto& rc = static_cast<const Rect&>(o);
        float w = rc.width(), h = rc.height();
        float l = -o.anchorX * w, t = -o.anchorY * h;
        drawRoundRect(m, l, t, l + w, t + h, rc.cornerRadius, rc.paint, alpha);
        break;
      }
      case ObjectKind::Circle: {
        const auto& c = static_cast<const Circle&>(o);
        float w = c.width(), h = c.height();
        drawEllipse(m, (0.5f - o.anchorX) * w, (0.5f - o.anchorY) * h, w / 2, (h > 0 ? h : w) / 2, c.paint,
                    alpha);
        break;
      }
      case ObjectKind::Line: {
        const auto& ln = static_cast<const Line&>(o);
        drawPolyline(m, ln.points, false, ln.strokeWidth, ln.color, alpha);
        break;
      }
      case ObjectKind::Polygon:
        drawPolygon(static_cast<const Polygon&>(o), m, alpha);
        break;
      case ObjectKind::TextField:
      case ObjectKind::WebView:
        natives.push_back({&o, m, alpha});
        break;
      default:
        break;
    }
  }

  // Device-pixel bounding rectangle of a local rectangle.
  static SDL_Rect deviceRect(const Xf& m, float l, float t, float r, float b) {
    Point p[4] = {m.apply(l, t), m.apply(r, t), m.apply(r, b), m.apply(l, b)};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    int ix = static_cast<int>(std::floor(x0 + 0.5f)), iy = static_cast<int>(std::floor(y0 + 0.5f));
    return SDL_Rect{ix, iy, static_cast<int>(std::floor(x1 + 0.5f)) - ix,
                    static_cast<int>(std::floor(y1 + 0.5f)) - iy};
  }

  // ---- images ----
  ImageEntry* imageEntry(const std::string& path) {
    SDL_Surface* s = eng_.assets().image(path);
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
    e.opaque = surfaceOpaque(conv);
    return &images_.emplace(path, std::move(e)).first->second;
  }

  // The copy of `src` resampled to w x h device pixels, or null when it is not (yet) worth one.
  ScaledImage* scaledImage(ImageEntry& e, const SDL_Rect& src, int w, int h) {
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
    ScaledImage v{src, w, h, nullptr, nullptr, surfaceOpaque(out), frame_};
    if (target_) {
      v.surf = out;
      if (!v.opaque) SDL_SetSurfaceRLE(out, 1);
    } else {
      v.tex = SDL_CreateTextureFromSurface(r_, out);
      SDL_FreeSurface(out);
      if (!v.tex) return nullptr;
    }
    if (e.scaled.size() >= kMaxScaledPerImage) {
      auto lru = std::min_element(
          e.scaled.begin(), e.scaled.end(),
          [](const ScaledImage& a, const ScaledImage& b) { return a.lastUsed < b.lastUsed; });
      destroyScaled(*lru);
      e.scaled.erase(lru);
    }
    e.scaled.push_back(v);
    return &e.scaled.back();
  }

  // A texture of a scaled copy kept as a surface, for a tinted or faded draw. An encoded surface
  // would be decoded and encoded again to be copied, which costs several times more than
  // resampling the source once more (the same resampling gives the same pixels).
  SDL_Texture* scaledTexture(ImageEntry& e, ScaledImage& v) {
    if (!SDL_HasSurfaceRLE(v.surf)) return SDL_CreateTextureFromSurface(r_, v.surf);
    SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, v.w, v.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!plain) return nullptr;
    SDL_Rect from = v.src;
    SDL_Texture* t = nullptr;
    if (SDL_BlitScaled(e.converted, &from, plain, nullptr) == 0) t = SDL_CreateTextureFromSurface(r_, plain);
    SDL_FreeSurface(plain);
    return t;
  }

  // Blits a scaled copy's surface onto the target within the renderer's clip, after what the
  // renderer still has queued.
  void blitScaled(ScaledImage& v, const SDL_Rect& dst) {
    SDL_RenderFlush(r_);
    SDL_Rect saved;
    SDL_GetClipRect(target_, &saved);
    SDL_Rect clip{0, 0, target_->w, target_->h};
    if (SDL_RenderIsClipEnabled(r_)) {
      SDL_Rect rc;
      SDL_RenderGetClipRect(r_, &rc);
      if (!SDL_IntersectRect(&clip, &rc, &clip)) return;
    }
    SDL_SetClipRect(target_, &clip);
    SDL_SetSurfaceBlendMode(v.surf, v.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect d = dst;
    SDL_BlitSurface(v.surf, nullptr, target_, &d);
    SDL_SetClipRect(target_, &saved);
  }

  // Copies `src` of a texture onto the local rectangle (l, t, w, h) under `m` (rotation included).
  void copyTransformed(SDL_Texture* tex, const SDL_Rect* src, const Xf& m, float l, float t, float w,
                       float h) {
    float sx = m.scaleX();
    if (sx <= 0) return;
    float sy = m.det() / sx;
    int flip = SDL_FLIP_NONE;
    Point origin = m.apply(l, t);
    if (sy < 0) {
      // A mirrored transform: draw from the other edge, flipped.
      origin = m.apply(l, t + h);
      sy = -sy;
      flip = SDL_FLIP_VERTICAL;
    }
    SDL_FRect dst{origin.x, origin.y, w * sx, h * sy};
    double angle = m.angleDeg();
    if (std::fabs(angle) < 1e-3 && flip == SDL_FLIP_NONE) {
      // Whole pixels, and the texture's own size when it is within a pixel of it: the software
      // renderer then copies instead of resampling.
      int sw = src ? src->w : 0, sh = src ? src->h : 0;
      if (!src) SDL_QueryTexture(tex, nullptr, nullptr, &sw, &sh);
      SDL_Rect idst = wholeRect(dst);
      if (std::abs(idst.w - sw) <= 1 && std::abs(idst.h - sh) <= 1) {
        idst.w = sw;
        idst.h = sh;
      }
      if (!onTarget(idst)) return;
      SDL_RenderCopy(r_, tex, src, &idst);
    } else {
      SDL_FPoint centre{0, 0};
      SDL_RenderCopyExF(r_, tex, src, &dst, angle, &centre, static_cast<SDL_RendererFlip>(flip));
    }
  }
  static SDL_Rect wholeRect(const SDL_FRect& r) {
    return SDL_Rect{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                    static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
  }
  bool onTarget(const SDL_Rect& r) const {
    return r.w > 0 && r.h > 0 && r.x < targetW_ && r.y < targetH_ && r.x + r.w > 0 && r.y + r.h > 0;
  }

  void drawImage(const Image& img, const Xf& m, float alpha) {
    if (!img.valid() || img.path.empty()) return;
    ImageEntry* e = imageEntry(img.path);
    if (!e) return;
    SDL_Rect src{0, 0, e->w, e->h};
    if (!img.frames.empty()) {
      int f = std::clamp(img.frame, 0, static_cast<int>(img.frames.size()) - 1);
      const auto& fr = img.frames[static_cast<std::size_t>(f)];
      src = SDL_Rect{fr.x, fr.y, fr.w, fr.h};
    }
    float w = img.width(), h = img.height();
    if (w <= 0 || h <= 0) return;
    const std::uint8_t a = mulAlpha(img.tint.a, alpha);
    float l = -img.anchorX * w, t = -img.anchorY * h;
    float sx = m.scaleX();
    if (sx > 0 && m.det() > 0 && std::fabs(m.angleDeg()) < 1e-3) {
      Point o = m.apply(l, t);
      SDL_Rect idst = wholeRect(SDL_FRect{o.x, o.y, w * sx, h * (m.det() / sx)});
      if (!onTarget(idst)) return;
      if (std::abs(idst.w - src.w) > 1 || std::abs(idst.h - src.h) > 1) {
        if (ScaledImage* v = scaledImage(*e, src, idst.w, idst.h)) {
          const bool plain = a == 255 && img.tint.r == 255 && img.tint.g == 255 && img.tint.b == 255;
          if (v->surf && plain) {
            blitScaled(*v, idst);
            return;
          }
          if (!v->tex && v->surf) v->tex = scaledTexture(*e, *v);
          if (!v->tex) return;
          SDL_SetTextureColorMod(v->tex, img.tint.r, img.tint.g, img.tint.b);
          SDL_SetTextureAlphaMod(v->tex, a);
          SDL_SetTextureBlendMode(v->tex, v->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
          SDL_RenderCopy(r_, v->tex, nullptr, &idst);
          return;
        }
      }
    }
    SDL_SetTextureColorMod(e->tex, img.tint.r, img.tint.g, img.tint.b);
    SDL_SetTextureAlphaMod(e->tex, a);
    SDL_SetTextureBlendMode(e->tex, e->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    copyTransformed(e->tex, &src, m, l, t, w, h);
  }

  // ---- texts ----
  const CachedTexture* lineTexture(const std::string& font, int px, Color c, std::string_view line) {
    if (line.empty() || px <= 0) return nullptr;
    std::uint32_t rgb = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    TextKeyView view{font, px, rgb, line};
    auto it = texts_.find(view);
    if (it != texts_.end()) {
      it->second.lastUsed = frame_;
      return &it->second;
    }
    TTF_Font* f = eng_.assets().font(font, px);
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
    auto res = texts_.emplace(TextKey{font, px, rgb, std::move(text)}, ct);
    return &res.first->second;
  }

  void drawText(const Text& t, const Xf& m, float alpha) {
    const auto& lines = t.lines();
    if (lines.empty()) return;
    const auto& widths = t.lineWidths();
    float sx = m.scaleX(), sy = m.scaleY();
    int px = static_cast<int>(std::lround(t.fontSize() * sx));
    if (px <= 0 || sy <= 0) return;
    float w = t.width(), h = t.height();
    float l = -t.anchorX * w, top = -t.anchorY * h;
    float lh = t.lineHeight();
    // Device pixels per texture pixel. The font is opened at a whole pixel size, so this is within
    // a hair of 1 when the text is not scaled: then the texture is copied at its own size rather
    // than resampled (a resampled blit costs several times more).
    float kx = sx * t.fontSize() / static_cast<float>(px);
    float ky = sy * t.fontSize() / static_cast<float>(px);
    if (std::fabs(kx - 1) < 0.05f && std::fabs(ky - 1) < 0.05f) kx = ky = 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      float y = top + static_cast<float>(i) * lh;
      if (y + lh > top + h + 0.5f && i > 0) break;  // a fixed height cuts the lines below
      const CachedTexture* ct = lineTexture(t.font(), px, t.color, lines[i]);
      if (!ct) continue;
      float lw = i < widths.size() ? widths[i] : static_cast<float>(ct->w) * kx / sx;
      float x = l;
      if (t.align == TextAlign::Center) x = l + (w - lw) / 2;
      if (t.align == TextAlign::Right) x = l + w - lw;
      SDL_SetTextureColorMod(ct->tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(ct->tex, mulAlpha(t.color.a, alpha));
      copyTransformed(ct->tex, nullptr, m, x, y, static_cast<float>(ct->w) * kx / sx,
                      static_cast<float>(ct->h) * ky / sy);
    }
  }

  // A line of text in device pixels, its top-left at (x, y); returns its width in pixels.
  int drawDeviceText(const std::string& font, int px, Color c, std::string_view line, float x, float y,
                     float alpha = 1) {
    const CachedTexture* ct = lineTexture(font, px, c, line);
    if (!ct) return 0;
    SDL_SetTextureColorMod(ct->tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(ct->tex, mulAlpha(c.a, alpha));
    SDL_FRect dst{x, y, static_cast<float>(ct->w), static_cast<float>(ct->h)};
    SDL_RenderCopyF(r_, ct->tex, nullptr, &dst);
    return ct->w;
  }
  int textWidth(const std::string& font, int px, const std::string& s) {
    TTF_Font* f = eng_.assets().font(font, px);
    int w = 0, h = 0;
    if (f && !s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
  }
  int fontHeight(const std::string& font, int px) {
    TTF_Font* f = eng_.assets().font(font, px);
    return f ? TTF_FontHeight(f) : px;
  }

  // ---- shapes ----
  // Opaque drawing skips blending: the software renderer blends triangles through a scratch
  // surface, which costs far more than writing the pixels.
  void setBlend(bool on) {
    if (on == blending_) return;
    blending_ = on;
    SDL_SetRenderDrawBlendMode(r_, on ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  }
  void resetBlendState() {
    blending_ = true;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  }
  void flush() {
    if (!idx_.empty()) {
      bool translucent = false;
      for (const auto& v : verts_) {
        if (v.color.a != 255) {
          translucent = true;
          break;
        }
      }
      setBlend(translucent);
      SDL_RenderGeometry(r_, nullptr, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                         static_cast<int>(idx_.size()));
    }
    verts_.clear();
    idx_.clear();
  }
  int vertex(const Xf& m, float x, float y, SDL_Color c) {
    Point p = m.apply(x, y);
    verts_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}});
    return static_cast<int>(verts_.size()) - 1;
  }
  void tri(int a, int b, int c) {
    idx_.push_back(a);
    idx_.push_back(b);
    idx_.push_back(c);
  }

  // A closed outline of a rounded rectangle, clockwise, `n` steps per corner.
  static void roundRectPath(std::vector<SDL_FPoint>& out, float l, float t, float r, float b, float rad,
                            int n) {
    out.clear();
    rad = std::max(0.0f, rad);
    const float cx[4] = {r - rad, r - rad, l + rad, l + rad};
    const float cy[4] = {t + rad, b - rad, b - rad, t + rad};
    for (int q = 0; q < 4; ++q) {
      float a0 = -kPi / 2 + static_cast<float>(q) * kPi / 2;
      for (int i = 0; i <= n; ++i) {
        float a = a0 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({cx[q] + rad * std::cos(a), cy[q] + rad * std::sin(a)});
      }
    }
  }

  void fillPath(const Xf& m, const std::vector<SDL_FPoint>& path, SDL_Color c) {
    if (path.size() < 3 || c.a == 0) return;
    float mx = 0, my = 0;
    for (auto& p : path) mx += p.x, my += p.y;
    mx /= static_cast<float>(path.size());
    my /= static_cast<float>(path.size());
    int centre = vertex(m, mx, my, c);
    int first = static_cast<int>(verts_.size());
    for (auto& p : path) vertex(m, p.x, p.y, c);
    int n = static_cast<int>(path.size());
    for (int i = 0; i < n; ++i) tri(centre, first + i, first + (i + 1) % n);
    flush();
  }
  // The band between two outlines with the same number of points.
  void fillRing(const Xf& m, const std::vector<SDL_FPoint>& outer, const std::vector<SDL_FPoint>& inner,
                SDL_Color c) {
    if (outer.size() != inner.size() || outer.size() < 3 || c.a == 0) return;
    int n = static_cast<int>(outer.size());
    int base = static_cast<int>(verts_.size());
    for (int i = 0; i < n; ++i) {
      vertex(m, outer[static_cast<std::size_t>(i)].x, outer[static_cast<std::size_t>(i)].y, c);
      vertex(m, inner[static_cast<std::size_t>(i)].x, inner[static_cast<std::size_t>(i)].y, c);
    }
    for (int i = 0; i < n; ++i) {
      int o0 = base + 2 * i, i0 = o0 + 1, o1 = base + 2 * ((i + 1) % n), i1 = o1 + 1;
      tri(o0, o1, i1);
      tri(o0, i1, i0);
    }
    flush();
  }

  static int arcSteps(float radiusPx) { return std::clamp(static_cast<int>(radiusPx / 3.0f), 2, 24); }

  // A filled device rectangle with whole-pixel edges.
  void fillDeviceRect(int x0, int y0, int x1, int y1, SDL_Color c) {
    if (x1 <= x0 || y1 <= y0 || c.a == 0) return;
    setBlend(c.a != 255);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_Rect rc{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRect(r_, &rc);
  }

  // White antialiased discs and rings (outer radius, inner radius in device pixels), tinted per
  // draw: corners and circles are copied from these instead of filled triangle by triangle.
  SDL_Texture* discTexture(int rOut, int rIn) {
    if (rOut <= 0 || rOut > kMaxDiscRadius) return nullptr;
    auto key = std::make_pair(rOut, std::max(0, rIn));
    if (auto it = discs_.find(key); it != discs_.end()) return it->second;
    const int size = 2 * rOut;
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surf) return nullptr;
    const float ro = static_cast<float>(rOut), ri = static_cast<float>(std::max(0, rIn));
    for (int y = 0; y < size; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surf->pixels) + y * surf->pitch);
      for (int x = 0; x < size; ++x) {
        // 4 x 4 samples per pixel.
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx) {
            float dx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4 - ro;
            float dy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4 - ro;
            float d2 = dx * dx + dy * dy;
            if (d2 <= ro * ro && d2 >= ri * ri) ++hits;
          }
        }
        std::uint32_t a = static_cast<std::uint32_t>(hits * 255 / 16);
        row[x] = (a << 24) | 0x00ffffffu;
      }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, surf);
    SDL_FreeSurface(surf);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    discs_.emplace(key, t);
    return t;
  }
  // Quadrant q of a disc texture (0 top-right, 1 bottom-right, 2 bottom-left, 3 top-left) with
  // its centre at the device point (cx, cy).
  bool discQuadrant(int cx, int cy, int rOut, int rIn, int q, SDL_Color c) {
    SDL_Texture* t = discTexture(rOut, rIn);
    if (!t) return false;
    const bool right = q == 0 || q == 1, bottom = q == 1 || q == 2;
    SDL_Rect src{right ? rOut : 0, bottom ? rOut : 0, rOut, rOut};
    SDL_Rect dst{right ? cx : cx - rOut, bottom ? cy : cy - rOut, rOut, rOut};
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_RenderCopy(r_, t, &src, &dst);
    return true;
  }
  bool discWhole(int cx, int cy, int rOut, int rIn, SDL_Color c) {
    SDL_Texture* t = discTexture(rOut, rIn);
    if (!t) return false;
    SDL_Rect dst{cx - rOut, cy - rOut, 2 * rOut, 2 * rOut};
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_RenderCopy(r_, t, nullptr, &dst);
    return true;
  }

  // A quarter of a ring (inner radius 0: a quarter disc) around a device point; `q` picks the
  // corner: 0 top-right, 1 bottom-right, 2 bottom-left, 3 top-left.
  void quarterRing(float cx, float cy, float rin, float rout, int q, int n, SDL_Color c) {
    if (rout <= 0 || c.a == 0) return;
    const Xf id{};
    float a0 = -kPi / 2 + static_cast<float>(q) * kPi / 2;
    if (rin <= 0) {
      int centre = vertex(id, cx, cy, c);
      for (int i = 0; i <= n; ++i) {
        float a = a0 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(n);
        vertex(id, cx + rout * std::cos(a), cy + rout * std::sin(a), c);
        if (i > 0) tri(centre, centre + i, centre + i + 1);
      }
    } else {
      int base = static_cast<int>(verts_.size());
      for (int i = 0; i <= n; ++i) {
        float a = a0 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(n);
        vertex(id, cx + rout * std::cos(a), cy + rout * std::sin(a), c);
        vertex(id, cx + rin * std::cos(a), cy + rin * std::sin(a), c);
        if (i > 0) {
          int o0 = base + 2 * (i - 1), i0 = o0 + 1, o1 = base + 2 * i, i1 = o1 + 1;
          tri(o0, o1, i1);
          tri(o0, i1, i0);
        }
      }
    }
  }

  // Rounded rectangles of an unrotated transform: straight parts as rectangle fills (fast in the
  // software renderer), only the corners as triangles. Edges are snapped to whole pixels so the
  // pieces neither overlap nor leave gaps.
  void axisRoundRect(float L, float T, float R, float B, float rad, float sw, SDL_Color fill,
                     std::optional<SDL_Color> stroke) {
    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    int l = px(L), t = px(T), r = px(R), b = px(B);
    if (r <= l || b <= t) return;
    int rr = std::min({px(rad), (r - l) / 2, (b - t) / 2});
    int n = rr > 0 ? arcSteps(static_cast<float>(rr)) : 1;
    if (fill.a > 0) {
      if (rr <= 0) {
        fillDeviceRect(l, t, r, b, fill);
      } else {
        fillDeviceRect(l, t + rr, r, b - rr, fill);
        fillDeviceRect(l + rr, t, r - rr, t + rr, fill);
        fillDeviceRect(l + rr, b - rr, r - rr, b, fill);
        const int cxs[4] = {r - rr, r - rr, l + rr, l + rr}, cys[4] = {t + rr, b - rr, b - rr, t + rr};
        const float fr = static_cast<float>(rr);
        for (int q = 0; q < 4; ++q) {
          if (!discQuadrant(cxs[q], cys[q], rr, 0, q, fill)) {
            quarterRing(static_cast<float>(cxs[q]), static_cast<float>(cys[q]), 0, fr, q, n, fill);
          }
        }
        flush();
      }
    }
    if (stroke && sw > 0 && stroke->a > 0) {
      SDL_Color c = *stroke;
      // The stroke straddles the edge.
      int w = std::max(1, px(sw));
      int h0 = w / 2, h1 = w - h0;
      if (rr <= 0) {
        fillDeviceRect(l - h0, t - h0, r + h1, t + h1, c);
        fillDeviceRect(l - h0, b - h0, r + h1, b + h1, c);
        fillDeviceRect(l - h0, t + h1, l + h1, b - h0, c);
        fillDeviceRect(r - h0, t + h1, r + h1, b - h0, c);
      } else {
        fillDeviceRect(l + rr, t - h0, r - rr, t + h1, c);
        fillDeviceRect(l + rr, b - h0, r - rr, b + h1, c);
        fillDeviceRect(l - h0, t + rr, l + h1, b - rr, c);
        fillDeviceRect(r - h0, t + rr, r + h1, b - rr, c);
        const int cxs[4] = {r - rr, r - rr, l + rr, l + rr}, cys[4] = {t + rr, b - rr, b - rr, t + rr};
        const int rin = std::max(0, rr - h1), rout = rr + h0;
        for (int q = 0; q < 4; ++q) {
          if (!discQuadrant(cxs[q], cys[q], rout, rin, q, c)) {
            quarterRing(static_cast<float>(cxs[q]), static_cast<float>(cys[q]), static_cast<float>(rin),
                        static_cast<float>(rout), q, n, c);
          }
        }
        flush();
      }
    }
  }

  void drawRoundRect(const Xf& m, float l, float t, float r, float b, float radius, const Paint& p,
                     float alpha) {
    if (r <= l || b <= t) return;
    float rad = std::min({radius, (r - l) / 2, (b - t) / 2});
    rad = std::max(rad, 0.0f);
    float s = std::max(m.scaleX(), m.scaleY());
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0) {
      Point p0 = m.apply(l, t), p1 = m.apply(r, b);
      std::optional<SDL_Color> stroke;
      if (p.stroke && p.strokeWidth > 0) stroke = sdlColor(*p.stroke, alpha);
      axisRoundRect(p0.x, p0.y, p1.x, p1.y, rad * m.a, p.strokeWidth * m.a, sdlColor(p.fill, alpha), stroke);
      return;
    }
    if (rad <= 0 && !p.stroke) {
      SDL_Color c = sdlColor(p.fill, alpha);
      if (c.a == 0) return;
      int a0 = vertex(m, l, t, c), a1 = vertex(m, r, t, c), a2 = vertex(m, r, b, c), a3 = vertex(m, l, b, c);
      tri(a0, a1, a2);
      tri(a0, a2, a3);
      flush();
      return;
    }
    int n = rad > 0 ? arcSteps(rad * s) : 1;
    roundRectPath(scratch_, l, t, r, b, rad, n);
    fillPath(m, scratch_, sdlColor(p.fill, alpha));
    if (p.stroke && p.strokeWidth > 0) {
      float hw = p.strokeWidth / 2;
      roundRectPath(scratch_, l - hw, t - hw, r + hw, b + hw, rad + hw, n);
      roundRectPath(scratch2_, l + hw, t + hw, r - hw, b - hw, std::max(0.0f, rad - hw), n);
      fillRing(m, scratch_, scratch2_, sdlColor(*p.stroke, alpha));
    }
  }

  static void ellipsePath(std::vector<SDL_FPoint>& out, float cx, float cy, float rx, float ry, int n) {
    out.clear();
    for (int i = 0; i < n; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
      out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
  }

  void drawEllipse(const Xf& m, float cx, float cy, float rx, float ry, const Paint& p, float alpha) {
    if (rx <= 0 || ry <= 0) return;
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 &&
        std::fabs(rx * m.a - ry * m.d) < 0.5f) {
      // A round circle on an unrotated transform: copied from the disc textures.
      Point c = m.apply(cx, cy);
      int icx = static_cast<int>(std::lround(c.x)), icy = static_cast<int>(std::lround(c.y));
      int R = static_cast<int>(std::lround(rx * m.a));
      bool ok = R > 0;
      SDL_Color fill = sdlColor(p.fill, alpha);
      if (ok && fill.a > 0) ok = discWhole(icx, icy, R, 0, fill);
      if (ok && p.stroke && p.strokeWidth > 0) {
        int w = std::max(1, static_cast<int>(std::lround(p.strokeWidth * m.a)));
        int h0 = w / 2, h1 = w - h0;
        SDL_Color sc = sdlColor(*p.stroke, alpha);
        if (sc.a > 0) ok = discWhole(icx, icy, R + h0, std::max(0, R - h1), sc);
      }
      if (ok) return;
    }
    float rpx = std::max(rx * m.scaleX(), ry * m.scaleY());
    int n = std::clamp(static_cast<int>(rpx / 2.0f), 16, 128);
    ellipsePath(scratch_, cx, cy, rx, ry, n);
    fillPath(m, scratch_, sdlColor(p.fill, alpha));
    if (p.stroke && p.strokeWidth > 0) {
      float hw = p.strokeWidth / 2;
      ellipsePath(scratch_, cx, cy, rx + hw, ry + hw, n);
      ellipsePath(scratch2_, cx, cy, std::max(0.0f, rx - hw), std::max(0.0f, ry - hw), n);
      fillRing(m, scratch_, scratch2_, sdlColor(*p.stroke, alpha));
    }
  }

  template <class Pt>
  void drawPolyline(const Xf& m, const std::vector<Pt>& pts, bool closed, float width, Color color,
                    float alpha) {
    if (pts.size() < 2 || width <= 0) return;
    SDL_Color c = sdlColor(color, alpha);
    if (c.a == 0) return;
    // Keep hairlines visible at any scale.
    float s = std::max(m.scaleX(), 1e-6f);
    float hw = std::max(width, 1.0f / s) / 2;
    std::size_t n = pts.size();
    std::size_t segs = closed ? n : n - 1;
    for (std::size_t i = 0; i < segs; ++i) {
      const auto& p0 = pts[i];
      const auto& p1 = pts[(i + 1) % n];
      float dx = p1.x - p0.x, dy = p1.y - p0.y;
      float len = std::hypot(dx, dy);
      if (len <= 0) continue;
      float nx = -dy / len * hw, ny = dx / len * hw;
      // Extend each segment by half the width so joints meet without gaps.
      float ex = dx / len * hw, ey = dy / len * hw;
      int a0 = vertex(m, p0.x - ex + nx, p0.y - ey + ny, c);
      int a1 = vertex(m, p1.x + ex + nx, p1.y + ey + ny, c);
      int a2 = vertex(m, p1.x + ex - nx, p1.y + ey - ny, c);
      int a3 = vertex(m, p0.x - ex - nx, p0.y - ey - ny, c);
      tri(a0, a1, a2);
      tri(a0, a2, a3);
    }
    flush();
  }

  static float cross(SDL_FPoint o, SDL_FPoint a, SDL_FPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  }

  void drawPolygon(const Polygon& pg, const Xf& m, float alpha) {
    std::size_t n = pg.vertices.size();
    if (n < 3) return;
    // Vertices are relative to the polygon's centre; an anchor other than the centre shifts them.
    float ox = (0.5f - pg.anchorX) * pg.width(), oy = (0.5f - pg.anchorY) * pg.height();
    scratch_.clear();
    for (auto& v : pg.vertices) scratch_.push_back({v.x + ox, v.y + oy});
    SDL_Color c = sdlColor(pg.paint.fill, alpha);
    if (c.a > 0) {
      float area = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const auto& p = scratch_[i];
        const auto& q = scratch_[(i + 1) % n];
        area += p.x * q.y - q.x * p.y;
      }
      float sign = area >= 0 ? 1.0f : -1.0f;
      bool convex = true;
      for (std::size_t i = 0; i < n && convex; ++i) {
        if (cross(scratch_[i], scratch_[(i + 1) % n], scratch_[(i + 2) % n]) * sign < 0) convex = false;
      }
      int base = static_cast<int>(verts_.size());
      for (auto& p : scratch_) vertex(m, p.x, p.y, c);
      if (convex) {
        for (std::size_t i = 1; i + 1 < n; ++i)
          tri(base, base + static_cast<int>(i), base + static_cast<int>(i) + 1);
      } else {
        earClip(base, sign);
      }
      flush();
    }
    if (pg.paint.stroke && pg.paint.strokeWidth > 0) {
      drawPolyline(m, scratch_, true, pg.paint.strokeWidth, *pg.paint.stroke, alpha);
    }
  }

  // Ear clipping of the simple polygon in scratch_ (vertices already pushed from `base`).
  void earClip(int base, float sign) {
    ring_.clear();
    for (std::size_t i = 0; i < scratch_.size(); ++i) ring_.push_back(static_cast<int>(i));
    std::size_t guard = 0;
    while (ring_.size() > 3 && guard++ < scratch_.size() * scratch_.size()) {
      bool clipped = false;
      std::size_t n = ring_.size();
      for (std::size_t i = 0; i < n; ++i) {
        int ia = ring_[(i + n - 1) % n], ib = ring_[i], ic = ring_[(i + 1) % n];
        SDL_FPoint a = scratch_[static_cast<std::size_t>(ia)], b = scratch_[static_cast<std::size_t>(ib)],
                   c = scratch_[static_cast<std::size_t>(ic)];
        if (cross(a, b, c) * sign <= 0) continue;
        bool inside = false;
        for (int j : ring_) {
          if (j == ia || j == ib || j == ic) continue;
          SDL_FPoint p = scratch_[static_cast<std::size_t>(j)];
          if (cross(a, b, p) * sign >= 0 && cross(b, c, p) * sign >= 0 && cross(c, a, p) * sign >= 0) {
            inside = true;
            break;
          }
        }
        if (inside) continue;
        tri(base + ia, base + ib, base + ic);
        ring_.erase(ring_.begin() + static_cast<std::ptrdiff_t>(i));
        clipped = true;
        break;
      }
      if (!clipped) break;  // not simple: draw what was found
    }
    if (ring_.size() == 3) tri(base + ring_[0], base + ring_[1], base + ring_[2]);
  }

  // A filled axis-aligned rectangle in device pixels.
  void deviceFill(float x, float y, float w, float h, Color c, float alpha = 1) {
    drawRoundRect(Xf{}, x, y, x + w, y + h, 0, Paint{c, std::nullopt, 0}, alpha);
  }
  void deviceRoundRect(float x, float y, float w, float h, float rad, Color fill, std::optional<Color> stroke,
                       float strokeW) {
    drawRoundRect(Xf{}, x, y, x + w, y + h, rad, Paint{fill, stroke, strokeW}, 1);
  }

  SDL_Renderer* renderer() const { return r_; }
  std::uint64_t frame() const { return frame_; }

 private:
  Engine& eng_;
  SDL_Renderer* r_;
  SDL_Surface* target_;
  std::uint64_t frame_ = 0;
  std::map<TextKey, CachedTexture, TextKeyLess> texts_;
  std::map<std::string, ImageEntry, std::less<>> images_;
  static constexpr std::int64_t kMaxScaledPixels = 4096 * 4096;
  static constexpr std::size_t kMaxScaledPerImage = 4;
  int targetW_ = 0, targetH_ = 0;
  struct Occluder {
    const DisplayObject* obj;
    SDL_Rect rc;
  };
  static constexpr std::size_t kMaxOccluders = 8;
  std::vector<Occluder> occluders_;  // the next one to be drawn last
  const DisplayObject* cover_ = nullptr;
  bool hiddenAll_ = false;
  SDL_Rect visible_{};  // valid when hasVisible_
  bool hasVisible_ = false;
  SDL_Rect viewClip_{};  // the innermost scroll view's, valid when hasViewClip_
  bool hasViewClip_ = false;
  bool emptyClip_ = false;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> idx_;
  std::vector<SDL_FPoint> scratch_, scratch2_;
  std::vector<int> ring_;
  bool blending_ = true;
  static constexpr int kMaxDiscRadius = 600;
  std::map<std::pair<int, int>, SDL_Texture*> discs_;
};

struct Renderer::Impl {
  Engine& eng;
  Mode mode;
  float windowScale;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // headless target
  std::unique_ptr<Painter> painter;
  int w = 0, h = 0;
  bool videoStarted = false;
  bool haveFrame = false;
  std::uint64_t lastSignature = 0;
  bool forceRedraw = true;
  bool mouseDown = false;
  // Where the alert's buttons were drawn (device pixels), for clicks in the window.
  std::vector<SDL_Rect> alertButtons;
  int pressedAlertButton = -1;
  std::vector<std::string> wrapped;

  Impl(Engine& e, Mode m, float s) : eng(e), mode(m), windowScale(s) {}
  ~Impl() {
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Xf rootTransform() const {
    const DisplayMetrics& dm = eng.metrics();
    Point o = dm.contentToDevice(0, 0);
    float s = dm.scale();
    return Xf{s, 0, 0, s, o.x, o.y};
  }

  std::uint64_t signature();
  void drawFrame();
  // Hidden when the app hid it through either the device or the display metrics.
  bool statusBarShown() const {
    return eng.metrics().profile().statusBarPixels > 0 && !eng.device().statusBarHidden() &&
           !eng.metrics().statusBarHidden;
  }
  void sigTree(Signature& s, const DisplayObject& o);
  void draw(Painter& p, const DisplayObject* only);
  void drawNatives(Painter& p);
  void drawOverlays(Painter& p);
  void wrap(Painter& p, const std::string& font, int px, const std::string& text, int maxW);
  bool handleEvent(const SDL_Event& ev);
  Point toContent(int wx, int wy) const {
    // The renderer's logical size is the device's: SDL hands mouse positions over in device pixels.
    float px = static_cast<float>(wx), py = static_cast<float>(wy);
    return eng.metrics().deviceToContent(px, py);
  }
};

void Renderer::Impl::sigTree(Signature& s, const DisplayObject& o) {
  s.val(&o);
  s.val(o.kind());
  s.val(o.removed());
  s.val(o.isVisible);
  if (o.removed() || !o.isVisible) return;
  s.val(o.x), s.val(o.y), s.val(o.anchorX), s.val(o.anchorY), s.val(o.rotation), s.val(o.xScale),
      s.val(o.yScale), s.val(o.alpha);
  switch (o.kind()) {
    case ObjectKind::Image: {
      const auto& img = static_cast<const Image&>(o);
      s.val(img.width()), s.val(img.height());
      s.str(img.path);
      s.val(img.frame);
      s.color(img.tint);
      s.val(eng.assets().image(img.path));
      break;
    }
    case ObjectKind::Text: {
      const auto& t = static_cast<const Text&>(o);
      s.str(t.text());
      s.str(t.font());
      s.val(t.fontSize()), s.val(t.wrapWidth()), s.val(t.height()), s.val(t.align);
      s.color(t.color);
      break;
    }
    case ObjectKind::Rect: {
      const auto& r = static_cast<const Rect&>(o);
      s.val(r.width()), s.val(r.height()), s.val(r.cornerRadius);
      s.color(r.paint.fill);
      s.val(r.paint.stroke.has_value());
      if (r.paint.stroke) s.color(*r.paint.stroke);
      s.val(r.paint.strokeWidth);
      break;
    }
    case ObjectKind::Circle: {
      const auto& c = static_cast<const Circle&>(o);
      s.val(c.width()), s.val(c.height());
      s.color(c.paint.fill);
      s.val(c.paint.stroke.has_value());
      if (c.paint.stroke) s.color(*c.paint.stroke);
      s.val(c.paint.strokeWidth);
      break;
    }
    case ObjectKind::Line: {
      const auto& l = static_cast<const Line&>(o);
      s.val(l.points.size());
      for (auto& p : l.points) s.val(p.x), s.val(p.y);
      s.color(l.color);
      s.val(l.strokeWidth);
      break;
    }
    case ObjectKind::Polygon: {
      const auto& pg = static_cast<const Polygon&>(o);
      s.val(pg.vertices.size());
      for (auto& p : pg.vertices) s.val(p.x), s.val(p.y);
      s.color(pg.paint.fill);
      s.val(pg.paint.stroke.has_value());
      if (pg.paint.stroke) s.color(*pg.paint.stroke);
      s.val(pg.paint.strokeWidth);
      break;
    }
    case ObjectKind::TextField: {
      const auto& f = static_cast<const TextField&>(o);
      s.val(f.width()), s.val(f.height());
      s.str(f.text());
      s.str(f.placeholder);
      s.val(f.isSecure), s.val(f.hasBackground), s.val(f.fontSize), s.val(f.align);
      s.color(f.textColor);
      bool focused = eng.stage().keyboardFocus() == &f;
      s.val(focused);
      // The caret blinks.
      if (focused) s.val(static_cast<std::int64_t>(eng.runtime().now() / 500));
      break;
    }
    case ObjectKind::WebView: {
      const auto& wv = static_cast<const WebView&>(o);
      s.val(wv.width()), s.val(wv.height());
      s.str(wv.url());
      s.val(wv.loading());
      break;
    }
    case ObjectKind::ScrollView:
    case ObjectKind::TableView: {
      const auto& sv = static_cast<const ScrollView&>(o);
      s.val(sv.viewWidth()), s.val(sv.viewHeight());
      break;
    }
    default:
      break;
  }
  if (isGroupKind(o.kind())) {
    const auto& g = static_cast<const Group&>(o);
    s.val(g.numChildren());
    for (const auto& c : g.children()) {
      if (c) sigTree(s, *c);
    }
  }
}

std::uint64_t Renderer::Impl::signature() {
  Signature s;
  sigTree(s, eng.stage().root());
  const NativeUi& ui = eng.ui();
  s.val(ui.alerts().size());
  for (const auto& a : ui.alerts()) {
    s.val(a.id.value);
    s.str(a.title);
    s.str(a.message);
    s.val(a.buttons.size());
    for (const auto& b : a.buttons) s.str(b);
  }
  s.val(pressedAlertButton);
  s.val(ui.activityIndicator());
  if (ui.activityIndicator()) s.val(static_cast<std::int64_t>(eng.runtime().now() / 80));
  s.val(statusBarShown());
  if (eng.metrics().profile().statusBarPixels > 0)
    s.val(static_cast<std::int64_t>(eng.runtime().clock().epochSeconds() / 60));
  return s.h;
}

void Renderer::Impl::wrap(Painter& p, const std::string& font, int px, const std::string& text, int maxW) {
  wrapped.clear();
  wrapText(
      text, static_cast<float>(maxW),
      [&](const std::string& run) { return static_cast<float>(p.textWidth(font, px, run)); }, wrapped);
}

void Renderer::Impl::draw(Painter& p, const DisplayObject* only) {
  p.beginFrame();
  p.natives.clear();
  if (only) {
    // A snapshot: the object alone, its stage bounds moved to the origin of the target.
    Bounds b = only->contentBounds();
    float s = eng.metrics().scale();
    Xf m{s, 0, 0, s, -b.xMin * s, -b.yMin * s};
    Xf parent = m;
    if (only->parent()) {
      // The object keeps its place within its parents: walk the chain's transforms.
      std::vector<const DisplayObject*> chain;
      for (const Group* g = only->parent(); g; g = g->parent()) chain.push_back(g);
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) parent = parent * localAffine(**it);
    }
    p.drawTree(*only, parent, 1.0f);
    drawNatives(p);
    return;
  }
  p.drawTree(eng.stage().root(), rootTransform(), 1.0f);
  p.endOccluders();
  drawNatives(p);
  drawOverlays(p);
  p.sweep();
}

void Renderer::Impl::drawNatives(Painter& p) {
  const float s = eng.metrics().scale();
  for (const auto& item : p.natives) {
    const DisplayObject& o = *item.obj;
    float w = o.width(), h = o.height();
    float l = -o.anchorX * w, t = -o.anchorY * h;
    SDL_Rect rc = Painter::deviceRect(item.m, l, t, l + w, t + h);
    if (rc.w <= 0 || rc.h <= 0) continue;
    if (o.kind() == ObjectKind::TextField) {
      const auto& f = static_cast<const TextField&>(o);
      bool focused = eng.stage().keyboardFocus() == &f;
      if (f.hasBackground) {
        p.deviceRoundRect(static_cast<float>(rc.x), static_cast<float>(rc.y), static_cast<float>(rc.w),
                          static_cast<float>(rc.h), 4 * s,
                          Color::rgb(255, 255, 255, mulAlpha(255, item.alpha)),
                          focused ? Color::rgb(0, 120, 215) : Color::rgb(150, 150, 150), std::max(1.0f, s));
      }
      int px = std::max(1, static_cast<int>(std::lround(f.fontSize * item.m.scaleY())));
      std::string shown = f.displayText();
      bool placeholder = shown.empty() && !f.placeholder.empty();
      Color col = placeholder ? Color::rgb(160, 160, 160) : f.textColor;
      const std::string& txt = placeholder ? f.placeholder : shown;
      int fh = p.fontHeight(f.font, px);
      int pad = static_cast<int>(6 * s);
      int tw = txt.empty() ? 0 : p.textWidth(f.font, px, txt);
      float tx = static_cast<float>(rc.x + pad);
      if (f.align == TextAlign::Center) tx = static_cast<float>(rc.x) + static_cast<float>(rc.w - tw) / 2;
      if (f.align == TextAlign::Right) tx = static_cast<float>(rc.x + rc.w - pad - tw);
      // Long entries scroll left so the end (and the caret) stays in view.
      if (tx + static_cast<float>(tw) > static_cast<float>(rc.x + rc.w - pad))
        tx = static_cast<float>(rc.x + rc.w - pad - tw);
      float ty = static_cast<float>(rc.y) + static_cast<float>(rc.h - fh) / 2;
      SDL_RenderSetClipRect(p.renderer(), &rc);
      if (!txt.empty()) p.drawDeviceText(f.font, px, col, txt, tx, ty, item.alpha);
      if (focused && (static_cast<std::int64_t>(eng.runtime().now() / 500) % 2 == 0)) {
        float cx = placeholder || shown.empty() ? tx : tx + static_cast<float>(tw);
        p.deviceFill(cx + 1, ty, std::max(2.0f, s), static_cast<float>(fh), Color::rgb(0, 120, 215));
      }
      SDL_RenderSetClipRect(p.renderer(), nullptr);
    } else {
      const auto& wv = static_cast<const WebView&>(o);
      float x = static_cast<float>(rc.x), y = static_cast<float>(rc.y), fw = static_cast<float>(rc.w),
            fh = static_cast<float>(rc.h);
      p.deviceFill(x, y, fw, fh, Color::rgb(255, 255, 255), item.alpha);
      float bar = std::min(fh, 44 * s);
      p.deviceFill(x, y, fw, bar, Color::rgb(230, 230, 230), item.alpha);
      p.deviceRoundRect(x, y, fw, fh, 0, colors::transparent, Color::rgb(120, 120, 120), std::max(1.0f, s));
      SDL_RenderSetClipRect(p.renderer(), &rc);
      int px = std::max(1, static_cast<int>(18 * s));
      int lh = p.fontHeight("Ubuntu-R", px);
      p.drawDeviceText("Ubuntu-R", px, Color::rgb(40, 40, 40), wv.url().empty() ? "about:blank" : wv.url(),
                       x + 8 * s, y + (bar - static_cast<float>(lh)) / 2, item.alpha);
      if (wv.loading()) {
        int bpx = std::max(1, static_cast<int>(24 * s));
        const std::string msg = "Cargando...";
        int tw = p.textWidth("Ubuntu-R", bpx, msg);
        p.drawDeviceText("Ubuntu-R", bpx, Color::rgb(90, 90, 90), msg, x + (fw - static_cast<float>(tw)) / 2,
                         y + bar + (fh - bar) / 2 - static_cast<float>(bpx) / 2, item.alpha);
      }
      SDL_RenderSetClipRect(p.renderer(), nullptr);
    }
  }
}

void Renderer::Impl::drawOverlays(Painter& p) {
  const DisplayMetrics& dm = eng.metrics();
  const float s = dm.scale();
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  // The status bar of profiles that have one, unless the app hid it.
  float sb = dm.profile().statusBarPixels;
  if (sb > 0 && statusBarShown()) {
    p.deviceFill(0, 0, W, sb, Color::rgb(20, 20, 20));
    CalendarFields cf = localFields(eng.runtime().clock().epochSeconds());
    char clock[16];
    std::snprintf(clock, sizeof clock, "%d:%02d", cf.hour, cf.minute);
    int px = std::max(1, static_cast<int>(sb * 0.45f));
    int tw = p.textWidth("Ubuntu-M", px, clock);
    p.drawDeviceText("Ubuntu-M", px, colors::white, clock, (W - static_cast<float>(tw)) / 2,
                     (sb - static_cast<float>(p.fontHeight("Ubuntu-M", px))) / 2);
  }
  const NativeUi& ui = eng.ui();
  if (ui.activityIndicator()) {
    // A ring of dots, one brighter, turning with the clock.
    float cx = W / 2, cy = H / 2, r = 40 * s;
    p.deviceRoundRect(cx - 70 * s, cy - 70 * s, 140 * s, 140 * s, 16 * s, Color::rgb(0, 0, 0, 150),
                      std::nullopt, 0);
    int lead = static_cast<int>(eng.runtime().now() / 80) % 12;
    for (int i = 0; i < 12; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / 12.0f;
      int age = (lead - i + 12) % 12;
      Color c = Color::rgb(255, 255, 255, 255 - age * 18);
      float dx = cx + r * std::cos(a), dy = cy + r * std::sin(a);
      p.deviceRoundRect(dx - 5 * s, dy - 5 * s, 10 * s, 10 * s, 5 * s, c, std::nullopt, 0);
    }
  }
  alertButtons.clear();
  if (const AlertState* a = ui.currentAlert()) {
    p.deviceFill(0, 0, W, H, Color::rgb(0, 0, 0, 110));
    float bw = std::min(W * 0.8f, 560 * s);
    int tpx = std::max(1, static_cast<int>(26 * s)), mpx = std::max(1, static_cast<int>(22 * s)),
        bpx = std::max(1, static_cast<int>(22 * s));
    float pad = 20 * s;
    int maxW = static_cast<int>(bw - 2 * pad);
    wrap(p, "Ubuntu-R", mpx, a->message, maxW);
    int mh = p.fontHeight("Ubuntu-R", mpx), th = p.fontHeight("Ubuntu-B", tpx);
    float buttonH = 56 * s;
    bool stacked = a->buttons.size() > 2;
    float buttonsH =
        a->buttons.empty() ? 0 : (stacked ? buttonH * static_cast<float>(a->buttons.size()) : buttonH);
    float bh = pad + (a->title.empty() ? 0 : static_cast<float>(th) + pad / 2) +
               static_cast<float>(mh) * static_cast<float>(wrapped.size()) + pad + buttonsH;
    float bx = (W - bw) / 2, by = (H - bh) / 2;
    p.deviceRoundRect(bx, by, bw, bh, 12 * s, Color::rgb(250, 250, 250), Color::rgb(180, 180, 180),
                      std::max(1.0f, s));
    float y = by + pad;
    if (!a->title.empty()) {
      int tw = p.textWidth("Ubuntu-B", tpx, a->title);
      p.drawDeviceText("Ubuntu-B", tpx, Color::rgb(20, 20, 20), a->title,
                       bx + (bw - static_cast<float>(tw)) / 2, y);
      y += static_cast<float>(th) + pad / 2;
    }
    for (const auto& line : wrapped) {
      int tw = line.empty() ? 0 : p.textWidth("Ubuntu-R", mpx, line);
      p.drawDeviceText("Ubuntu-R", mpx, Color::rgb(50, 50, 50), line, bx + (bw - static_cast<float>(tw)) / 2,
                       y);
      y += static_cast<float>(mh);
    }
    y += pad;
    std::size_t n = a->buttons.size();
    for (std::size_t i = 0; i < n; ++i) {
      SDL_Rect rc;
      if (stacked) {
        rc = SDL_Rect{static_cast<int>(bx), static_cast<int>(y + buttonH * static_cast<float>(i)),
                      static_cast<int>(bw), static_cast<int>(buttonH)};
      } else {
        float cw = bw / static_cast<float>(n);
        rc = SDL_Rect{static_cast<int>(bx + cw * static_cast<float>(i)), static_cast<int>(y),
                      static_cast<int>(cw), static_cast<int>(buttonH)};
      }
      alertButtons.push_back(rc);
      p.deviceFill(static_cast<float>(rc.x), static_cast<float>(rc.y), static_cast<float>(rc.w),
                   std::max(1.0f, s), Color::rgb(200, 200, 200));
      if (static_cast<int>(i) == pressedAlertButton) {
        p.deviceFill(static_cast<float>(rc.x), static_cast<float>(rc.y) + 1, static_cast<float>(rc.w),
                     static_cast<float>(rc.h) - 1, Color::rgb(225, 225, 225));
      }
      int tw = p.textWidth("Ubuntu-M", bpx, a->buttons[i]);
      p.drawDeviceText(
          "Ubuntu-M", bpx, Color::rgb(0, 110, 200), a->buttons[i],
          static_cast<float>(rc.x) + (static_cast<float>(rc.w) - static_cast<float>(tw)) / 2,
          static_cast<float>(rc.y) +
              (static_cast<float>(rc.h) - static_cast<float>(p.fontHeight("Ubuntu-M", bpx))) / 2);
    }
  }
}

bool Renderer::Impl::handleEvent(const SDL_Event& ev) {
  Runtime& rt = eng.runtime();
  auto alertButtonAt = [&](int wx, int wy) {
    SDL_Point pt{wx, wy};
    for (std::size_t i = 0; i < alertButtons.size(); ++i) {
      if (SDL_PointInRect(&pt, &alertButtons[i])) return static_cast<int>(i);
    }
    return -1;
  };
  switch (ev.type) {
    case SDL_QUIT:
      rt.requestExit();
      return false;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
        rt.requestExit();
        return false;
      }
      forceRedraw = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button != SDL_BUTTON_LEFT) break;
      if (eng.ui().currentAlert()) {
        // The alert is modal: the scene below takes no touch.
        pressedAlertButton = alertButtonAt(ev.button.x, ev.button.y);
        break;
      }
      mouseDown = true;
      {
        Point c = toContent(ev.button.x, ev.button.y);
        rt.post([this, c] { eng.stage().touchBegan(c.x, c.y); });
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown) {
        Point c = toContent(ev.motion.x, ev.motion.y);
        rt.post([this, c] { eng.stage().touchMoved(c.x, c.y); });
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button != SDL_BUTTON_LEFT) break;
      if (pressedAlertButton >= 0) {
        int i = alertButtonAt(ev.button.x, ev.button.y);
        if (i == pressedAlertButton) eng.ui().answerAlert(i + 1);
        pressedAlertButton = -1;
        break;
      }
      if (mouseDown) {
        mouseDown = false;
        Point c = toContent(ev.button.x, ev.button.y);
        rt.post([this, c] { eng.stage().touchEnded(c.x, c.y); });
      }
      break;
    case SDL_TEXTINPUT: {
      std::string chars = ev.text.text;
      rt.post([this, chars] {
        if (TextField* f = eng.stage().keyboardFocus()) f->typeText(chars);
      });
      break;
    }
    case SDL_KEYDOWN: {
      SDL_Keycode k = ev.key.keysym.sym;
      if (k == SDLK_ESCAPE && !ev.key.repeat) {
        rt.post([&rt] {
          rt.dispatchKey(KeyEvent{"back", "down"});
          rt.dispatchKey(KeyEvent{"back", "up"});
        });
      } else if (k == SDLK_BACKSPACE) {
        rt.post([this] {
          if (TextField* f = eng.stage().keyboardFocus()) f->backspace();
        });
      } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        rt.post([this] {
          if (TextField* f = eng.stage().keyboardFocus()) f->submit();
        });
      }
      break;
    }
    default:
      break;
  }
  return true;
}

Renderer::Renderer(Engine& engine, Mode mode, float windowScale)
    : impl_(std::make_unique<Impl>(engine, mode, windowScale)) {
  Impl& im = *impl_;
  const DeviceProfile& prof = engine.metrics().profile();
  im.w = prof.pixelWidth;
  im.h = prof.pixelHeight;
  if (!TTF_WasInit()) TTF_Init();
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  if (mode == Mode::Window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      im.videoStarted = true;
      int ww = std::max(1, static_cast<int>(std::lround(static_cast<float>(im.w) * windowScale)));
      int wh = std::max(1, static_cast<int>(std::lround(static_cast<float>(im.h) * windowScale)));
      std::string title = "Velmora (" + prof.name + ", " + engine.device().platform() + ")";
      im.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, 0);
      if (im.window) {
        im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_ACCELERATED);
        if (!im.renderer) im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE);
      }
    }
    if (!im.renderer) {
      log(std::string("renderer: no window (") + SDL_GetError() + "); drawing off-screen");
      im.mode = Mode::Headless;
    } else {
      // Drawing happens in device pixels; SDL scales it down to the window and maps the mouse back.
      SDL_RenderSetLogicalSize(im.renderer, im.w, im.h);
      SDL_StartTextInput();
    }
  }
  if (im.mode == Mode::Headless) {
    im.surface = SDL_CreateRGBSurfaceWithFormat(0, im.w, im.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (im.surface) im.renderer = SDL_CreateSoftwareRenderer(im.surface);
    if (!im.renderer) log(std::string("renderer: cannot draw off-screen: ") + SDL_GetError());
  }
  if (im.renderer) {
    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_BLEND);
    im.painter = std::make_unique<Painter>(engine, im.renderer, im.surface);
  }
  Impl* raw = impl_.get();
  engine.device().jpegWriter = [raw](const DisplayObject& obj, const std::string& path) {
    Bounds b = obj.contentBounds();
    float s = raw->eng.metrics().scale();
    int sw = static_cast<int>(std::ceil(b.width() * s)), sh = static_cast<int>(std::ceil(b.height() * s));
    if (sw <= 0 || sh <= 0 || sw > 16384 || sh > 16384) return false;
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surf) return false;
    bool ok = false;
    if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf)) {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
      SDL_RenderClear(r);
      {
        Painter p(raw->eng, r, surf);
        raw->draw(p, &obj);
        SDL_RenderFlush(r);
      }
      SDL_DestroyRenderer(r);
      ok = IMG_SaveJPG(surf, path.c_str(), 90) == 0;
      if (!ok) log(std::string("renderer: cannot write ") + path + ": " + IMG_GetError());
    }
    SDL_FreeSurface(surf);
    return ok;
  };
}

Renderer::~Renderer() {
  if (Engine::exists()) impl_->eng.device().jpegWriter = nullptr;
}

void Renderer::renderFrame() {
  Impl& im = *impl_;
  if (!im.renderer || !im.painter) return;
  std::uint64_t sig = im.signature();
  if (im.haveFrame && !im.forceRedraw && sig == im.lastSignature) {
    // Nothing that shows has changed: the target still holds this frame.
    return;
  }
  im.lastSignature = sig;
  im.forceRedraw = false;
  im.drawFrame();
  if (im.mode == Mode::Window) {
    SDL_RenderPresent(im.renderer);
  } else {
    SDL_RenderFlush(im.renderer);
  }
  im.haveFrame = true;
}

void Renderer::Impl::drawFrame() {
  // Screens start with an opaque full-screen background (and a menu may cover them whole): what
  // lies below the last such object, the clear included, would be painted over.
  if (!painter->findOccluders(eng.stage().root(), rootTransform())) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  draw(*painter, nullptr);
}

bool Renderer::savePng(const std::string& path) {
  Impl& im = *impl_;
  if (!im.renderer) return false;
  if (!im.haveFrame) renderFrame();
  SDL_Surface* src = im.surface;
  SDL_Surface* read = nullptr;
  if (!src) {
    // A window's buffer is undefined after it was shown: draw the frame again and read it back
    // before showing it.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(im.renderer, &ow, &oh);
    read = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!read) return false;
    im.drawFrame();
    SDL_RenderReadPixels(im.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch);
    SDL_RenderPresent(im.renderer);
    src = read;
  }
  bool ok = IMG_SavePNG(src, path.c_str()) == 0;
  if (!ok) {
    std::string bmp = path + ".bmp";
    ok = SDL_SaveBMP(src, bmp.c_str()) == 0;
    log("renderer: PNG could not be written, saved " + bmp);
  }
  if (read) SDL_FreeSurface(read);
  return ok;
}

bool Renderer::pumpEvents() {
  Impl& im = *impl_;
  if (im.mode == Mode::Window) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (!im.handleEvent(ev)) return false;
    }
  }
  return !im.eng.runtime().exitRequested();
}

int Renderer::pixelWidth() const { return impl_->w; }
int Renderer::pixelHeight() const { return impl_->h; }

Color Renderer::pixel(int x, int y) const {
  const Impl& im = *impl_;
  if (x < 0 || y < 0 || x >= im.w || y >= im.h) return colors::transparent;
  std::uint32_t v = 0;
  if (im.surface) {
    const auto* row = static_cast<const std::uint8_t*>(im.surface->pixels) +
                      static_cast<std::ptrdiff_t>(y) * im.surface->pitch;
    std::memcpy(&v, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  } else if (im.renderer) {
    // The window's scale maps device pixels onto fewer window pixels.
    SDL_Rect rc{static_cast<int>(static_cast<float>(x) * im.windowScale),
                static_cast<int>(static_cast<float>(y) * im.windowScale), 1, 1};
    SDL_RenderReadPixels(im.renderer, &rc, SDL_PIXELFORMAT_ARGB8888, &v, 4);
  }
  return Color::rgb((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff, (v >> 24) & 0xff);
}

}  // namespace engine
