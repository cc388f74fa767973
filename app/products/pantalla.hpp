#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/medidas.hpp"
#include "engine/display.hpp"
#include "engine/stage.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class App;
class Scroll_Bar;

// What the product screens (contribution lines and detail, credits and detail, payment options)
// draw alike: the teal page with the card picture, the back arrow at the upper left, a list with
// the hand-made scroll bar beside it.
namespace products {

inline constexpr engine::Color kTeal = engine::Color::rgb(1, 176, 184);
inline constexpr engine::Color kMorado = engine::Color::rgb(128, 57, 140);
// Where the back arrow and the title picture stand.
inline constexpr float kFlechaY = 145;
inline constexpr float kTituloY = 210;
// The lists' top edge, under the title.
inline constexpr float kListaArriba = 255;

// The teal background and the card picture "Images/fondo_aportes.png".
void fondo(engine::Group& group);
// A picture by its file under Images/, named after the file so that taps and tests find it.
std::shared_ptr<engine::Image> imagen(engine::Group& group, const std::string& file, float x, float y);
// The pictures of the payment road (the payment form, the payment options) and of home and the
// menu it leads back to, decoded ahead while a screen on that road is shown.
void preverPagos(App& app);
// The back arrow "Images/volver_aportes.png" at the upper left, with its tap handler.
std::shared_ptr<engine::Image> flecha(App& app, engine::Group& group, std::function<bool()> onTap);
// A text line.
std::shared_ptr<engine::Text> texto(engine::Group& group, const std::string& text, float x, float y,
                                    const char* font, float size, engine::Color color,
                                    engine::TextAlign align = engine::TextAlign::Center);

// A text's first `n` characters, never cutting a UTF-8 sequence in two.
std::string primeros(std::string_view text, std::size_t n);

// The back target of a list screen opened from `opener`: from inside its own family it is the
// outside opener remembered before (the home screen while there is none); from outside, the
// opener itself, which is then remembered.
std::string destinoAtras(const std::string& opener, std::initializer_list<std::string_view> familia,
                         std::string& recordado);

// The scroll bar beside a list, coupled both ways. `rango` is the list offset that stands for the
// list's end, as a positive number; `pulgar` the bar's full offset (the thumb's start is -pulgar).
std::shared_ptr<Scroll_Bar> barra(engine::Group& group, const std::shared_ptr<engine::ScrollView>& list,
                                  float x, float y, float track, float pulgar, float rango);

}  // namespace products
}  // namespace velmora
