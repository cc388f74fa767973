/*
 * Turns a member's stored document and code into display text and a photo file name, checking the
 * code before it may become a file name.
 */
#include "base/miembro.hpp"

#include <cstddef>

namespace velmora::miembro {

namespace {

// "1020304050" -> "1.020.304.050".
std::string enMiles(const std::string& digits) {
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[i];
    // left counts the digits still to come. For "1020304050" it is 9, 6 and 3 after the first,
    // fourth and seventh digits, where the dots go; the test for 0 prevents a trailing dot.
    const std::size_t left = n - i - 1;
    if (left > 0 && left % 3 == 0) out += '.';
  }
  return out;
}

bool nombreDeArchivo(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (const char c : name) {
    // Path separators, spaces and non-ASCII bytes all fail here, so the name cannot lead into
    // another folder.
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string lineaDocumento(const std::string& tipo, const std::string& numero) {
  if (tipo == "1") return "C.C " + enMiles(numero);
  if (tipo == "2") return "C.E " + enMiles(numero);
  if (tipo == "3") return "T.I " + enMiles(numero);
  if (tipo == "4") return "P.A " + numero;
  if (tipo == "5") return "NIT " + numero;
  return numero;
}

std::optional<std::string> archivoFoto(const std::string& codigo) {
  if (!nombreDeArchivo(codigo)) return std::nullopt;
  return codigo + ".jpg";
}

}  // namespace velmora::miembro
