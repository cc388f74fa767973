#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "certificados": the screen contract over an empty screen with its bars until its content comes.
class certificados : public EmptyScreen {
 public:
  explicit certificados(App& app) : EmptyScreen(app, "certificados") {}

 protected:
  // The products certificate and the clearance are logged as they open; the tax statement later.
  int sectionCode() const override;
};

}  // namespace velmora
