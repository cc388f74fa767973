#pragma once

#include "core/screen_core.hpp"
#include "engine/runtime.hpp"

namespace velmora {

// The screens of the log-in road (log-in, password, forgotten password, password change, terms):
// the screen core, and the pair remove_Event/add_Event that the dialogs and the push handler use on
// them in place of Remove/Add. remove_Event makes the form inert at once; add_Event gives it back
// after the form's own wait, unless the screen went or was rebuilt meanwhile.
class FormScreen : public ScreenCore {
 public:
  using ScreenCore::ScreenCore;

  void remove_Event() override;
  void add_Event() override;
  bool onDisplay() const override { return group_ && !group_->removed(); }

 protected:
  // The taps of the form's own controls (the bottom bar's are the bar's).
  virtual void attachTaps() {}
  virtual void detachTaps() {}
  // What else goes inert with the form and comes back with it (a picker, the send image).
  virtual void disable() {}
  virtual void enable() {}
  // The wait between add_Event and the form answering again; none at 0.
  virtual engine::Millis enableDelay() const { return 150; }
};

}  // namespace velmora
