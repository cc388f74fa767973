#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "v_aportes": the screen contract over an empty screen with its bars until its content comes.
class v_aportes : public EmptyScreen {
 public:
  explicit v_aportes(App& app) : EmptyScreen(app, "v_aportes") {}
};

}  // namespace velmora
