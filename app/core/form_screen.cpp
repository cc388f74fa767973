/*
 * Switches a log-in form and the navigation events off and on together, the return being delayed
 * by the form's table row.
 */
#include "core/form_screen.hpp"

#include "base/App.hpp"
#include "base/screen_table.hpp"
#include "engine/log.hpp"
#include "marco/navegacion.hpp"

namespace velmora {

FormScreen::FormScreen(App& app, std::string_view id) : ScreenCore(app), row_(findScreen(id)) {
  if (!row_) engine::log("screen: unknown screen id " + std::string(id));
}

void FormScreen::remove_Event() {
  disable();
  detachTaps();
  app.navegacion->remove_Event();
}

void FormScreen::add_Event() {
  auto on = [this] {
    // The group may have gone during the wait.
    if (!group_) return;
    enable();
    attachTaps();
    app.navegacion->add_Event();
  };
  // Without a row the form comes back at once.
  const engine::Millis delay = row_ ? row_->enableDelay : 0;
  if (delay <= 0) {
    on();
  } else {
    later(delay, on);
  }
}

}  // namespace velmora
