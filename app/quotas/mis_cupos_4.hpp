#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "mis_cupos_4": the screen contract over an empty screen with its bars until its content comes.
class mis_cupos_4 : public EmptyScreen {
 public:
  explicit mis_cupos_4(App& app) : EmptyScreen(app, "mis_cupos_4") {}
};

}  // namespace velmora
