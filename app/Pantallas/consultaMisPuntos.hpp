#pragma once

#include "Module.hpp"

namespace velmora {

class consultaMisPuntos : public Module {
 public:
  using Module::Module;
  // Placeholders until the points plan is built: callers compile, nothing is shown yet.
  void inicio() {}
  void movimientos() {}
};

}  // namespace velmora
