// The points service's status text over arbitrary bytes: the digit readers and the summary parser
// with every label count must neither crash nor throw, whatever the service sends.
#include <cstdint>
#include <string>
#include <string_view>

#include "Controlador/respuesta_puntos.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace puntos = velmora::puntos;
  engine::NetworkEvent ev;
  ev.status = 200;
  ev.response.assign(reinterpret_cast<const char*>(data), size);
  (void)puntos::estadoInscripcion(ev);
  (void)puntos::inscripcionRegistrada(ev);
  (void)puntos::cancelacionRegistrada(ev);
  (void)puntos::redencionExitosa(ev);
  for (int labels : {5, 6, 7}) {
    const nlohmann::json datos = puntos::resumenPuntos(ev.response, labels);
    // Every position a screen shows must read, and the list must stay writable as JSON.
    for (int i = 1; i <= labels; ++i) (void)puntos::saldoGuardado(puntos::valorResumen(datos, i));
    (void)datos.dump();
  }
  return 0;
}
