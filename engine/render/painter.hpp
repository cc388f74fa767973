#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/backdrop.hpp"
#include "engine/render/clip_blend.hpp"
#include "engine/render/damage.hpp"
#include "engine/render/gfx.hpp"
#include "engine/render/look.hpp"
#include "engine/render/occlusion.hpp"
#include "engine/render/page_view.hpp"
#include "engine/render/shapes.hpp"
#include "engine/render/texture_cache.hpp"

namespace engine::render {

// Draws display objects with one SDL renderer, each through its look. Textures belong to the
// renderer that made them, so each target (the frame, a JPEG snapshot) has its own painter.
class Painter {
 public:
  // `target`: the surface the renderer draws onto, when there is one.
  Painter(Assets& assets, SDL_Renderer* r, SDL_Surface* target = nullptr);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // What the looks of this frame depend on beyond the objects.
  void setContext(const LookContext& ctx) { ctx_ = ctx; }
  const LookContext& context() const { return ctx_; }

  void beginFrame() {
    cache_.beginFrame();
    clip_.resetBlend();
  }
  void sweep();

  // The part of the target this frame paints (null: all of it); see ClipBlend::setFrame.
  void setFrameClip(const SDL_Rect* rc) { clip_.setFrame(rc); }
  // After a native control set a clip of its own.
  void restoreClip() { clip_.restore(); }
  // Whether anything within `rc` can show under the clip in force.
  bool shows(const SDL_Rect& rc) const { return clip_.shows(rc); }
  // How an image will be drawn: so that a clip around it changes no pixel within the clip (copied
  // at its own size or from its resampled copy), resampled by the renderer on the way, or resampled
  // once more before its copy is made on the next frame drawn.
  enum class ImageDraw { Exact, Resampled, CopyNext };
  ImageDraw imageDraw(const ImageLook& img, const NodeLook& n, const Xf& m);
  // An image whose every pixel is transparent (an invisible button over a screen): drawing it
  // changes nothing.
  bool paintsNothing(const ImageLook& img) {
    if (!img.valid || img.path.empty() || !img.source) return false;
    const ImageEntry* e = cache_.imageEntry(img.path, img.source);
    return e && e->clear;
  }

  // Native controls are drawn after everything else; the scene pass collects them here.
  struct NativeItem {
    const DisplayObject* obj;
    Xf m;
    float alpha;
  };
  std::vector<NativeItem> natives;

  // See Occlusion. Returns whether the target is covered whole.
  bool findOccluders(const DisplayObject& root, const Xf& m) { return occ_.find(root, m, ctx_); }
  void endOccluders() { occ_.end(); }

  void drawTree(const DisplayObject& o, const Xf& parent, float parentAlpha);

  // The scene's drawing starts with `first` (`after`: just after it): what comes before it is in
  // the target already (null: all of it is). Native controls are still collected.
  void startAt(const DisplayObject* first, bool after = false) {
    skipping_ = true;
    first_ = first;
    skipFirst_ = after;
  }
  // Hands the target to `b` just before `o` is drawn, when everything before it was drawn over the
  // whole target.
  void takeBackdropAt(const DisplayObject* o, Backdrop* b) {
    takeAt_ = o;
    backdrop_ = b;
  }
  // The scene's drawing ends just before `o`: nothing from it on is drawn or collected.
  void stopAt(const DisplayObject* o) {
    stopAt_ = o;
    stopped_ = false;
  }
  // After the scene.
  void endScene() {
    skipping_ = false;
    takeAt_ = nullptr;
    stopAt_ = nullptr;
    stopped_ = false;
  }

  // A line of text in device pixels, its top-left at (x, y); returns its width in pixels.
  int drawDeviceText(const std::string& font, int px, Color c, std::string_view line, float x, float y,
                     float alpha = 1);
  int textWidth(const std::string& font, int px, const std::string& s) {
    return cache_.textWidth(font, px, s);
  }
  int fontHeight(const std::string& font, int px) { return cache_.fontHeight(font, px); }
  // A filled axis-aligned rectangle in device pixels.
  void deviceFill(float x, float y, float w, float h, Color c, float alpha = 1) {
    shapes_.deviceFill(x, y, w, h, c, alpha);
  }
  void deviceRoundRect(float x, float y, float w, float h, float rad, Color fill, std::optional<Color> stroke,
                       float strokeW) {
    shapes_.deviceRoundRect(x, y, w, h, rad, fill, stroke, strokeW);
  }

