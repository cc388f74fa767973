#pragma once

#include "Module.hpp"

namespace velmora {

class MisPuntosEstadoDeCuenta : public Module {
 public:
  using Module::Module;
};

}  // namespace velmora
