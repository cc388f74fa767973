#include "core/screen_core.hpp"

#include "base/App.hpp"
#include "engine/engine.hpp"
#include "marco/Notificaciones.hpp"

namespace velmora {

ScreenCore::~ScreenCore() {
  if (group_) group_->removeSelf();
}

void ScreenCore::Destroy() {
  life_.renew();
  road_.dropped();
  if (!group_) return;
  release();
  group_->removeSelf();
  group_.reset();
  overlays_.clear();
}

void ScreenCore::Addline() { overlays_.push(*app.Notificaciones, group_, dimShift()); }

void ScreenCore::Destroyline() { overlays_.popLast(); }

bool ScreenCore::onDisplay() const { return grupoEnPantalla(group_); }

void ScreenCore::later(engine::Millis delay, std::function<void()> fn) {
  engine::after(app.engine.runtime(), life_, delay, std::move(fn));
}

}  // namespace velmora
