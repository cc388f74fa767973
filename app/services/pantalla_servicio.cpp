/*
 * Gives the service screens their shared pieces: the member code and script address for requests,
 * and the background, labels, image buttons and touch shield they show. The functions keep no
 * state of their own; what they create goes into the caller's group, so fondo() belongs before
 * whatever must lie over it.
 */
#include "services/pantalla_servicio.hpp"

#include "Vista/Librerias/boton.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "base/App.hpp"
#include "base/properties.hpp"
#include "core/screen_base.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/util.hpp"

namespace velmora::services {

std::string codigoMiembro(App& app) {
  nlohmann::json records = app.fileSqlite->Ver_Datos_Interno();
  // The order of the tests matters: front() may only be called once the array is known to hold
  // something. No usable record, or one without CODIGO, gives an empty code.
  if (!records.is_array() || records.empty() || !records.front().is_object()) return {};
  return engine::jsonText(records.front(), "CODIGO").value_or("");
}

float izquierda(App& app) { return static_cast<float>(app.properties->left()); }

std::string direccion(App& app, const char* script) { return app.properties->servidor_base() + script; }

void fondo(engine::Group& group, const std::string& titulo, float tituloY) {
  auto teal = engine::newRect(&group, engine::DisplayMetrics::kContentWidth / 2,
                              engine::DisplayMetrics::kContentHeight / 2,
                              engine::DisplayMetrics::kContentWidth, engine::DisplayMetrics::kContentHeight);
  teal->paint.fill = kTeal;
  // A missing picture is skipped, leaving the plain teal rectangle as background.
  if (auto bg = engine::newImage(&group, "Images/fondo_aportes.png")) {
    bg->x = engine::DisplayMetrics::kContentWidth / 2;
    bg->y = engine::DisplayMetrics::kContentHeight / 2;
  }
  if (auto t = engine::newImage(&group, titulo)) {
    t->x = kCentreX;
    t->y = tituloY;
  }
}

// Returns null when the image cannot be made. The tap listener owns fn, so whatever fn captures
// must live as long as the image; checking that the screen is enabled is left to fn.
std::shared_ptr<engine::Image> botonImagen(engine::Group* parent, const std::string& file, float x, float y,
                                           std::function<void()> fn) {
  auto image = engine::newImage(parent, file);
  if (!image) return image;
  image->x = x;
  image->y = y;
  image->addTap("boton", [fn = std::move(fn)](const engine::TapEvent&) {
    if (fn) fn();
    return true;
  });
  return image;
}

std::shared_ptr<engine::Text> texto(engine::Group* parent, const std::string& text, float x, float y,
                                    const char* font, float size, engine::Color color,
                                    engine::TextAlign align) {
  engine::TextOptions o;
  o.text = text;
  o.x = x;
  o.y = y;
  o.font = font;
  o.fontSize = size;
  o.color = color;
  o.align = align;
  auto t = engine::newText(parent, o);
  // x is where the text starts (left), ends (right) or its middle.
  if (t) t->anchorX = align == engine::TextAlign::Left ? 0.f : align == engine::TextAlign::Right ? 1.f : 0.5f;
  return t;
}

// Covers the whole screen with an invisible button whose handler does nothing. Position 0 puts it
// behind the group's other children, so their own buttons still get their taps.
void escudo(App& app, engine::Group& group) {
  const auto& p = *app.propiedades;
  auto area = app.boton->boton_invisible([](const Toque&) {}, p.centerX(), p.centerY(), p.width(), p.height(),
                                         nullptr);
  group.insert(0, area);
}

}  // namespace velmora::services
