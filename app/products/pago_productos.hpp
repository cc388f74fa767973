#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "pago_productos": the screen contract over an empty screen with its bars until its content comes.
class pago_productos : public EmptyScreen {
 public:
  explicit pago_productos(App& app) : EmptyScreen(app, "pago_productos") {}
  // The screen that was current when the payment options last opened.
  const std::string& returnPantalla() const { return opener_; }

 protected:
  void opened(const std::string& opener) override {
    if (opener != "pago_productos") opener_ = opener;
  }

 private:
  std::string opener_;
};

}  // namespace velmora
