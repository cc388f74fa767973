#pragma once

#include <string_view>

#include "core/screen_core.hpp"
#include "engine/runtime.hpp"

namespace velmora {

struct ScreenDescriptor;

// The forms of the log-in road (log-in, password, forgotten password, password change): the screen
// core, and the pair remove_Event/add_Event that the dialogs and the push handler use on them in
// place of Remove/Add. remove_Event makes the form inert at once; add_Event gives it back after the
// wait its row of the screen table names, unless the screen went or was rebuilt meanwhile.
class FormScreen : public ScreenCore {
 public:
  // `id`: the screen's row in the screen table, which holds its enabling wait.
  FormScreen(App& app, std::string_view id);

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

 private:
  const ScreenDescriptor* row_;
};

}  // namespace velmora
