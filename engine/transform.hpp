#pragma once

#include "engine/types.hpp"

namespace engine {

class DisplayObject;

// A point in an object's own coordinates, in its parent's (position, rotation and scale applied).
Point toParent(const DisplayObject& o, Point p);
// A point in the parent's coordinates, in the object's own. A collapsed object (a zero scale) maps
// no point back: both coordinates come out NaN.
Point fromParent(const DisplayObject& o, Point p);

}  // namespace engine
