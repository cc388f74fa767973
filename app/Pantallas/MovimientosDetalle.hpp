#pragma once

#include "Module.hpp"

namespace velmora {

class MovimientosDetalle : public Module {
 public:
  using Module::Module;
};

}  // namespace velmora
