// The movements road and the catalogue's queries over arbitrary bytes: the split of the service's
// reply, the unescape of its XML, the reading of the converter's JSON and of the query rows must
// neither crash, nor throw, nor read outside the text.
#include <cstdint>
#include <string>
#include <string_view>

#include "Pantallas/catalogo_datos.hpp"
#include "Pantallas/respuesta_puntos.hpp"
#include "engine/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace points = velmora::points;
  // Decode failures are logged; the replay needs no console noise.
  static const bool quiet = (engine::setLogSink([](std::string_view) {}), true);
  (void)quiet;
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const auto parts = points::dividirMovimientos(reply);
  (void)points::resumenPuntos(parts.resumen, 7);
  if (!parts.xml.empty()) (void)points::desescaparMovimientos(parts.xml);
  // The same bytes as a converter reply, and as a reply of the catalogue's queries.
  for (const auto& row : points::leerMovimientos(reply).filas) {
    (void)row.nombre.size();
  }
  if (const auto rows = velmora::points::filas(reply, "fuzz")) {
    for (const auto& row : *rows) (void)velmora::points::archivoImagen("productoSeleccion", row);
    (void)velmora::points::opciones(*rows, "Selecciona la sede", "DESCRIPCION").dump();
  }
  return 0;
}
