/*
 * Stores the values shared between picker controls and later screens as optional JSON, one slot
 * per enumerator, and maps enumerators to their spelled names and back. `vacio`, `texto` and
 * `verdadero` read through `leer`, so a slot never written and one cleared look the same to them.
 * They interpret the stored type at read time and leave the slot unchanged.
 */
#include "base/valores.hpp"

#include <cmath>

namespace velmora {

namespace {
// Indexed by the enumerator's number, so the order must match `Valor`; a swapped pair would give
// each value the other's name.
constexpr std::array<std::string_view, kNumValores> kNombres = {
    "selecion",  "seleccionCombo", "seleecionSede", "IdUniversidad", "cUniversidad",
    "IdPeriodo", "iValor",         "cMatricula",    "iCodigo",       "cPrograma",
    "iSemestre", "idOpcion",       "idCuenta",      "nombreconsumo"};

std::size_t slot(Valor v) { return static_cast<std::size_t>(v); }
}  // namespace

std::string_view nombreDe(Valor v) {
  return slot(v) < kNombres.size() ? kNombres[slot(v)] : std::string_view{};
}

std::optional<Valor> valorPorNombre(std::string_view name) {
  for (std::size_t i = 0; i < kNombres.size(); ++i)
    if (kNombres[i] == name) return static_cast<Valor>(i);
  return std::nullopt;
}

void ValoresNombrados::poner(Valor v, nlohmann::json value) { values_.at(slot(v)) = std::move(value); }

void ValoresNombrados::limpiar(Valor v) { values_.at(slot(v)).reset(); }

bool ValoresNombrados::existe(Valor v) const { return values_.at(slot(v)).has_value(); }

const nlohmann::json* ValoresNombrados::leer(Valor v) const {
  const auto& value = values_.at(slot(v));
  return value ? &*value : nullptr;
}

bool ValoresNombrados::vacio(Valor v) const {
  const nlohmann::json* value = leer(v);
  // JSON null counts as empty too, while 0 and false do not.
  return !value || value->is_null() || (value->is_string() && value->get_ref<const std::string&>().empty());
}

std::string ValoresNombrados::texto(Valor v) const {
  const nlohmann::json* value = leer(v);
  if (!value || value->is_null()) return {};
  if (value->is_string()) return value->get<std::string>();
  if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
  if (value->is_number_float()) {
    const double d = value->get<double>();
    // 50000.0 gives "50000" rather than "50000.0". The 1e15 bound keeps the cast within long long;
    // 2.5 goes on to the JSON dump.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
      return std::to_string(static_cast<long long>(d));
  }
  return value->dump();
}

bool ValoresNombrados::verdadero(Valor v) const {
  const nlohmann::json* value = leer(v);
  return value && value->is_boolean() && value->get<bool>();
}

}  // namespace velmora
