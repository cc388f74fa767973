#pragma once

#include <cmath>

#include "engine/types.hpp"

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;

// A point in an object's own coordinates, in its parent's (position, rotation and scale applied).
Point toParent(const Placement& o, Point p);
// A point in the parent's coordinates, in the object's own. A collapsed object (a zero scale) maps
// no point back: both coordinates come out NaN.
Point fromParent(const Placement& o, Point p);

// The same mapping as a 2D affine matrix, for walks that compose a whole chain of parents (the
// renderer): outer = M * inner.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  // this * o: `o` applies first.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float scaleX() const { return std::hypot(a, b); }
  float scaleY() const { return std::hypot(c, d); }
  float angleDeg() const { return std::atan2(b, a) * 180.0f / kPi; }
  float det() const { return a * d - b * c; }
  // Neither turned nor mirrored: a rectangle stays an axis-aligned rectangle.
  bool axisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f && a > 0 && d > 0; }
};

// The matrix of a position, a rotation (degrees) and a scale: what toParent applies.
Affine affineFrom(float x, float y, float rotation, float xScale, float yScale);
// The object's own matrix.
Affine localAffine(const Placement& o);

}  // namespace engine
