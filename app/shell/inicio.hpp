#pragma once

#include "Screen.hpp"

namespace velmora {

class inicio : public Screen {
 public:
  using Screen::Screen;
};

}  // namespace velmora
