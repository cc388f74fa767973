#include "core/form_screen.hpp"

#include "App.hpp"
#include "shell/navegacion.hpp"

namespace velmora {

void FormScreen::remove_Event() {
  disable();
  detachTaps();
  app.navegacion->remove_Event();
}

void FormScreen::add_Event() {
  auto on = [this] {
    if (!group_) return;
    enable();
    attachTaps();
    app.navegacion->add_Event();
  };
  if (enableDelay() <= 0) {
    on();
  } else {
    later(enableDelay(), on);
  }
}

}  // namespace velmora
