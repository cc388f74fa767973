#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The program-wide values the kit controls write on the member's action and the newer screens
// read back when the member continues. The names are fixed: a typo is a compile error, not a
// value that silently never arrives.
enum class Valor : std::size_t {
  selecion,        // accept-or-refuse pair: true while "No acepto" is chosen
  seleccionCombo,  // city picker of the catalogue
  seleecionSede,   // branch picker of the catalogue
  IdUniversidad,   // university picker (its id) ...
  cUniversidad,    // ... and its name
  IdPeriodo,       // academic period
  iValor,          // amount field, as typed
  cMatricula,      // enrolment-receipt number
  iCodigo,         // student code
  cPrograma,       // programme
  iSemestre,       // semester
  idOpcion,        // destination or merchant picker: the option's id
  idCuenta,        // destination picker: the chosen destination's account kind
  nombreconsumo,   // destination or merchant picker: the option's name
};
inline constexpr std::size_t kNumValores = 14;

// The name as the screens spell it ("seleecionSede" keeps its double e).
std::string_view nombreDe(Valor v);
std::optional<Valor> valorPorNombre(std::string_view name);

// One typed registry of those values. A value is a text, a number or a flag, exactly as the
// control wrote it; nothing clears one but a caller that wants empty values before it builds.
class ValoresNombrados {
 public:
  void poner(Valor v, nlohmann::json value);
  void limpiar(Valor v);
  bool existe(Valor v) const;
  // Null when the value was never written (or was cleared).
  const nlohmann::json* leer(Valor v) const;
  // Empty: absent, or the empty text.
  bool vacio(Valor v) const;
  // The value as text: a text as it is, a whole number as its digits, a flag as "true"/"false";
  // "" when absent.
  std::string texto(Valor v) const;
  // True only for the flag true.
  bool verdadero(Valor v) const;

 private:
  std::array<std::optional<nlohmann::json>, kNumValores> values_;
};

}  // namespace velmora
