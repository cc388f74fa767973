#pragma once

#include "Module.hpp"

namespace velmora {

class componente : public Module {
 public:
  using Module::Module;
};

}  // namespace velmora
