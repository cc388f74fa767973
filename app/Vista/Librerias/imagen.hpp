/*
 * Adds nothing to Module beyond taking over its constructors.
 */
#pragma once

#include "base/Module.hpp"

namespace velmora {

class imagen : public Module {
 public:
  using Module::Module;
};

}  // namespace velmora
