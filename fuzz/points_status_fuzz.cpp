// The points service's status text over arbitrary bytes: the digit readers and the summary parser
// with every label count must neither crash nor throw, whatever the service sends.
#include <cstdint>
#include <string>
#include <string_view>

#include "Pantallas/respuesta_puntos.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace points = velmora::points;
  engine::NetworkEvent ev;
  ev.status = 200;
  ev.response.assign(reinterpret_cast<const char*>(data), size);
  (void)points::estadoInscripcion(ev);
  (void)points::inscripcionRegistrada(ev);
  (void)points::cancelacionRegistrada(ev);
  (void)points::redencionExitosa(ev);
  for (int labels : {5, 6, 7}) {
    const nlohmann::json datos = points::resumenPuntos(ev.response, labels);
    // Every position a screen shows must read, and the list must stay writable as JSON.
    for (int i = 1; i <= labels; ++i) (void)points::saldoGuardado(points::valorResumen(datos, i));
    (void)datos.dump();
  }
  return 0;
}
