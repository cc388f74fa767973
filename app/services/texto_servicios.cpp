#include "services/texto_servicios.hpp"

#include <array>

namespace velmora::services {

std::string_view cortarBytes(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // For "año" (four bytes) and a limit of 2, text[2] is the second byte of the ñ, so end drops to
  // 1 and "a" remains; a limit of 3 lands on the "o" and keeps "añ".
  std::size_t end = bytes;
  // Step back over continuation bytes to the start of the character the cut falls in; that
  // character is whole only when the cut lies right after its last byte.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string abreviar(std::string_view text, std::size_t entero, std::size_t corte) {
  if (text.size() <= entero) return std::string(text);
  std::string out(cortarBytes(text, corte));
  out += "...";
  return out;
}

std::string minusculasAZ(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string formaTitulo(std::string_view name) {
  std::string out = minusculasAZ(name);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string lineaActualizacion(int day, int month, int year) {
  static const std::array<const char*, 12> kMeses = {"enero",      "febrero", "marzo",     "abril",
                                                     "mayo",       "junio",   "julio",     "agosto",
                                                     "septiembre", "octubre", "noviembre", "diciembre"};
  // Months count from 1; outside 1 to 12 the name stays empty instead of indexing past the array.
  const char* mes = month >= 1 && month <= 12 ? kMeses[static_cast<std::size_t>(month - 1)] : "";
  return "Actualización en " + std::to_string(day) + " de " + mes + " " + std::to_string(year);
}

}  // namespace velmora::services
