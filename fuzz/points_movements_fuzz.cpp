// The movements road over arbitrary bytes: the split of the service's reply, the unescape of its
// XML and the reading of the converter's JSON must neither crash, nor throw, nor read outside the
// text.
#include <cstdint>
#include <string>
#include <string_view>

#include "Controlador/respuesta_puntos.hpp"
#include "engine/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace puntos = velmora::puntos;
  // Decode failures are logged; the replay needs no console noise.
  static const bool quiet = (engine::setLogSink([](std::string_view) {}), true);
  (void)quiet;
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const auto parts = puntos::dividirMovimientos(reply);
  (void)puntos::resumenPuntos(parts.resumen, 7);
  if (!parts.xml.empty()) (void)puntos::desescaparMovimientos(parts.xml);
  // The same bytes as a converter reply.
  for (const auto& row : puntos::leerMovimientos(reply).filas) {
    (void)row.nombre.size();
  }
  return 0;
}
