#include "engine/render.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/render/bands.hpp"
#include "engine/render/impl.hpp"
#include "engine/render/png_file.hpp"
#include "engine/util.hpp"

// The renderer in parts (engine/render/): the looks of display objects and the frame signature
// (look.hpp), the texture caches, the occlusion of what opaque objects hide, the shapes'
// tessellation, clip and blend state, the painter that walks the scene, native controls, the
// overlays above the scene, and the simulator's input. This file holds the frame: when to draw,
// onto what, and what to save.
namespace engine {

namespace render {
SDL_Surface* imageSource(const LookContext& ctx, const std::string& path) {
  return ctx.assets ? ctx.assets->image(path) : nullptr;
}
}  // namespace render

namespace {
// Whether a rectangle is painted as one translucent fill of whole pixels over the whole target (as
// Shapes fills an unrotated square-cornered rectangle).
bool fillsTarget(const render::RectLook& rc, const render::NodeLook& n, const render::Xf& m, float alpha,
                 int w, int h) {
  if (!(std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0)) return false;
  if (rc.paint.stroke && rc.paint.strokeWidth > 0 && render::sdlColor(*rc.paint.stroke, alpha).a > 0)
    return false;
  const std::uint8_t a = render::sdlColor(rc.paint.fill, alpha).a;
  if (a == 0 || a == 255) return false;
  auto px = [](float v) { return static_cast<int>(std::lround(v)); };
  const float l = -n.anchorX * rc.width, t = -n.anchorY * rc.height;
  const float rad = std::max(0.0f, std::min({rc.cornerRadius, rc.width / 2, rc.height / 2}));
  if (px(rad * m.a) > 0) return false;
  const Point p0 = m.apply(l, t), p1 = m.apply(l + rc.width, t + rc.height);
  return px(p0.x) <= 0 && px(p0.y) <= 0 && px(p1.x) >= w && px(p1.y) >= h;
}
}  // namespace

Renderer::Impl::~Impl() {
  painter.reset();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (surface) SDL_FreeSurface(surface);
  if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

render::LookContext Renderer::Impl::lookContext() {
  return render::LookContext{&eng.assets(), eng.stage().keyboardFocus(), eng.runtime().now()};
}

void Renderer::Impl::recordTree(const DisplayObject& o, const render::Xf& parent, float parentAlpha,
                                const SDL_Rect* views, bool live, const render::LookContext& ctx) {
  // Every object's look goes into the scene's signature, shown or not (a frame is drawn when it
  // changes). What the painter draws is also recorded, walking the scene as it does: `live` is
  // false below what it leaves out. `views`: the clip of the scroll views around `o` (as
  // ClipBlend::pushView makes it), null outside them.
  scene.add(&o);
  scene.add(o.kind());
  scene.add(o.removed());
  scene.add(o.isVisible);
  if (o.removed() || !o.isVisible) return;
  const render::NodeLook n = render::nodeLook(o);
  n.hashInto(scene);
  const float alpha = parentAlpha * n.alpha;
  if (alpha <= 0.0f) live = false;
  const render::Xf m = parent * render::affineOf(n);
  const ObjectKind k = o.kind();
  if (isGroupKind(k)) {
    SDL_Rect inner{};
    const SDL_Rect* within = views;
    render::visitLook(o, ctx, [&](const auto& look) {
      look.hashInto(scene);
      if constexpr (std::is_same_v<std::decay_t<decltype(look)>, render::ViewLook>) {
        inner = render::viewRect(look, n, m);
        if (views && !SDL_IntersectRect(views, &inner, &inner)) live = false;
        if (inner.w <= 0 || inner.h <= 0) live = false;
        within = &inner;
      }
    });
    const auto& g = static_cast<const Group&>(o);
    scene.add(g.numChildren());
    for (const auto& c : g.children()) {
      if (c) recordTree(*c, m, alpha, within, live, ctx);
    }
    return;
  }
  const bool native = k == ObjectKind::TextField || k == ObjectKind::WebView;
  render::visitLook(o, ctx, [&](const auto& look) {
    look.hashInto(scene);
    if (!live) return;
    SDL_Rect rc = render::paintedRect(look, n, m);
    // Native controls are drawn above the scene, out of their scroll views' clip.
    const SDL_Rect target{0, 0, w, h};
    if (rc.w <= 0 || rc.h <= 0 || !SDL_IntersectRect(&rc, &target, &rc)) return;
    if (!native && views && !SDL_IntersectRect(&rc, views, &rc)) return;
    render::Hasher s;
    s.add(k);
    look.hashInto(s);
    s.add(m.a), s.add(m.b), s.add(m.c), s.add(m.d), s.add(m.tx), s.add(m.ty);
    s.add(alpha);
    bool exact = !native && m.axisAligned(), refresh = false, layer = false;
    SDL_Color fill{};
    using L = std::decay_t<decltype(look)>;
    if constexpr (std::is_same_v<L, render::ImageLook>) {
      if (painter->paintsNothing(look)) return;
      const auto how = painter->imageDraw(look, n, m);
      exact = how == render::Painter::ImageDraw::Exact;
      refresh = how == render::Painter::ImageDraw::CopyNext;
      s.add(exact);
    } else if constexpr (std::is_same_v<L, render::RectLook>) {
      layer = render::coversWhole(rc, w, h) && fillsTarget(look, n, m, alpha, w, h);
      if (layer) fill = render::sdlColor(look.paint.fill, alpha);
    } else if constexpr (std::is_same_v<L, render::TextLook>) {
      // Copied at its own size, not resampled (as the painter decides).
      float sx = m.scaleX(), sy = m.scaleY();
      int px = static_cast<int>(std::lround(look.fontSize * sx));
      if (px > 0) {
        float kx = sx * look.fontSize / static_cast<float>(px),
              ky = sy * look.fontSize / static_cast<float>(px);
        exact = exact && std::fabs(kx - 1) < 0.05f && std::fabs(ky - 1) < 0.05f;
      }
    }
    damage.add({&o, s.h, rc, exact, refresh, layer, fill});
  });
}

std::uint64_t Renderer::Impl::record() {
  damage.begin();
  scene = render::Hasher{};
  recordTree(eng.stage().root(), rootTransform(), 1.0f, nullptr, true, lookContext());
  return scene.h;
}

Renderer::Impl::OverlayParts Renderer::Impl::overlayParts() {
  const render::OverlayLook o = overlayLook();
  render::Hasher bar, busy, alerts;
  bar.add(o.statusBar), bar.add(o.clockMinute);
  busy.add(o.busy), busy.add(o.busyStep);
  alerts.add(o.alerts), alerts.add(o.pressedAlertButton);
  return OverlayParts{bar.h, busy.h, alerts.h};
}

void Renderer::Impl::draw(render::Painter& p, const DisplayObject* only) {
  p.beginFrame();
  p.natives.clear();
  p.setContext(lookContext());
  if (only) {
    // A snapshot: the object alone, its stage bounds moved to the origin of the target.
    Bounds b = only->contentBounds();
    float s = eng.metrics().scale();
    render::Xf m{s, 0, 0, s, -b.xMin * s, -b.yMin * s};
    render::Xf parent = m;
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
  p.endScene();
  p.endOccluders();
  drawNatives(p);
  drawOverlays(p, overlayLook());
  p.sweep();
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
      const std::string& app = engine.appSettings().windowTitle;
      std::string title =
          (app.empty() ? "" : app + " ") + "(" + prof.name + ", " + engine.device().platform() + ")";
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
    // A surface SDL allocates is cleared by it, page by page, before anything is drawn; the first
    // frame paints every pixel anyway. Fresh zeroed memory of our own is touched only by that frame
    // (some 8 MB at the phone's size, and the time to write them twice).
    const std::size_t pitch = static_cast<std::size_t>(im.w) * 4;
    im.surfacePixels = render::FramePixels(pitch * static_cast<std::size_t>(im.h));
    if (im.surfacePixels.data())
      im.surface = SDL_CreateRGBSurfaceWithFormatFrom(im.surfacePixels.data(), im.w, im.h, 32,
                                                      static_cast<int>(pitch), SDL_PIXELFORMAT_ARGB8888);
    if (im.surface) im.renderer = SDL_CreateSoftwareRenderer(im.surface);
    if (!im.renderer) log(std::string("renderer: cannot draw off-screen: ") + SDL_GetError());
  }
  if (im.renderer) {
    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_BLEND);
    im.painter = std::make_unique<render::Painter>(engine.assets(), im.renderer, im.surface);
    // Started before the app's first request: while the HTTP library loads, a thread cannot be
    // started, and the first frame's loops would wait out that loading for their workers.
    render::Bands::startWorkers();
  }
  Impl* raw = impl_.get();
  if (im.painter) engine.stage().setImagesMade([raw](const auto& made) { raw->prescale(made); });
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
        render::Painter p(raw->eng.assets(), r, surf);
        raw->draw(p, &obj);
        SDL_RenderFlush(r);
      }
      SDL_DestroyRenderer(r);
      // Written through a file of our own making: SDL would create it readable by everyone.
      if (std::FILE* file = openPrivateFile(path)) {
        if (SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE)) {
          ok = IMG_SaveJPG_RW(surf, rw, 1, 90) == 0;
        } else {
          std::fclose(file);
        }
      }
      if (!ok) log(std::string("renderer: cannot write ") + path + ": " + IMG_GetError());
    }
    SDL_FreeSurface(surf);
    return ok;
  };
}

