#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "aportes": the screen contract over an empty screen with its bars until its content comes.
class aportes : public EmptyScreen {
 public:
  explicit aportes(App& app) : EmptyScreen(app, "aportes") {}
};

}  // namespace velmora
