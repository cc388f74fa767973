#pragma once

#include <memory>
#include <vector>

#include "engine/display.hpp"

namespace velmora {

class Notificaciones;

// The dim layers a screen lays over itself while a dialog stands above it, newest on top. Each
// Addline lays one more and each Destroyline takes the newest one still up away, so nested
// dialogs give the screen back one layer at a time. The screen's group owns the layers: one that
// went with its group is passed over, never revived.
class OverlayStack {
 public:
  // Lays a new layer on top of `group` (nothing when there is no group), `shift` units lower than
  // the dialogs draw it: the screens under a top bar leave the bar undimmed.
  void push(Notificaciones& dialogs, const engine::GroupPtr& group, float shift = 0);
  // Takes the newest layer still on display off; the ones gone already are dropped on the way.
  void popLast();
  // Takes every layer off.
  void popAll();
  // Forgets the layers (the screen's group took them with it).
  void clear() { layers_.clear(); }
  bool empty() const { return layers_.empty(); }

 private:
  std::vector<std::weak_ptr<engine::DisplayObject>> layers_;
};

// Whether a screen's group is up: built, not removed and on the stage.
inline bool grupoEnPantalla(const engine::GroupPtr& group) {
  return group && !group->removed() && group->onStage();
}

}  // namespace velmora
