#pragma once

#include <string>

#include "shell/empty_screen.hpp"

namespace velmora {

// Screen "mis_cupos_1": the screen contract over an empty screen with its bars until its content comes.
class mis_cupos_1 : public EmptyScreen {
 public:
  explicit mis_cupos_1(App& app) : EmptyScreen(app, "mis_cupos_1") {}

  // The chosen line: the line kind while this step's quota search is being sent, the tapped
  // line's name afterwards; empty until anything was chosen. The quota search sends it as `linea`.
  const std::string& returnProducto() const { return producto_; }

 private:
  std::string producto_;
};

}  // namespace velmora
