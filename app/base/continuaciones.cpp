/*
 * Keeps a table of named operations and runs them on request, turning a missing name or an escaped
 * exception into false.
 */
#include "base/continuaciones.hpp"

#include <exception>

#include "engine/log.hpp"
#include "engine/util.hpp"

namespace velmora {

void Continuaciones::registrar(std::string nombre, Operacion operacion) {
  table_[std::move(nombre)] = std::move(operacion);
}

bool Continuaciones::contiene(std::string_view nombre) const { return table_.find(nombre) != table_.end(); }

bool Continuaciones::ejecutar(std::string_view nombre, const nlohmann::json& argumento) const {
  auto it = table_.find(nombre);
  // An entry registered with an empty function counts as missing, so it is not called.
  if (it == table_.end() || !it->second) return false;
  // A copy: the operation may register or replace entries while it runs.
  const Operacion op = it->second;
  // Nothing thrown by an operation gets past this point, so callers such as tap handlers need only
  // look at the result.
  try {
    op(argumento);
  } catch (const std::exception& e) {
    engine::log("continuaciones: " + engine::utf8Sanitize(nombre) + " failed: " + e.what());
    return false;
  } catch (...) {
    engine::log("continuaciones: " + engine::utf8Sanitize(nombre) + " failed");
    return false;
  }
  return true;
}

}  // namespace velmora
