#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "mis_cupos": the screen contract over an empty screen with its bars until its content comes.
class mis_cupos : public EmptyScreen {
 public:
  explicit mis_cupos(App& app) : EmptyScreen(app, "mis_cupos") {}
};

}  // namespace velmora