  SDL_Renderer* renderer() const { return r_; }
  // The surface drawn onto (headless), else null.
  SDL_Surface* target() const { return target_; }
  PageView& pages() { return pages_; }
  TextureCache& cache() { return cache_; }
  std::uint64_t frame() const { return cache_.frame(); }

 private:
  void draw(const ImageLook& img, const NodeLook& n, const Xf& m, float alpha);
  void draw(const TextLook& t, const NodeLook& n, const Xf& m, float alpha);
  void draw(const RectLook& rc, const NodeLook& n, const Xf& m, float alpha);
  void draw(const CircleLook& c, const NodeLook& n, const Xf& m, float alpha);
  void draw(const LineLook& ln, const NodeLook& n, const Xf& m, float alpha);
  void draw(const PolygonLook& pg, const NodeLook& n, const Xf& m, float alpha);
  // Blits a scaled copy's surface onto the target within the renderer's clip, after what the
  // renderer still has queued.
  void blitScaled(ScaledImage& v, const SDL_Rect& dst);
  // Blits `src` of a surface onto the target at `dst`, as blitOnto does.
  void blit(SDL_Surface* s, const SDL_Rect* src, const SDL_Rect& dst);
  // Blends a text line kept as a surface onto the target at its own size, its top left at (l, t)
  // under `m`, as its texture would be copied with alpha `a`. False when the line is not drawn so
  // (turned, mirrored, or no surface to draw onto): the caller copies its texture.
  bool blendLine(CachedTexture& ct, const Xf& m, float l, float t, std::uint8_t a);
  // Draws `src` of an image's decoded surface turned a quarter onto the local rectangle
  // (l, t, w, h) under `m`, as copyTransformed would draw its texture unmodulated. False when it is
  // not turned so or not drawn so: the caller copies the texture.
  bool drawTurned(const ImageEntry& e, const SDL_Rect& src, const Xf& m, float l, float t, float w, float h);
  // Copies `src` of a texture onto the local rectangle (l, t, w, h) under `m` (rotation included).
  void copyTransformed(SDL_Texture* tex, const SDL_Rect* src, const Xf& m, float l, float t, float w,
                       float h);
  bool onTarget(const SDL_Rect& r) const {
    return r.w > 0 && r.h > 0 && r.x < targetW_ && r.y < targetH_ && r.x + r.w > 0 && r.y + r.h > 0;
  }

  SDL_Renderer* r_;
  SDL_Surface* target_;
  int targetW_ = 0, targetH_ = 0;
  LookContext ctx_;
  TextureCache cache_;
  ClipBlend clip_;
  Shapes shapes_;
  Occlusion occ_;
  PageView pages_;
  // The runs of the large pictures blended at their own size, while they are drawn. An entry is
  // the surface's own while the surface carries its mark in its user data (a surface made anew at
  // the same address carries none); pictures are not drawn into once made.
  const PictureRuns* runsOf(SDL_Surface* s);
  struct RunsEntry {
    std::uintptr_t mark;
    std::uint64_t used;
    bool worth;
    PictureRuns runs;
  };
  std::unordered_map<const SDL_Surface*, RunsEntry> runs_;
  // Marks are never given twice, whichever painter gives them.
  static inline std::uintptr_t nextMark_ = 1;
  bool skipping_ = false, skipFirst_ = false;
  const DisplayObject* first_ = nullptr;
  const DisplayObject* takeAt_ = nullptr;
  Backdrop* backdrop_ = nullptr;
  const DisplayObject* stopAt_ = nullptr;
  bool stopped_ = false;
};

}  // namespace engine::render
