#pragma once

#include "engine/display.hpp"
#include "Module.hpp"

namespace velmora {

class icono : public Module {
 public:
  using Module::Module;
  // Placeholder declarations (dialogs helper) so callers compile; the owner replaces them.
  engine::ObjectPtr LineaCompleta(const engine::GroupPtr& group) { return nullptr; }
};

}  // namespace velmora
