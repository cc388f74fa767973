#pragma once

#include "Screen.hpp"

namespace velmora {

class password : public Screen {
 public:
  using Screen::Screen;
};

}  // namespace velmora
