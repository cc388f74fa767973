#pragma once

#include "Module.hpp"

namespace velmora {

class propiedades : public Module {
 public:
  using Module::Module;
};

}  // namespace velmora