Renderer::~Renderer() {
  if (!Engine::exists()) return;
  impl_->eng.device().jpegWriter = nullptr;
  impl_->eng.stage().setImagesMade(nullptr);
}

bool Renderer::renderFrame() {
  Impl& im = *impl_;
  if (!im.renderer || !im.painter) return false;
  if (im.backdrop.held() && !im.backdrop.holds() &&
      im.eng.runtime().now() - im.dimSeenAt > Impl::kBackdropKept) {
    im.backdrop.release();
  }
  const std::uint64_t sceneSig = im.record();
  const Impl::OverlayParts ov = im.overlayParts();
  if (im.haveFrame && !im.forceRedraw && sceneSig == im.lastScene &&
      ov.statusBar == im.lastOverlay.statusBar && ov.busy == im.lastOverlay.busy &&
      ov.alerts == im.lastOverlay.alerts) {
    // Nothing drawn has changed, shown or not: the target still holds this frame.
    return false;
  }
  im.lastScene = sceneSig;
  // A window's buffer is undefined once shown: only an off-screen target keeps its pixels.
  const bool whole = !im.haveFrame || im.forceRedraw || !im.surface || ov.alerts != im.lastOverlay.alerts;
  if (!whole) {
    if (ov.statusBar != im.lastOverlay.statusBar) im.damage.addRegion(im.statusBarRect());
    if (ov.busy != im.lastOverlay.busy) im.damage.addRegion(im.busyRect());
  }
  im.lastOverlay = ov;
  const Impl::BackdropPlan plan = im.planBackdrop();
  SDL_Rect part = im.damage.finish(im.w, im.h, whole);
  if (part.w <= 0 || part.h <= 0) {
    // Nothing that shows has changed: the target still holds this frame.
    if (im.backdrop.expecting()) im.backdrop.forget();
    return false;
  }
  im.forceRedraw = false;
  // Painting most of the target again costs about as much as painting all of it.
  const bool all =
      static_cast<std::int64_t>(part.w) * part.h * 10 >= static_cast<std::int64_t>(im.w) * im.h * 7;
  im.drawFrame(all ? nullptr : &part, plan);
  if (im.mode == Mode::Window) {
    SDL_RenderPresent(im.renderer);
  } else {
    SDL_RenderFlush(im.renderer);
  }
  im.haveFrame = true;
  return true;
}

