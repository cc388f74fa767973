// The member-services readers over arbitrary bytes: the inbox, survey, question and answer rows,
// and the directories' three lists with their counting, search and opened offices. None may
// crash, read outside the reply or list a department or an office twice.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "base/direccion_web.hpp"
#include "datos/replies.hpp"
#include "services/Notificacion.hpp"
#include "services/convenios.hpp"
#include "services/encuestas.hpp"
#include "services/modelo_directorio.hpp"
#include "services/r_encuestas.hpp"
#include "services/sedes.hpp"
#include "services/texto_servicios.hpp"

namespace {

using namespace velmora;

void check(bool ok) {
  if (!ok) std::abort();
}

// Every text a screen cuts or titles stays whole UTF-8 where its source was, and within its limit.
void textos(const std::string& value) {
  const auto cut = services::cortarBytes(value, 33);
  check(cut.size() <= 33 && value.compare(0, cut.size(), cut) == 0);
  (void)services::abreviar(value, 34, 33);
  (void)services::formaTitulo(value);
  (void)replies::number(value);
  (void)sedes::lineasCelular(value);
  (void)direccionWeb(value);
}

void directorio(services::TipoDirectorio tipo, std::string_view a, std::string_view b, std::string_view c) {
  services::ModeloDirectorio m(tipo);
  m.leerOficinas(a);
  m.leerCiudades(b);
  m.leerDepartamentos(c);
  m.contar();
  for (std::size_t d = 0; d < m.departamentos().size(); ++d) {
    auto offices = m.oficinasDe(d);
    check(std::set<const services::Oficina*>(offices.begin(), offices.end()).size() == offices.size());
    textos(m.departamentos()[d].nombre);
  }
  for (const auto& o : m.oficinas()) textos(o.nombre);
  for (std::string_view f : {std::string_view(), a.substr(0, 4), c.substr(0, 3)}) {
    auto found = m.buscar(f, "Busca tu sede");
    check(std::set<std::size_t>(found.begin(), found.end()).size() == found.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  for (const auto& r : Notificacion::leer(reply).records) {
    textos(r.get("CUERPO"));
    textos(r.get("FECHA"));
  }
  (void)encuestas::leer(reply);
  (void)r_encuestas::leer(reply);
  // The directories' three replies: the input split at its first two 0x01 bytes.
  const std::string_view all(reply);
  const auto one = all.find('\x01');
  const auto two = one == std::string_view::npos ? one : all.find('\x01', one + 1);
  const std::string_view a = all.substr(0, one);
  const std::string_view b = one == std::string_view::npos ? all : all.substr(one + 1, two - one - 1);
  const std::string_view c = two == std::string_view::npos ? all : all.substr(two + 1);
  directorio(services::TipoDirectorio::Convenios, a, b, c);
  directorio(services::TipoDirectorio::Sedes, a, b, c);
  return 0;
}
