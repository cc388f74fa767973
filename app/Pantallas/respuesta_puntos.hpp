#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/network.hpp"

// Readers of the points service's replies. WSMisPuntos.php answers plain text whose first
// character is a status digit; the status and movements queries follow it with the points summary
// ("Label: value" pairs separated by commas) and the movements query then with its movements as
// XML whose angle brackets are escaped. The movements reach the app as JSON through the converter.
namespace velmora::points {

// The one reply of a redemption that means the points were spent; anything else is a failure.
inline constexpr std::string_view kRedencionExitosa = "5-Puntos utilizados correctamente";
// What the points screens say when a query failed.
inline constexpr const char* kFalloConsulta = "No se pudo realizar la consulta, por favor intenta mas tarde.";
// The converter's answer for an XML without movements.
inline constexpr std::string_view kSinMovimientos = "{}\n";

// The summary's labels in the order the parser looks for them; a value takes the position of its
// label (1 the balance ... 7 the points expired).
inline constexpr std::array<std::string_view, 7> kEtiquetas = {
    "Saldo Total Puntos:",
    "Desembolso de Crédito Educativo y Consumo:",
    "Habito de Pago Mensual en Créditos:",
    "Próximos Puntos a Vencer:",
    "Fecha Vencimiento:",
    "Total Puntos Utilizados:",
    "Total Puntos Vencidos:",
};
inline constexpr int kSaldo = 1, kProximosAVencer = 4, kFechaVencimiento = 5, kUtilizados = 6, kVencidos = 7;

// ---- status digit ----
// The first character of the reply when it is a digit. A request that failed (no reply, an HTTP
// error status), an empty reply or one that starts with anything else has none.
std::optional<char> digitoEstado(std::string_view reply);
std::optional<char> digitoEstado(const engine::NetworkEvent& ev);

// The status query: "3" enrolled and active, "2" not enrolled, anything else (no digit included)
// a query that failed.
enum class Inscripcion { Activa, NoInscrito, Fallo };
Inscripcion estadoInscripcion(const engine::NetworkEvent& ev);
// Enrolment registered: "1" or "2".
bool inscripcionRegistrada(const engine::NetworkEvent& ev);
// Cancellation registered: "5".
bool cancelacionRegistrada(const engine::NetworkEvent& ev);
// Redemption done: the whole reply is exactly the success text.
bool redencionExitosa(const engine::NetworkEvent& ev);

// ---- points summary ----
// Looks for the first `etiquetas` labels (5, 6 or 7; others are clamped to 0..7) in turn and
// lists, in the order found, the value after every occurrence: from the second character after the
// label's colon up to the next comma or the end. After each label i, position i holds "N/A" when
// nothing filled it and the number 0 when it holds the empty text. Each label found once puts its
// value at its own position; a label repeated shifts every later value. Never fails. Text that is
// not UTF-8 is made drawable (bad bytes become U+FFFD).
nlohmann::json resumenPuntos(std::string_view texto, int etiquetas);
// Position `posicion` (1-based) of a parsed summary as shown: the text, "0" for the number 0,
// "N/A" when the list has no such position.
std::string valorResumen(const nlohmann::json& datos, int posicion);

// A points figure as a number: a decimal number with optional sign and fraction, blanks around it
// allowed. Anything else ("N/A", the empty text, "1,200") is none.
std::optional<double> comoNumero(std::string_view texto);
// The stored balance as the redemption compares it: a balance never stored, or one that is not a
// number, counts as 0 points.
double saldoGuardado(const std::optional<std::string>& guardado);

// ---- movements ----
struct RespuestaMovimientos {
  std::string_view resumen;  // before the first "&lt;" (the whole reply when there is none)
  std::string_view xml;      // from the first "&lt;" to the end; empty when there is none
};
RespuestaMovimientos dividirMovimientos(std::string_view reply);
// Restores the angle brackets of the escaped movements XML for the converter. Every other
// character, other entities included, stays as it is; the XML's closing "&gt;" (its last four
// characters) becomes ">".
std::string desescaparMovimientos(std::string_view xml);

struct Movimiento {
  std::string nombre;  // Nombre_Variable
  std::string saldo;   // Saldo
  std::string fecha;   // Fecha, MM/DD/YYYY
};
struct Movimientos {
  bool legible = false;  // the converter reply decoded as a JSON object
  std::vector<Movimiento> filas;
};
// The converted movements: single values for one movement, lists for several. The movements are
// counted by Codigo_Variable; a value missing from a shorter list reads as the empty text. A reply
// that does not decode is logged (position and length, never the text) and lists nothing.
Movimientos leerMovimientos(std::string_view converterReply);

// ---- console ----
// One line for a request that failed (a network error or an HTTP error status): `que`, the status
// and the reply's length, never the reply itself.
void registrarFallo(std::string_view que, const engine::NetworkEvent& ev);

// ---- JSON ----
// The whole text as one JSON value; on failure a discarded value, and one console line naming
// `que`, the byte where decoding failed and the reply's length (never the reply itself).
nlohmann::json decodificar(std::string_view texto, std::string_view que);

}  // namespace velmora::points
