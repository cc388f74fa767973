#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "sedes": the screen contract over an empty screen with its bars until its content comes.
class sedes : public EmptyScreen {
 public:
  explicit sedes(App& app) : EmptyScreen(app, "sedes") {}
  // The screen the branches directory was opened from (its back button returns there).
  const std::string& Respuesta_Pantalla() const { return opener_; }

 protected:
  void opened(const std::string& opener) override;

 private:
  std::string opener_;
};

}  // namespace velmora
