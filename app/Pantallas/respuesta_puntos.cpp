#include "Pantallas/respuesta_puntos.hpp"

#include <algorithm>
#include <cstring>

#include "core/screen_base.hpp"
#include "datos/replies.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"

namespace velmora::points {

namespace {

using json = nlohmann::json;

// Where each of the first `n` labels occurs, in text order. Every label ends in its only colon, so
// one pass over the colons finds them all, and two occurrences of one label never overlap.
std::array<std::vector<std::size_t>, kEtiquetas.size()> ocurrencias(std::string_view texto, std::size_t n) {
  std::array<std::vector<std::size_t>, kEtiquetas.size()> out;
  const char* const begin = texto.data();
  const char* const end = begin + texto.size();
  for (const char* p = begin; p < end;) {
    const void* hit = std::memchr(p, ':', static_cast<std::size_t>(end - p));
    if (hit == nullptr) break;
    const std::size_t afterColon = static_cast<std::size_t>(static_cast<const char*>(hit) - begin) + 1;
    for (std::size_t i = 0; i < n; ++i) {
      const std::string_view label = kEtiquetas[i];
      if (afterColon >= label.size() && texto.compare(afterColon - label.size(), label.size(), label) == 0) {
        out[i].push_back(afterColon - label.size());
      }
    }
    p = begin + afterColon;
  }
  return out;
}

// A value as text that can be drawn: bytes that are not UTF-8 become U+FFFD.
std::string dibujable(std::string_view value) {
  const bool ascii = std::all_of(value.begin(), value.end(), [](char c) { return (c & 0x80) == 0; });
  return ascii || engine::isValidUtf8(value) ? std::string(value) : engine::utf8Sanitize(value);
}

// A JSON value written as the screens show it; containers and null show nothing.
std::string comoTexto(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number_unsigned()) return std::to_string(v.get<unsigned long long>());
  if (v.is_number_float() || v.is_boolean()) return v.dump();
  return {};
}

// Element i of a converted field: lists by position, a single value as the only element.
std::string elemento(const json& obj, const char* key, std::size_t i) {
  const auto it = obj.find(key);
  if (it == obj.end()) return {};
  if (it->is_array()) return i < it->size() ? comoTexto((*it)[i]) : std::string();
  return i == 0 ? comoTexto(*it) : std::string();
}

std::size_t cuenta(const json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return 0;
  return it->is_array() ? it->size() : 1;
}

// Only where decoding failed is wanted: every event is accepted, the first error stops the pass.
struct Posicion final : json::json_sax_t {
  std::size_t byte = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    byte = position;
    return false;
  }
};

}  // namespace

std::optional<char> digitoEstado(std::string_view reply) {
  if (reply.empty() || reply.front() < '0' || reply.front() > '9') return std::nullopt;
  return reply.front();
}

std::optional<char> digitoEstado(const engine::NetworkEvent& ev) {
  if (respuestaFallida(ev)) return std::nullopt;
  return digitoEstado(ev.response);
}

Inscripcion estadoInscripcion(const engine::NetworkEvent& ev) {
  const auto d = digitoEstado(ev);
  if (d == '3') return Inscripcion::Activa;
  if (d == '2') return Inscripcion::NoInscrito;
  return Inscripcion::Fallo;
}

bool inscripcionRegistrada(const engine::NetworkEvent& ev) {
  const auto d = digitoEstado(ev);
  return d == '1' || d == '2';
}

bool cancelacionRegistrada(const engine::NetworkEvent& ev) { return digitoEstado(ev) == '5'; }

bool redencionExitosa(const engine::NetworkEvent& ev) {
  return !respuestaFallida(ev) && ev.response == kRedencionExitosa;
}

