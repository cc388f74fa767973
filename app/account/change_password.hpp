#pragma once

#include <string>

#include "Screen.hpp"

namespace velmora {

class change_password : public Screen {
 public:
  using Screen::Screen;
  // Placeholder declarations (dialogs helper) so callers compile; the owner replaces them.
  std::string Respuesta_Pantalla() const { return {}; }
};

}  // namespace velmora
