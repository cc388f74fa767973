#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "encuestas": the screen contract over an empty screen with its bars until its content comes.
class encuestas : public EmptyScreen {
 public:
  explicit encuestas(App& app) : EmptyScreen(app, "encuestas") {}
};

}  // namespace velmora
