#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/medidas.hpp"
#include "engine/display.hpp"
#include "engine/widgets.hpp"

namespace velmora {
class App;
class ScreenBase;
}  // namespace velmora

// Pieces the member-services screens build alike.
namespace velmora::services {

inline constexpr engine::Color kTeal = engine::Color::rgb(1, 176, 184);
inline constexpr engine::Color kMorado = engine::Color::rgb(128, 57, 140);

// CODIGO of the log-in record; empty when nobody has signed in on this device.
std::string codigoMiembro(App& app);
// The left edge of the visible area (the content is wider than many phones show).
float izquierda(App& app);
// The query base with a script name after it.
std::string direccion(App& app, const char* script);

// The page every services screen stands on: the teal ground, the background picture and the
// title picture centred at `tituloY`.
void fondo(engine::Group& group, const std::string& titulo, float tituloY);
// An image whose tap runs `fn` (the tap goes no further).
std::shared_ptr<engine::Image> botonImagen(engine::Group* parent, const std::string& file, float x, float y,
                                           std::function<void()> fn);
// A text at (x, y) in the given font, size, colour and alignment.
std::shared_ptr<engine::Text> texto(engine::Group* parent, const std::string& text, float x, float y,
                                    const char* font, float size, engine::Color color,
                                    engine::TextAlign align = engine::TextAlign::Left);

// The touch shield: the kit's invisible button over the whole visible area, with a handler that
// does nothing, lowest in `group`; touches that reach the page's background end there, so nothing
// built below the screen (a kit screen it was opened over) answers them.
void escudo(App& app, engine::Group& group);

}  // namespace velmora::services
