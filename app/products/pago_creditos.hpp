#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "pago_creditos": the screen contract over an empty screen with its bars until its content comes.
class pago_creditos : public EmptyScreen {
 public:
  explicit pago_creditos(App& app) : EmptyScreen(app, "pago_creditos") {}
  // Barcode text of the receipt generated last; empty before any.
  std::string returnCodigo() const { return {}; }
};

}  // namespace velmora
