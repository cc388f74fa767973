/*
 * Lays dim layers over a screen's group and takes them off newest first, holding them weakly.
 */
#include "core/overlay_stack.hpp"

#include "marco/Notificaciones.hpp"

namespace velmora {

void OverlayStack::push(Notificaciones& dialogs, const engine::GroupPtr& group, float shift) {
  if (!group) return;
  auto layer = dialogs.Fondo_oscuro();
  if (!layer) return;
  group->insert(layer);
  layer->y += shift;
  layers_.push_back(layer);
}

void OverlayStack::popLast() {
  while (!layers_.empty()) {
    auto last = layers_.back().lock();
    layers_.pop_back();
    if (last && !last->removed()) {
      last->removeSelf();
      return;
    }
  }
}

// Each `popLast` drops at least one entry, so this ends even if the layers are gone.
void OverlayStack::popAll() {
  while (!layers_.empty()) popLast();
}

}  // namespace velmora
