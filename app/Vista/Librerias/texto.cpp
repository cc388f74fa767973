/*
 * Creates the kit's texts from short codes for font, size, alignment and colour. crear has
 * setOptions turn the codes into engine options, builds the text from them and then applies the
 * colour. ajustarAncho is a separate step for a text that already exists.
 */
#include "Vista/Librerias/texto.hpp"

#include <algorithm>

#include "Vista/Librerias/kit_colores.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "base/App.hpp"
#include "engine/engine.hpp"
#include "engine/util.hpp"

namespace velmora {

// An unknown code gives an empty name, and setOptions then leaves the engine's default font in
// place.
std::string texto::setFont(std::string_view fuente) {
  if (fuente == "R") return "Ubuntu-R";
  if (fuente == "M") return "Ubuntu-M";
  if (fuente == "B") return "Ubuntu-B";
  if (fuente == "L") return "Ubuntu-L";
  return {};
}

// Codes 1, 2, 3 and 5 are shares of the font size; any other number is itself the size. At
// fontsize 40, 1 gives 20 and 5 gives 36, while 4 stays 4.
double texto::setTam(double tam) const {
  const double fs = app.fontsize;
  if (tam == 1) return 0.5 * fs;
  if (tam == 2) return 0.43 * fs;
  if (tam == 3) return 0.36 * fs;
  if (tam == 5) return 0.9 * fs;
  return tam;
}

void texto::ajustarAncho(engine::Text& text, double ancho) {
  auto widest = [&text] {
    float w = 0;
    for (float l : text.lineWidths()) w = std::max(w, l);
    return w;
  };
  const float tam = text.fontSize();
  // Shrinks by 5 % a round and measures again. It stops at half the starting size even if the text
  // is still too wide; from 20 the last possible step goes from about 10.27 to 9.75.
  for (float f = tam; widest() > ancho && f > 0.5f * tam;) {
    f *= 0.95f;
    text.setFont(text.font(), f);
  }
}

// Turns the edge the caller gave into a centre: x = 10 with width 100 becomes 60 for "left", and x
// = 300 becomes 250 for "right".
double texto::setPosicionx(double x, double width, std::string_view alineacion) {
  if (alineacion == "left") return x + width / 2;
  if (alineacion == "right") return x - width / 2;
  return x;
}

bool texto::colorDe(std::string_view color, engine::Color& out) {
  if (color.empty() || color == "negro") {
    out = engine::colors::black;
  } else if (color == "blanco") {
    out = engine::colors::white;
  } else if (color == "grisOscuro") {
    out = kit::kGris03;
  } else if (color == "morado") {
    out = kit::kMorado;
  } else {
    // `out` is left untouched, so setColor keeps the text's present colour for an unknown name.
    return false;
  }
  return true;
}

void texto::setColor(engine::Text& text, std::string_view color) {
  engine::Color c;
  if (colorDe(color, c)) text.color = c;
}

engine::TextOptions texto::setOptions(std::string_view text, double x, double y, double width, double height,
                                      std::string_view alineacion, double tam,
                                      std::string_view fuente) const {
  engine::TextOptions o;
  // Kit texts come from replies and typing: whatever is no UTF-8 is drawn as a replacement
  // character, so that lines are only ever cut between whole characters.
  o.text = engine::utf8Sanitize(text);
  // Without a positive width the text takes 0.81 of the visible one: 324 of 400.
  const double w = width > 0 ? width : 0.81 * app.propiedades->width();
  o.width = static_cast<float>(w);
  o.height = static_cast<float>(height > 0 ? height : 0);
  const std::string_view align = setAlineacion(alineacion);
  o.align = align == "left"    ? engine::TextAlign::Left
            : align == "right" ? engine::TextAlign::Right
                               : engine::TextAlign::Center;
  if (std::string font = setFont(fuente); !font.empty()) o.font = std::move(font);
  o.fontSize = static_cast<float>(setTam(tam));
  // Uses w, not the width passed in, so the shift is also right for the default width.
  o.x = static_cast<float>(setPosicionx(x, w, align));
  o.y = static_cast<float>(y);
  return o;
}

std::shared_ptr<engine::Text> texto::crear(std::string_view text, double x, double y, double width,
                                           double height, std::string_view alineacion, double tam,
                                           std::string_view fuente, std::string_view color,
                                           const engine::GroupPtr& group) {
  auto t = engine::newText(group ? group.get() : &app.engine.stage().root(),
                           setOptions(text, x, y, width, height, alineacion, tam, fuente));
  setColor(*t, color);
  return t;
}

}  // namespace velmora
