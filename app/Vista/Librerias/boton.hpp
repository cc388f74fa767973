#pragma once

#include <string>

#include "engine/display.hpp"
#include "Module.hpp"

namespace velmora {

class boton : public Module {
 public:
  using Module::Module;
  // Placeholder declarations (dialogs helper) so callers compile; the owner replaces them.
  engine::ObjectPtr boton_invisible(engine::TouchHandler handler, float x, float y, float width, float height,
                                    const engine::GroupPtr& group, const std::string& id = {},
                                    const std::string& id2 = {}) {
    return nullptr;
  }
};

}  // namespace velmora
