#pragma once

#include "Module.hpp"

namespace velmora {

class inscripcion : public Module {
 public:
  using Module::Module;
  // Placeholders until the points plan is built: callers compile, nothing is shown yet.
  void aceptar() {}
  void cancelar() {}
};

}  // namespace velmora
