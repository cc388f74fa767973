#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "notificacion": the screen contract over an empty screen with its bars until its content comes.
class Notificacion : public EmptyScreen {
 public:
  explicit Notificacion(App& app) : EmptyScreen(app, "notificacion") {}
};

}  // namespace velmora
