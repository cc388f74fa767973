#pragma once

#include <cstddef>

#include "engine/display.hpp"

// What the parts of the dialog catalogue (marco/Notificaciones*.cpp) share of its frame; not for
// use outside them.
namespace velmora {

// Dark text on the white panel.
inline constexpr engine::Color kTextColour = engine::Color::rgb(64, 64, 64);

// A notice's button stands where the caller's own button stood (the send image of a form, say),
// and the panel is drawn after it: where the two would meet, the panel and everything drawn with
// it from `first` on move up, clear of the button, so that the member always sees the way on.
void despejarBoton(engine::Group& group, const engine::Image& button, const engine::Image& frame,
                   std::size_t first);

}  // namespace velmora
