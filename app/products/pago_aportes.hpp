#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "pago_aportes": the screen contract over an empty screen with its bars until its content comes.
class pago_aportes : public EmptyScreen {
 public:
  explicit pago_aportes(App& app) : EmptyScreen(app, "pago_aportes") {}
  // Barcode text of the receipt generated last; empty before any.
  std::string returnCodigo() const { return {}; }
};

}  // namespace velmora
