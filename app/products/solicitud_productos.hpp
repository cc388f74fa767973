#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "solicitud_productos": the screen contract over an empty screen with its bars until its
// content comes. Its back button returns to where the product-request list was opened from.
class solicitud_productos : public EmptyScreenWithOpener {
 public:
  explicit solicitud_productos(App& app) : EmptyScreenWithOpener(app, "solicitud_productos", "sedes") {}

 protected:
  const std::string& partnerOpener() const override;
};

}  // namespace velmora