void Renderer::invalidate() { impl_->forceRedraw = true; }

Renderer::Impl::BackdropPlan Renderer::Impl::planBackdrop() {
  BackdropPlan plan;
  if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888 || forceRedraw) {
    backdrop.forget();
    return plan;
  }
  const auto& cur = damage.current();
  const auto& last = damage.last();
  // The topmost dim.
  std::size_t k = cur.size();
  for (std::size_t i = cur.size(); i-- > 0;) {
    if (cur[i].layer) {
      k = i;
      break;
    }
  }
  if (k < cur.size()) dimSeenAt = eng.runtime().now();
  if (backdrop.under(cur)) {
    // Only what is above the objects it holds changed (the dim faded, or went with what was above
    // it): drawing starts from it. Held no longer once no dim lies over it.
    plan.use = plan.restore = true;
    plan.first = backdrop.size() < cur.size() ? cur[backdrop.size()].obj : nullptr;
    if (plan.first && cur[backdrop.size()].layer) {
      // The dim right above it is blended as it is put back.
      plan.dim = true;
      plan.dimColour = cur[backdrop.size()].fill;
    }
    plan.releaseAfter = k == cur.size() || k < backdrop.size();
    return plan;
  }
  auto sameBelow = [&](const std::vector<render::Damage::Painted>& v) {
    if (v.size() < k) return false;
    for (std::size_t i = 0; i < k; ++i) {
      // Drawn otherwise next time: not to be kept as it is now.
      if (cur[i].refresh || !render::samePainted(cur[i], v[i])) return false;
    }
    return true;
  };
  if (k == cur.size() || !sameBelow(last)) {
    backdrop.forget();
    return plan;
  }
  backdrop.expect(cur.data(), cur.data() + k);
  if (haveFrame && last.size() == k && !drawnOver.natives && !drawnOver.alerts) {
    // A dim over the last frame just as it was (a dialog opening): the target holds what lies below,
    // but for the status bar and the busy indicator, painted again without them (what cannot be
    // drawn in part taken in whole).
    plan.use = plan.takeNow = true;
    plan.first = cur[k].obj;
    // Kept, the target is written again from what was kept with the dim blended on the way.
    plan.restore = plan.dim = true;
    plan.dimColour = cur[k].fill;
    const SDL_Rect target{0, 0, w, h};
    plan.repaint[0] = render::wholeOfInexact(drawnOver.statusBar, cur.data(), cur.data() + k, target);
    plan.repaint[1] = render::wholeOfInexact(drawnOver.busy, cur.data(), cur.data() + k, target);
  } else {
    // Below the dim nothing changed since the last frame: taken as this frame draws it.
    plan.takeAt = cur[k].obj;
  }
  return plan;
}

