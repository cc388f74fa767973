#pragma once

#include "Screen.hpp"

namespace velmora {

class terminos_condiciones : public Screen {
 public:
  using Screen::Screen;
  // Placeholder declarations (shell-core helper) so callers compile; the owner replaces them.
  int Return_consulta() const { return 0; }
  // Placeholder (account helper): the terms in read mode, opened from the log-in road.
  void main_vol() {}
};

}  // namespace velmora
