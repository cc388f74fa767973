#pragma once

// What the scenario driver and its layout check both ask of the scene on display. Internal to the
// scenario runner (engine/scenario*.cpp).

#include <string>

#include "engine/display.hpp"

namespace engine {

class Assets;

namespace scenario::scene {

bool isAncestor(const DisplayObject* maybeAncestor, const DisplayObject* obj);
// One holds the other.
bool related(const DisplayObject* a, const DisplayObject* b);
// Whether `hit` is the clear hit area a control lays over its own `label`.
bool ownHitArea(const DisplayObject* hit, const DisplayObject* label);
bool isNative(const DisplayObject* o);
// Position in drawing order (pre-order); native controls come after every display object.
long drawOrder(const Group& root, const DisplayObject* target);
// A short description of an object for a report: its kind, text or picture, and box.
std::string describe(const DisplayObject& o);
// The alpha of an image's file (or sheet frame) at a content point: 255 for a file without an
// alpha channel, -1 when the point is off the image or the file is not loaded.
int imageAlphaAt(const Image& img, float x, float y, Assets& assets);
// Whether `o` paints the content point opaquely (its own pixels; not its children's).
bool paintsOpaquely(const DisplayObject& o, float x, float y, Assets& assets);
// The topmost object drawn above `target` that hides the content point from view, if any.
const DisplayObject* coverOf(const Group& root, const DisplayObject& target, float x, float y,
                             Assets& assets);
// A number for a report, to a tenth.
std::string fmt(float v);

}  // namespace scenario::scene
}  // namespace engine