void Renderer::Impl::drawFrame(const SDL_Rect* part) { drawFrame(part, BackdropPlan()); }

void Renderer::Impl::drawFrame(const SDL_Rect* part, const BackdropPlan& plan) {
  // Screens start with an opaque full-screen background (and a menu may cover them whole): what
  // lies below the last such object, the clear included, would be painted over.
  painter->setContext(lookContext());
  if (plan.takeNow) {
    for (const SDL_Rect& rc : plan.repaint) {
      if (rc.w > 0 && rc.h > 0) repaintBelow(rc, plan.first);
    }
    backdrop.take(surface);
  }
  // Not kept (no room for it): the dim is drawn as it is.
  const bool kept = !plan.takeNow || backdrop.holds();
  painter->setFrameClip(part);
  if (plan.restore && kept)
    backdrop.restore(surface, part ? *part : SDL_Rect{0, 0, w, h}, plan.dim ? &plan.dimColour : nullptr);
  if (plan.use) painter->startAt(plan.first, plan.dim && kept);
  if (plan.takeAt) painter->takeBackdropAt(plan.takeAt, &backdrop);
  if (!painter->findOccluders(eng.stage().root(), rootTransform()) && !plan.use) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    if (part) {
      // A clear ignores the clip.
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(renderer, part);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    } else {
      SDL_RenderClear(renderer);
    }
  }
  draw(*painter, nullptr);
  painter->setFrameClip(nullptr);
  if (backdrop.expecting() || plan.releaseAfter) backdrop.forget();
  const render::OverlayLook o = overlayLook();
  drawnOver.natives = !painter->natives.empty();
  drawnOver.alerts = !o.alerts.empty();
  drawnOver.statusBar = o.statusBar ? statusBarRect() : SDL_Rect{};
  drawnOver.busy = o.busy ? busyRect() : SDL_Rect{};
}

void Renderer::Impl::repaintBelow(const SDL_Rect& rc, const DisplayObject* stop) {
  // The lowest objects paint over the black, as on a frame with nothing to cover the target.
  painter->setFrameClip(&rc);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(renderer, &rc);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  painter->stopAt(stop);
  painter->drawTree(eng.stage().root(), rootTransform(), 1.0f);
  painter->endScene();
  painter->natives.clear();
  painter->setFrameClip(nullptr);
  SDL_RenderFlush(renderer);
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
  bool ok = render::writePng(src, path);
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
