#pragma once

#include <functional>
#include <utility>

#include "base/Screen.hpp"
#include "core/overlay_stack.hpp"
#include "core/request_road.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/runtime.hpp"

namespace velmora {

// What every screen holds whatever road it is on: its group, the dim layers of the dialogs above
// it, and the lifetime its late callbacks are guarded by. Destroy takes the group off and renews
// the lifetime, so that a reply, a delayed enable or a fade meant for this opening does nothing
// once the screen went or was rebuilt.
class ScreenCore : public Screen {
 public:
  using Screen::Screen;
  ~ScreenCore() override;

  void Destroy() override;
  void Addline() override;
  void Destroyline() override;
  bool onDisplay() const override;

  const engine::GroupPtr& group() const { return group_; }

 protected:
  // Lets go of what the screen keeps of its group (fields, buttons), just before the group goes.
  virtual void release() {}
  // How far below the dialogs' own place the dim layer lies (the screens under a top bar keep the
  // bar bright).
  virtual float dimShift() const { return 0; }

  const engine::Lifetime& life() const { return life_; }
  // `fn` guarded by the screen's lifetime: once the screen is destroyed or rebuilt it does nothing.
  template <class F>
  auto guard(F fn) const {
    return life_.guard(std::move(fn));
  }
  // `fn` `delay` ms from now, unless the screen went or was rebuilt by then.
  void later(engine::Millis delay, std::function<void()> fn);

  engine::GroupPtr group_;
  OverlayStack overlays_;
  engine::Lifetime life_;
  // Every request of the screen, with the visit's budget of repeats and rebuilds.
  RequestRoad road_{app, life_};
};

}  // namespace velmora
