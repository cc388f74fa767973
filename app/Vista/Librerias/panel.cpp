/*
 * Lays the teal background, the translucent picture and the white boxes of the kit screens,
 * placing and sizing the two backgrounds from app.propiedades. A null group means the stage root.
 */
#include "Vista/Librerias/panel.hpp"

#include <algorithm>

#include "Vista/Librerias/kit_colores.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "base/App.hpp"
#include "engine/engine.hpp"

namespace velmora {

std::shared_ptr<engine::Rect> panel::fondo_azul(const engine::GroupPtr& group) {
  const auto& p = *app.propiedades;
  auto r = engine::newRect(group ? group.get() : &app.engine.stage().root(), static_cast<float>(p.centerX()),
                           static_cast<float>(p.centerY()), static_cast<float>(p.width()),
                           static_cast<float>(p.height()));
  r->paint.fill = kit::kTeal;
  return r;
}

std::shared_ptr<engine::Image> panel::fondo_transparente(const engine::GroupPtr& group) {
  const auto& p = *app.propiedades;
  auto img = engine::newImage(group ? group.get() : &app.engine.stage().root(),
                              "Vista/Imagenes/fondo_transparente.png");
  // Leaves before the sizes are read, so callers must be ready for null.
  if (!img) return nullptr;
  const float longer = std::max(img->naturalWidth, img->naturalHeight);
  // A 500 x 1000 picture with a visible height of 800 gives k = 0.8 and is drawn 400 x 800. The
  // factor stays 1 when no side is positive, which avoids dividing by zero.
  const float k = longer > 0 ? static_cast<float>(p.height()) / longer : 1.0f;
  img->setSize(img->naturalWidth * k, img->naturalHeight * k);
  img->x = static_cast<float>(p.centerX());
  // Below the middle on purpose of the sum: centerY 240, inset 20 and fontsize 40 put the centre
  // at 340.
  img->y = static_cast<float>(p.centerY() + p.barraSup() + 2 * app.fontsize);
  return img;
}

std::shared_ptr<engine::Rect> panel::fondo_blancoTam(double x, double y, double width, double height,
                                                     const engine::GroupPtr& group, double) {
  auto r = engine::newRect(group ? group.get() : &app.engine.stage().root(), static_cast<float>(x),
                           static_cast<float>(y), static_cast<float>(width), static_cast<float>(height));
  r->paint.fill = engine::colors::white;
  return r;
}

}  // namespace velmora
