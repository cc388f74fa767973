#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Screen.hpp"
#include "core/overlay_stack.hpp"
#include "core/request_road.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/runtime.hpp"

namespace velmora {

// The text of the failure message box: what the member sees when a request failed for good.
inline constexpr const char* kFalloSolicitud =
    "No fue posible completar la solicitud. Intenta de nuevo más tarde.";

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

  // The screen under a dialog: the dim layer first, then the screen inert. Every dialog laid over a
  // screen (a failure, a notice) covers it in this one order; the dialog's button gives it back.
  void cubrir();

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

  // A POST of a form body through the screen's road, whose reply reaches `done` only while this
  // opening of the screen stands. Nothing of the body reaches the console.
  using Formulario = std::vector<std::pair<std::string, std::string>>;
  void enviar(const std::string& url, const Formulario& form, RequestRoad::Done done);
  void enviar(const std::string& url, const std::string& body, RequestRoad::Done done);
  // The same request once more after the road's wait (500 ms, then 1000 ms); false, and nothing
  // sent, once it went three times in this visit or when it creates something.
  bool repetir(const std::string& url, const Formulario& form, RequestRoad::Done done);
  // The busy indicator: every screen turns it on and off here, never on the interface directly.
  void ocupado(bool on) { road_.busy(on); }
  // A request failed for good: the busy indicator off, the screen covered (cubrir) and the failure
  // message box, whose button gives the screen back as it was, live.
  void fallo();

  engine::GroupPtr group_;
  OverlayStack overlays_;
  engine::Lifetime life_;
  // Every request of the screen, with the visit's budget of repeats and rebuilds.
  RequestRoad road_{app, life_};
};

}  // namespace velmora
