#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "v_creditos": the screen contract over an empty screen with its bars until its content comes.
class v_creditos : public EmptyScreen {
 public:
  explicit v_creditos(App& app) : EmptyScreen(app, "v_creditos") {}
  // Barcode text of the receipt generated last; empty before any.
  std::string returnCodigo() const { return {}; }
};

}  // namespace velmora
