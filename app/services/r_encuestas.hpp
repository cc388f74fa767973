#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "r_encuestas": the screen contract over an empty screen with its bars until its content comes.
class r_encuestas : public EmptyScreen {
 public:
  explicit r_encuestas(App& app) : EmptyScreen(app, "r_encuestas") {}
};

}  // namespace velmora
