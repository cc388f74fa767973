#include <set>
#include <string_view>

#include "engine/assets.hpp"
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
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = m * render::affineOf(render::nodeLook(**it));
    render::visitLook(*img, ctx,
                      render::Overload{[&](const render::ImageLook& look) {
                                         painter->cache().prepare(look, render::nodeLook(*img), m);
                                       },
                                       [](const auto&) {}});
  }
}

}  // namespace engine
