#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "mis_cupos_2": the screen contract over an empty screen with its bars until its content comes.
class mis_cupos_2 : public EmptyScreen {
 public:
  explicit mis_cupos_2(App& app) : EmptyScreen(app, "mis_cupos_2") {}
};

}  // namespace velmora
