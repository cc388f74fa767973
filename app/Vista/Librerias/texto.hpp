#pragma once

#include "Module.hpp"

namespace velmora {

class texto : public Module {
 public:
  using Module::Module;
};

}  // namespace velmora