json resumenPuntos(std::string_view texto, int etiquetas) {
  const std::size_t n =
      static_cast<std::size_t>(std::clamp(etiquetas, 0, static_cast<int>(kEtiquetas.size())));
  json datos = json::array();
  auto& lista = datos.get_ref<json::array_t&>();
  const auto donde = ocurrencias(texto, n);
  for (std::size_t i = 0; i < n; ++i) {
    for (const std::size_t at : donde[i]) {
      const std::size_t afterColon = at + kEtiquetas[i].size();
      // The text ends as if a comma followed it.
      std::size_t comma = texto.find(',', afterColon);
      if (comma == std::string_view::npos) comma = texto.size();
      // The character right after the colon (a blank, as the service writes it) is skipped.
      const std::size_t start = afterColon + 1;
      lista.emplace_back(start < comma ? dibujable(texto.substr(start, comma - start)) : std::string());
    }
    if (lista.size() <= i) {
      lista.emplace_back("N/A");
    } else if (lista[i].is_string() && lista[i].get_ref<const std::string&>().empty()) {
      lista[i] = 0;
    }
  }
  return datos;
}

std::string valorResumen(const json& datos, int posicion) {
  if (!datos.is_array() || posicion < 1 || static_cast<std::size_t>(posicion) > datos.size()) return "N/A";
  return comoTexto(datos[static_cast<std::size_t>(posicion) - 1]);
}

std::optional<double> comoNumero(std::string_view texto) {
  // Kept apart from the general reader on purpose: a figure cut out of the free-text summary is
  // only ever written in plain decimals, so an exponent ("1e3") marks a garbled figure, not 1000.
  if (texto.find_first_of("eE") != std::string_view::npos) return std::nullopt;
  return replies::number(texto);
}

double saldoGuardado(const std::optional<std::string>& guardado) {
  if (!guardado) return 0;
  return comoNumero(*guardado).value_or(0);
}

RespuestaMovimientos dividirMovimientos(std::string_view reply) {
  const std::size_t at = reply.find("&lt;");
  if (at == std::string_view::npos) return {reply, {}};
  return {reply.substr(0, at), reply.substr(at)};
}

std::string desescaparMovimientos(std::string_view xml) {
  std::string out;
  out.reserve(xml.size());
  // The last four characters (the closing "&gt;") are not walked.
  const std::size_t limit = xml.size() >= 4 ? xml.size() - 4 : 0;
  std::size_t i = 0;
  while (i < limit) {
    const void* hit = std::memchr(xml.data() + i, '&', limit - i);
    const std::size_t amp =
        hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - xml.data()) : limit;
    out.append(xml.data() + i, amp - i);
    if (amp >= limit) break;
    // amp < size - 4, so four characters from it lie inside the text.
    const std::string_view entity = xml.substr(amp, 4);
    if (entity == "&lt;") {
      out.push_back('<');
      i = amp + 4;
    } else if (entity == "&gt;") {
      out.push_back('>');
      i = amp + 4;
    } else {
      out.push_back('&');
      i = amp + 1;
    }
  }
  out.push_back('>');
  return out;
}

Movimientos leerMovimientos(std::string_view converterReply) {
  Movimientos out;
  const json doc = decodificar(converterReply, "movimientos");
  if (doc.is_discarded()) return out;
  if (!doc.is_object()) {
    engine::log("movimientos: converter reply is not an object (" + std::to_string(converterReply.size()) +
                " bytes)");
    return out;
  }
  out.legible = true;
  const std::size_t n = cuenta(doc, "Codigo_Variable");
  out.filas.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    out.filas.push_back(
        {elemento(doc, "Nombre_Variable", i), elemento(doc, "Saldo", i), elemento(doc, "Fecha", i)});
  }
  return out;
}

void registrarFallo(std::string_view que, const engine::NetworkEvent& ev) {
  const std::string cause = ev.isError ? "network error" : "status " + std::to_string(ev.status);
  engine::log(std::string(que) + ": request failed (" + cause + ", " + std::to_string(ev.response.size()) +
              " bytes)");
}

json decodificar(std::string_view texto, std::string_view que) {
  json doc = json::parse(texto.begin(), texto.end(), nullptr, false);
  if (!doc.is_discarded()) return doc;
  Posicion where;
  json::sax_parse(texto.begin(), texto.end(), &where);
  // The parser counts the bytes it read, the offending one included; the log gives its offset.
  const std::size_t offset = where.byte > 0 ? where.byte - 1 : 0;
  engine::log(std::string(que) + ": reply not JSON (error at offset " + std::to_string(offset) + " of " +
              std::to_string(texto.size()) + " bytes)");
  return doc;
}

}  // namespace velmora::points
