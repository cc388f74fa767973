#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/Module.hpp"
#include "engine/display.hpp"
#include "engine/types.hpp"

namespace velmora {

// The kit's text factory: a short size code, font code and colour name become a text object.
// The codes mean the same for the whole run; nothing else in the kit changes them.
//
// Size codes (multiples of fontsize): 1 = 0.5, 2 = 0.43, 3 = 0.36, 5 = 0.9; any other number is
// that size in content units. Font codes "R", "M", "B", "L" (Ubuntu regular, medium, bold,
// light); any other leaves the default font. Colours "negro" (or none), "blanco", "grisOscuro",
// "morado"; any other leaves the default (black).
class texto : public Module {
 public:
  using Module::Module;

  // The factory itself (C++ keeps a member from bearing its class's name, hence `crear`).
  // Creates one text object in `group` and returns it. A width or height of 0 (or less) means
  // none: the text then wraps at 0.81 of the visible width and is as high as its lines. With
  // "left" x is the text area's left edge, with "right" its right edge, with "center" its centre;
  // y is its vertical centre. Any bytes are accepted: what is no UTF-8 is drawn as U+FFFD.
  std::shared_ptr<engine::Text> crear(std::string_view text, double x, double y, double width, double height,
                                      std::string_view alineacion, double tam, std::string_view fuente,
                                      std::string_view color, const engine::GroupPtr& group);

  // The factory's steps, one rule each.
  engine::TextOptions setOptions(std::string_view text, double x, double y, double width, double height,
                                 std::string_view alineacion, double tam, std::string_view fuente) const;
  // Font code to the font the text is drawn with ("Ubuntu-B" for "B", from
  // Vista/Librerias/Fuentes); "" for a code outside the list.
  static std::string setFont(std::string_view fuente);
  double setTam(double tam) const;
  static std::string_view setAlineacion(std::string_view alineacion) { return alineacion; }
  // A one-line text kept within `ancho`: its size steps down until its widest line fits (a name
  // that grows with a wider screen and outgrows the row it sits in).
  static void ajustarAncho(engine::Text& text, double ancho);
  static double setPosicionx(double x, double width, std::string_view alineacion);
  static void setColor(engine::Text& text, std::string_view color);
  // Colour name to colour; none for a name outside the list.
  static bool colorDe(std::string_view color, engine::Color& out);
};

}  // namespace velmora
