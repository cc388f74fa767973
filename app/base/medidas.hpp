#pragma once

#include "engine/stage.hpp"

namespace velmora {

// The content area every screen is laid out on, and its centre: the x of everything centred
// across the screen (titles, buttons, dialogs) and the y of what is centred on the whole page.
inline constexpr float kContentW = engine::DisplayMetrics::kContentWidth;
inline constexpr float kContentH = engine::DisplayMetrics::kContentHeight;
inline constexpr float kCentreX = kContentW / 2;
inline constexpr float kCentreY = kContentH / 2;

// Where the log-in form's send button stands: the notices of the log-in road are laid there.
inline constexpr float kEnviarLoginX = kCentreX;
inline constexpr float kEnviarLoginY = 640;

}  // namespace velmora
