#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Milliseconds on the runtime clock. Fractions matter: a 60 fps frame is 16.666... ms.
using Millis = double;

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  static constexpr Color rgb(int r, int g, int b, int a = 255) {
    return Color{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                 static_cast<std::uint8_t>(a)};
  }
  bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr Color white = Color::rgb(255, 255, 255);
inline constexpr Color black = Color::rgb(0, 0, 0);
inline constexpr Color transparent = Color::rgb(0, 0, 0, 0);
}  // namespace colors

struct Point {
  float x = 0, y = 0;
};

// Where a file named by the app lies: the resource folder, the documents or the temporary folder.
enum class BaseDir { Resource, Documents, Temporary };

// Where an object stands in its parent and how opaque it is drawn, and whether it is still in the
// scene: what the transforms map through and what transitions move. Display objects are built on
// it, so that the loop and the transforms need nothing else of them.
struct Placement {
  float x = 0, y = 0;
  float anchorX = 0.5f, anchorY = 0.5f;
  float rotation = 0;  // degrees, clockwise
  float xScale = 1, yScale = 1;
  float alpha = 1;
  // Set once, when the object leaves the scene for good (see DisplayObject::removeSelf).
  bool removed() const { return removed_; }

 protected:
  bool removed_ = false;
};

struct Bounds {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  bool contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
  bool empty() const { return xMax <= xMin || yMax <= yMin; }
};

// Listeners are attached under a key (usually the handler's name). Attaching the same key twice
// keeps one listener; detaching a key that is not attached does nothing.
using ListenerKey = std::string;

}  // namespace engine
