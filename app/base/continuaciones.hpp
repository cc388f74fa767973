#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velmora {

// Where the kit finds the next step a screen asked for by name: the continuation of an accepted
// notice ("inicio.main()") and the call-backs of the pickers that answer into a screen
// ("Catalogo.Seleccion()", "mis_cupos_3.listarCuenta()"). Each screen module registers its own
// entries when it is made; the kit never calls into a screen any other way.
class Continuaciones {
 public:
  // The argument is what the caller hands on (a picker's chosen id); null for a notice.
  using Operacion = std::function<void(const nlohmann::json& argumento)>;

  // A later registration under the same name replaces the earlier one.
  void registrar(std::string nombre, Operacion operacion);
  bool contiene(std::string_view nombre) const;

  // Runs the operation of that name. False when no operation has the name, or when it failed
  // (an exception escaped it): the caller decides what the member sees then.
  bool ejecutar(std::string_view nombre, const nlohmann::json& argumento = nullptr) const;

 private:
  std::map<std::string, Operacion, std::less<>> table_;
};

}  // namespace velmora
