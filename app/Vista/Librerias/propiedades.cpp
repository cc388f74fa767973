/*
 * Derives the kit's layout edges from the engine's metrics: left and right spread from the content
 * centre, while bottom is counted down from the screen origin.
 */
#include "Vista/Librerias/propiedades.hpp"

#include "base/App.hpp"
#include "engine/engine.hpp"

namespace velmora {

double propiedades::centerX() const { return app.engine.metrics().contentWidth() / 2.0; }
double propiedades::centerY() const { return app.engine.metrics().contentHeight() / 2.0; }
double propiedades::width() const { return app.engine.metrics().visibleWidth(); }
double propiedades::height() const { return app.engine.metrics().visibleHeight(); }
double propiedades::left() const { return centerX() - width() / 2.0; }
double propiedades::right() const { return centerX() + width() / 2.0; }
double propiedades::top() const { return app.engine.metrics().screenOriginY(); }
double propiedades::bottom() const { return top() + height(); }

double propiedades::barraSup() const {
  if (app.engine.device().platform() == "android") return 0;
  const auto& m = app.engine.metrics();
  // Dividing by the scale turns pixels into content units: 40 pixels at scale 2 give 20. A scale
  // of 0 gives no inset instead of a division by zero.
  return m.scale() > 0 ? m.profile().statusBarPixels / m.scale() : 0;
}

}  // namespace velmora
