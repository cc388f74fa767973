#include <set>
#include <string_view>

#include "engine/assets.hpp"
#include "engine/render/damage.hpp"
#include "engine/render/impl.hpp"

namespace engine {

namespace {
void collectImagePaths(const DisplayObject& o, std::set<std::string_view>& out) {
  if (o.removed()) return;
  if (o.kind() == ObjectKind::Image) out.insert(static_cast<const Image&>(o).path);
  if (!isGroupKind(o.kind())) return;
  for (const auto& c : static_cast<const Group&>(o).children()) {
    if (c) collectImagePaths(*c, out);
  }
}
// Within a view's height of the view, above or below it.
bool nearView(const SDL_Rect& rc, const SDL_Rect& view) {
  const SDL_Rect near{view.x, view.y - view.h, view.w, 3 * view.h};
  return render::overlaps(rc, near);
}
}  // namespace

// Each image is placed as the painter's walk would place it: its parents' transforms from the
// root down. One hidden on the way is left for its first frame.
void Renderer::Impl::prescale(const std::vector<std::weak_ptr<Image>>& made) {
  if (!painter) return;
  // A screen was built: the images of the screens taken down since are let go first, decoded
  // pixels and copies alike, before the new copies are made.
  std::set<std::string_view> inUse;
  collectImagePaths(eng.stage().root(), inUse);
  painter->cache().releaseImagesExcept(inUse);
  eng.assets().releaseImagesExcept(inUse);
  eng.assets().closeUnusedFonts();
  const render::LookContext ctx = lookContext();
  const DisplayObject* root = &eng.stage().root();
  std::vector<const DisplayObject*> chain;
  for (const auto& weak : made) {
    const auto img = weak.lock();
    if (!img) continue;
    chain.clear();
    bool shown = true;
    const DisplayObject* top = nullptr;
    for (const DisplayObject* o = img.get(); o && shown; o = o->parent()) {
      shown = !o->removed() && o->isVisible;
      chain.push_back(o);
      top = o;
    }
    if (!shown || top != root) continue;
    render::Xf m = rootTransform();
    // The scroll views around the image, as the painter clips to them.
    SDL_Rect view{};
    bool inView = false, viewShown = true;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const render::NodeLook n = render::nodeLook(**it);
      m = m * render::affineOf(n);
      if (*it == img.get()) break;
      render::visitLook(**it, ctx,
                        render::Overload{[](const auto&) {},
                                         [&](const render::ViewLook& v) {
                                           SDL_Rect rc = render::viewRect(v, n, m);
                                           if (inView && !SDL_IntersectRect(&view, &rc, &rc))
                                             viewShown = false;
                                           view = rc;
                                           inView = true;
                                         }});
    }
    if (!viewShown) continue;
    render::visitLook(*img, ctx,
                      render::Overload{[&](const render::ImageLook& look) {
                                         const render::NodeLook n = render::nodeLook(*img);
                                         // Far down a long list: its copy is made as it scrolls into view,
                                         // rather than the whole list's at once.
                                         if (inView && !nearView(render::paintedRect(look, n, m), view))
                                           return;
                                         painter->cache().prepare(look, n, m);
                                       },
                                       [](const auto&) {}});
  }
}

}  // namespace engine
