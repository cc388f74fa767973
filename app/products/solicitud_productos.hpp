#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "solicitud_productos": the screen contract over an empty screen with its bars until its content
// comes.
class solicitud_productos : public EmptyScreen {
 public:
  explicit solicitud_productos(App& app) : EmptyScreen(app, "solicitud_productos") {}
  // The screen the product-request list was opened from (its back button returns there).
  const std::string& Respuesta_Pantalla() const { return opener_; }

 protected:
  void opened(const std::string& opener) override;

 private:
  std::string opener_;
};

}  // namespace velmora
