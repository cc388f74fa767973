#pragma once

#include "Screen.hpp"

namespace velmora {

class o_password : public Screen {
 public:
  using Screen::Screen;
};

}  // namespace velmora
