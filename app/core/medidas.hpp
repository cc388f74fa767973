#pragma once

#include "engine/stage.hpp"

namespace velmora {

// The content area every screen is laid out on, and its centre: the x of everything centred
// across the screen (titles, buttons, dialogs) and the y of what is centred on the whole page.
inline constexpr float kContentW = engine::DisplayMetrics::kContentWidth;
inline constexpr float kContentH = engine::DisplayMetrics::kContentHeight;
inline constexpr float kCentreX = kContentW / 2;
inline constexpr float kCentreY = kContentH / 2;

}  // namespace velmora
