#include "products/tag_reply.hpp"

#include <cstring>

#include "base/respuesta.hpp"

namespace velmora::tag_reply {

namespace {

// The content's first eight bytes are the end of the opening root tag and the start of the first
// child's tag ("&gt;&lt;"); copying resumes at its ninth byte.
constexpr std::size_t kSaltoInicial = 8;
constexpr std::size_t kEntidad = 4;  // "&gt;" and "&lt;"

}  // namespace

std::optional<std::string> convertirDato(std::string_view reply) {
  const std::size_t p = reply.find(kPalabra);
  if (p == std::string_view::npos) return std::nullopt;
  const std::string_view rest = reply.substr(p + kPalabra.size());
  const std::size_t q = rest.find(kPalabra);
  if (q == std::string_view::npos) return std::nullopt;
  const std::string_view content = rest.substr(0, q);
  const std::size_t n = content.size();

  std::string out;
  out.reserve(n + 2 * kPalabra.size() + 8);
  out += "<";
  out += kPalabra;
  out += "><";
  // An entity counts when it starts at 0-based index 8 or later and its last byte lies no later
  // than the content's third-last byte (index n - 3), so the closing "&lt;/" is never replaced.
  if (n >= kSaltoInicial + kEntidad + 2) {
    const std::size_t ultimoInicio = n - 2 - kEntidad;  // last index an entity may start at
    const char* base = content.data();
    std::size_t copia = kSaltoInicial;
    std::size_t s = kSaltoInicial;
    while (s <= ultimoInicio) {
      const void* hit = std::memchr(base + s, '&', ultimoInicio - s + 1);
      if (!hit) break;
      s = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
      const char c1 = base[s + 1], c2 = base[s + 2], c3 = base[s + 3];
      if ((c1 == 'g' || c1 == 'l') && c2 == 't' && c3 == ';') {
        out.append(base + copia, s - copia);
        out += c1 == 'g' ? '>' : '<';
        s += kEntidad;
        copia = s;
      } else {
        ++s;
      }
    }
  }
  out += "</";
  out += kPalabra;
  out += ">";
  return out;
}

Documento leerConversor(std::string_view reply) {
  auto doc = json_ligero::leer(reply);
  if (!doc || !doc->objeto()) {
    Documento empty;
    empty.tipo = Documento::Tipo::Objeto;
    return empty;
  }
  return std::move(*doc);
}

std::vector<const json_ligero::Valor*> registros(const Documento& doc, std::string_view element,
                                                 std::size_t count) {
  std::vector<const json_ligero::Valor*> out;
  if (count == 0) return out;
  const json_ligero::Valor* v = doc.buscar(element);
  if (!v) return out;
  if (v->objeto()) {
    out.push_back(v);
  } else if (v->lista()) {
    for (const auto& entry : v->elementos) {
      if (out.size() == count) break;
      if (entry.objeto()) out.push_back(&entry);
    }
  }
  return out;
}

std::string campo(const Documento& doc, std::string_view element, std::string_view field) {
  const json_ligero::Valor* v = doc.buscar(element);
  return v ? v->campo(field) : std::string();
}

std::string sinCola(std::string_view resultado) {
  if (resultado.size() <= 3) return {};
  return std::string(resultado.substr(0, resultado.size() - 3));
}

void conversion(const engine::NetworkEvent& ev, const std::string& servidor, const Enviar& enviar,
                Vuelta vuelta) {
  if (respuestaFallida(ev)) return vuelta.fallo((vuelta.pedido + " failed").c_str());
  const auto xml = convertirDato(ev.response);
  if (!xml) return vuelta.sinDocumento();
  enviar(servidor + kConversor, {{kClave, *xml}},
         [vuelta = std::move(vuelta)](const engine::NetworkEvent& e) {
           if (respuestaFallida(e)) return vuelta.fallo("the converter request failed");
           vuelta.convertido(e.response);
         });
}

}  // namespace velmora::tag_reply
