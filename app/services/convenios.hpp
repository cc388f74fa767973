#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "convenios": the screen contract over an empty screen with its bars until its content comes.
class convenios : public EmptyScreen {
 public:
  explicit convenios(App& app) : EmptyScreen(app, "convenios") {}
};

}  // namespace velmora
