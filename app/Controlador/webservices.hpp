#pragma once

#include "Module.hpp"

namespace velmora {

class webservices : public Module {
 public:
  using Module::Module;
  // Placeholders until the points plan is built: callers compile, nothing is shown yet.
  void Aceptar() {}
};

}  // namespace velmora
