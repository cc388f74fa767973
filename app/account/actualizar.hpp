#pragma once

#include "Screen.hpp"

namespace velmora {

class actualizar : public Screen {
 public:
  using Screen::Screen;
};

}  // namespace velmora
