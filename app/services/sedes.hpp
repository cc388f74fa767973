#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "sedes": the screen contract over an empty screen with its bars until its content comes.
// Its back button returns to where the branches directory was opened from.
class sedes : public EmptyScreenWithOpener {
 public:
  explicit sedes(App& app) : EmptyScreenWithOpener(app, "sedes", "solicitud_productos") {}

 protected:
  const std::string& partnerOpener() const override;
};

}  // namespace velmora
