#pragma once

// Comparing what two renderers drew, for the tests that draw a scene two ways.

#include <string>

#include "engine/render.hpp"

namespace enginetest {

// "" when both targets hold the same pixels, else where they first differ.
inline std::string firstDifference(const engine::Renderer& a, const engine::Renderer& b) {
  for (int y = 0; y < a.pixelHeight(); ++y) {
    for (int x = 0; x < a.pixelWidth(); ++x) {
      const engine::Color p = a.pixel(x, y), q = b.pixel(x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(p.r) + "," +
               std::to_string(p.g) + "," + std::to_string(p.b) + " instead of " + std::to_string(q.r) + "," +
               std::to_string(q.g) + "," + std::to_string(q.b);
      }
    }
  }
  return "";
}

}  // namespace enginetest
