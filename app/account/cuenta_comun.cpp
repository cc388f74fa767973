/*
 * Draws the pieces the forms share into the group the caller passes, the larger heads being put
 * together from the smaller helpers. Later pieces lie over earlier ones, so the page colour has to
 * come first. encabezado() lays it itself, while bienvenida() does not and relies on its caller
 * having done so.
 */
#include "account/cuenta_comun.hpp"

#include "base/medidas.hpp"
#include "engine/engine.hpp"

namespace velmora::account {

bool formaGuardada(const std::string& reply) { return !reply.empty() && reply.size() <= 100; }

namespace {

constexpr engine::Color kTeal = engine::Color::rgb(1, 176, 184);

}  // namespace

void fondo(engine::Group& group) {
  auto bg = engine::newRect(&group, kContentW / 2, kContentH / 2, kContentW, kContentH);
  bg->paint.fill = kTeal;
}

void logo(engine::Group& group, float y, const std::string& file) {
  // An image that cannot be made is left out, and the rest of the form is still drawn.
  if (auto image = engine::newImage(&group, file)) {
    image->x = kCentreX;
    image->y = y;
  }
}

std::shared_ptr<engine::Text> leyenda(engine::Group& group, const std::string& text, float y,
                                      const std::string& font, float fontSize) {
  engine::TextOptions o;
  o.text = text;
  o.x = kCentreX;
  o.y = y;
  o.font = font;
  o.fontSize = fontSize;
  o.align = engine::TextAlign::Center;
  o.color = engine::colors::white;
  return engine::newText(&group, o);
}

void encabezado(engine::Group& group, float top, const std::string& title, const std::string& font,
                float fontSize) {
  fondo(group);
  logo(group, top + 190);
  leyenda(group, title, top + 300, font, fontSize);
}

void bienvenida(engine::Group& group, float top) {
  logo(group, top + 150);
  logo(group, top + 268, "Images/Welcome.png");
  leyenda(group, "A tu servidor confiable", top + 318, "Ubuntu-R", 23);
}

void attachTap(const std::shared_ptr<engine::Image>& image, const std::string& key,
               std::function<void()> action) {
  if (!image) return;
  // The listener owns the action. It returns true even when the action is empty, so the tap is
  // still consumed.
  image->addTap(key, [action = std::move(action)](const engine::TapEvent&) {
    if (action) action();
    return true;
  });
}

Casilla casilla(engine::Group& group, const std::string& text, const std::string& id,
                const std::string& sheet, float y, bool on) {
  Casilla c;
  c.etiqueta = leyenda(group, text, y, "Ubuntu-R", 21);
  c.etiqueta->x = kCentreX + 16;
  engine::SwitchOptions box;
  box.style = engine::SwitchOptions::Style::Checkbox;
  box.id = id;
  // Measured from the label's real width, so the label must be made and moved first. A label 200
  // wide puts the box's centre 106 left of kCentreX (16 - 100 - 22); with the box 25 wide, 9.5
  // units stay free between them.
  box.x = c.etiqueta->x - c.etiqueta->width() / 2 - 22;
  box.y = y;
  box.width = box.height = 25;
  box.sheet = engine::ImageSheet{sheet, 50, 50, 2};
  box.initialSwitchState = on;
  c.caja = engine::newSwitch(&group, box);
  return c;
}

}  // namespace velmora::account
