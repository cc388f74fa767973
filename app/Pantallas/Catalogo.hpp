#pragma once

#include <string>

#include "Module.hpp"

namespace velmora {

class Catalogo : public Module {
 public:
  using Module::Module;
  // Placeholders until the points plan is built: callers compile, nothing is shown yet.
  void listadoCatalogos() {}
  void Seleccion(const std::string& cityId) {}
};

}  // namespace velmora
