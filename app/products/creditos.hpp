#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "creditos": the screen contract over an empty screen with its bars until its content comes.
class creditos : public EmptyScreen {
 public:
  explicit creditos(App& app) : EmptyScreen(app, "creditos") {}
};

}  // namespace velmora
