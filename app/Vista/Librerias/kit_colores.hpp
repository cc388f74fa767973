#pragma once

#include "engine/types.hpp"

namespace velmora::kit {

// The kit's palette.
inline constexpr engine::Color kTeal = engine::Color::rgb(1, 176, 184);       // backgrounds, "Si"
inline constexpr engine::Color kAmarillo = engine::Color::rgb(255, 204, 27);  // accept and continue
inline constexpr engine::Color kMorado = engine::Color::rgb(128, 57, 140);    // choices, "No"
inline constexpr engine::Color kGris03 = engine::Color::rgb(77, 77, 77);      // grey, 0.3 of full
inline constexpr engine::Color kGris06 = engine::Color::rgb(153, 153, 153);   // grey 0.6
inline constexpr engine::Color kGris08 = engine::Color::rgb(204, 204, 204);   // grey 0.8

}  // namespace velmora::kit
