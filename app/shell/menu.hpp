#pragma once

#include "Screen.hpp"

namespace velmora {

class menu : public Screen {
 public:
  using Screen::Screen;
  // Placeholder declarations (bars helper) so the top bar's menu buttons compile; the owner
  // replaces them.
  void Sacar_menu() {}
  void Entrar_menu() {}
};

}  // namespace velmora
