/*
 * Converts points between an object's coordinates and its parent's, directly or as a matrix, with
 * scale applied first, then rotation, then position.
 */
#include "engine/transform.hpp"

#include <limits>

namespace engine {

Point toParent(const Placement& o, Point p) {
  const float sx = p.x * o.xScale, sy = p.y * o.yScale;
  if (o.rotation == 0) return {o.x + sx, o.y + sy};
  const float r = o.rotation * kPi / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {o.x + sx * c - sy * s, o.y + sx * s + sy * c};
}

Point fromParent(const Placement& o, Point p) {
  float dx = p.x - o.x, dy = p.y - o.y;
  if (o.rotation != 0) {
    const float r = o.rotation * kPi / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    // Turns by the opposite angle, before the scale is divided out: at x 10, rotation 90, xScale
    // 2, parent point (10, 2) becomes (2, 0), then (1, 0).
    const float ux = dx * c + dy * s, uy = -dx * s + dy * c;
    dx = ux;
    dy = uy;
  }
  // A zero scale collapses the object: no point maps back onto it.
  if (o.xScale == 0 || o.yScale == 0) {
    // NaN carries on into the children's coordinates, so hitsLocal rejects them too.
    return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
  }
  return {dx / o.xScale, dy / o.yScale};
}

Affine affineFrom(float x, float y, float rotation, float xScale, float yScale) {
  const float rad = rotation * kPi / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  // Column by column: rotation 90 with scales 2 and 3 gives about 0, 2, -3, 0.
  return {cs * xScale, sn * xScale, -sn * yScale, cs * yScale, x, y};
}

Affine localAffine(const Placement& o) { return affineFrom(o.x, o.y, o.rotation, o.xScale, o.yScale); }

}  // namespace engine
