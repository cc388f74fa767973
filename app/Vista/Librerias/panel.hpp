#pragma once

#include "engine/display.hpp"
#include "Module.hpp"

namespace velmora {

class panel : public Module {
 public:
  using Module::Module;
  // Placeholder declarations (dialogs helper) so callers compile; the owner replaces them.
  engine::ObjectPtr fondo_azul(const engine::GroupPtr& group) { return nullptr; }
  engine::ObjectPtr fondo_transparente(const engine::GroupPtr& group) { return nullptr; }
};

}  // namespace velmora
