#include "datos/json_ligero.hpp"

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace velmora::json_ligero {

namespace {

namespace od = simdjson::ondemand;

// Deeper than any reply of the core system: refused rather than recursed into.
constexpr int kProfundidad = 64;
// Documents up to this size share one parser per thread; a bigger one gets a parser of its own, so
// the room it needs goes back once it is read.
constexpr std::size_t kCompartido = std::size_t{1} << 20;

od::parser& compartido() {
  thread_local od::parser parser;
  return parser;
}

bool blanco(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// A scalar's token as the reader gives it runs on over the blanks that follow it.
std::string_view sinBlancos(std::string_view token) {
  while (!token.empty() && blanco(token.back())) token.remove_suffix(1);
  return token;
}

// The whole token is one JSON number: the reader hands numbers over unchecked, as raw text.
bool esNumero(std::string_view token) {
  const char* p = token.data();
  const char* end = p + token.size();
  auto cifras = [&] {
    const char* from = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    return p - from;
  };
  if (p < end && *p == '-') ++p;
  const char* digits = p;
  const auto entero = cifras();
  if (entero == 0 || (*digits == '0' && entero > 1)) return false;
  if (p < end && *p == '.') {
    ++p;
    if (cifras() == 0) return false;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (cifras() == 0) return false;
  }
  return p == end;
}

bool sinFraccion(std::string_view token) { return token.find_first_of(".eE") == std::string_view::npos; }

bool finito(std::string_view token) {
  // Up to 19 digits and no fraction or exponent: no double overflows on it.
  if (token.size() <= 19 && sinFraccion(token)) return true;
  const std::string literal(token);
  return std::isfinite(std::strtod(literal.c_str(), nullptr));
}

}  // namespace

struct Fuente {
  explicit Fuente(std::string_view text) : texto(text.data(), text.size()) {}
  simdjson::padded_string texto;
  std::optional<od::parser> propio;
};

// Walks a document read by simdjson's on-demand parser, in document order, visiting every value
// (what is not kept is still checked, as the reader checks only what it is asked for).
class Lector {
 public:
  explicit Lector(std::string_view text) : fuente_(std::make_shared<Fuente>(text)), texto_(fuente_->texto) {}

  bool documento(Valor& out) {
    if (!abrir()) return false;
    od::json_type tipo;
    if (doc_.type().get(tipo)) return false;
    if (tipo == od::json_type::object || tipo == od::json_type::array) {
      od::value v;
      if (doc_.get_value().get(v)) return false;
      return valor(v, out, 0) && fin();
    }
    // A lone scalar: its token must run to the end of the text.
    std::string_view token;
    if (doc_.raw_json_token().get(token)) return false;
    if (token.data() + token.size() != texto_.data() + texto_.size()) return false;
    if (tipo == od::json_type::boolean || tipo == od::json_type::null) {
      // The parser refuses a lone literal followed by more than a few blanks: its token decides.
      const std::string_view literal = sinBlancos(token);
      if (literal == "null") {
        out.tipo = Valor::Tipo::Nulo;
        return true;
      }
      if (literal != "true" && literal != "false") return false;
      out.tipo = Valor::Tipo::Booleano;
      out.texto.assign(literal);
      return true;
    }
    return escalar(doc_, tipo, token, out);
  }

  // The statement walk: the whole text must be one object, as for `documento`, but only the
  // records (the first `limite` objects under the `resultado` member's `clave` member) are built,
  // by `registro`; everything else is checked and passed over. With `ultimo` the
  // last member of a repeated name counts, otherwise the first. `visto` learns whether the
  // `resultado` member was there.
  template <class Registro>
  bool estado(std::string_view resultado, std::string_view clave, std::size_t limite, bool ultimo,
              std::vector<Registro>& registros, bool& visto) {
    visto = false;
    limite_ = limite;
    if (!abrir()) return false;
    od::json_type tipo;
    if (doc_.type().get(tipo) || tipo != od::json_type::object) return false;
    od::object raiz;
    if (doc_.get_object().get(raiz)) return false;
    for (auto campo : raiz) {
      std::string_view nombre;
      od::value v;
      if (campo.unescaped_key().get(nombre) || campo.value().get(v)) return false;
      if ((visto && !ultimo) || nombre != resultado) {
        if (!saltar(v, 1)) return false;
        continue;
      }
      visto = true;
      registros.clear();
      if (limite == 0 || !es(v, od::json_type::object)) {
        if (!saltar(v, 1)) return false;
        continue;
      }
      od::object res;
      if (v.get_object().get(res)) return false;
      bool tomado = false;
      for (auto c : res) {
        od::value w;
        if (c.unescaped_key().get(nombre) || c.value().get(w)) return false;
        if ((tomado && !ultimo) || nombre != clave) {
          if (!saltar(w, 2)) return false;
          continue;
        }
        tomado = true;
        registros.clear();
        if (es(w, od::json_type::object)) {
          if (!registro(w, registros.emplace_back(), 2)) return false;
          continue;
        }
        if (!es(w, od::json_type::array)) {
          if (!saltar(w, 2)) return false;
          continue;
        }
        od::array lista;
        if (w.get_array().get(lista)) return false;
        for (auto e : lista) {
          od::value x;
          if (e.get(x)) return false;
          const bool ok = registros.size() < limite && es(x, od::json_type::object)
                              ? registro(x, registros.emplace_back(), 3)
                              : saltar(x, 3);
          if (!ok) return false;
        }
      }
    }
    return fin();
  }

  // Whether a walk failed on nesting deeper than the reader goes.
  bool hondo() const { return hondo_; }
  // Numbers read as a general document reads them: one that overflows a double is an error.
  void numerosFinitos() { finitos_ = true; }
  // Where statement records go.
  void registrosEn(Estado& destino) { destino_ = &destino; }
  // The records point at their members once every member is in place, and keep what they point into.
  // `general`: they were read the general way.
  void fijarRegistros(bool general = false) {
    destino_->fuente_ = fuente_;
    destino_->fijar();
    for (Registro& r : destino_->registros) r.general_ = general;
  }

 private:
  bool abrir() {
    od::parser& parser = texto_.size() <= kCompartido ? compartido() : fuente_->propio.emplace();
    return !parser.iterate(texto_).get(doc_);
  }

  // Nothing but blanks after the value.
  bool fin() {
    const char* donde = nullptr;
    return doc_.current_location().get(donde) == simdjson::OUT_OF_BOUNDS;
  }

  bool hondura() {
    hondo_ = true;
    return false;
  }

  static bool es(od::value& v, od::json_type tipo) {
    od::json_type t;
    return !v.type().get(t) && t == tipo;
  }

  static bool numero(od::value& v, std::string_view& token) {
    token = sinBlancos(v.raw_json_token());
    return esNumero(token);
  }

  // The members of the object `v`, an object `nivel` deep: `miembro(name, value)` reads each.
  template <class Miembro>
  bool miembros(od::value& v, int nivel, Miembro&& miembro) {
    if (nivel > kProfundidad) return hondura();
    od::object o;
    if (v.get_object().get(o)) return false;
    for (auto campo : o) {
      std::string_view nombre;
      od::value mv;
      if (campo.unescaped_key().get(nombre) || campo.value().get(mv) || !miembro(nombre, mv)) return false;
    }
    return true;
  }

  // The entries of the list `v`, a list `nivel` deep, each read by `entrada(value)`.
  template <class Entrada>
  bool elementos(od::value& v, int nivel, Entrada&& entrada) {
    if (nivel > kProfundidad) return hondura();
    od::array a;
    if (v.get_array().get(a)) return false;
    for (auto e : a) {
      od::value ev;
      if (e.get(ev) || !entrada(ev)) return false;
    }
    return true;
  }

  // A scalar of the document or of a value (`token`: its raw text): its kind and its text (a
  // decoded text lies in the parser's room until the next document).
  template <class Fuente>
  static bool escalar(Fuente& fuente, od::json_type tipo, std::string_view token, Valor::Tipo& clase,
                      std::string_view& texto) {
    switch (tipo) {
      case od::json_type::string:
        clase = Valor::Tipo::Texto;
        return !fuente.get_string().get(texto);
      case od::json_type::boolean: {
        bool b = false;
        if (fuente.get_bool().get(b)) return false;
        clase = Valor::Tipo::Booleano;
        texto = b ? "true" : "false";
        return true;
      }
      case od::json_type::null: {
        bool nulo = false;
        if (fuente.is_null().get(nulo) || !nulo) return false;
        clase = Valor::Tipo::Nulo;
        texto = {};
        return true;
      }
      case od::json_type::number:
        texto = sinBlancos(token);
        clase = Valor::Tipo::Numero;
        return esNumero(texto);
      default:
        return false;
    }
  }

  template <class Fuente>
  static bool escalar(Fuente& fuente, od::json_type tipo, std::string_view token, Valor& out) {
    std::string_view texto;
    if (!escalar(fuente, tipo, token, out.tipo, texto)) return false;
    out.texto.assign(texto);
    return true;
  }

  // A statement record: its members in one run of the reply's, their texts in its block.
  bool registro(od::value& v, Registro& out, int nivel) {
    std::vector<Campo>& campos = destino_->campos_;
    out.desde_ = campos.size();
    const bool ok = miembros(v, nivel + 1, [&](std::string_view nombre, od::value& mv) {
      Campo& c = campos.emplace_back();
      c.clave = guardar(nombre);
      od::json_type tipo;
      if (mv.type().get(tipo)) return false;
      if (tipo == od::json_type::object || tipo == od::json_type::array) {
        c.tipo = tipo == od::json_type::object ? Valor::Tipo::Objeto : Valor::Tipo::Lista;
        return saltar(mv, nivel + 1);
      }
      std::string_view texto;
      if (!escalar(mv, tipo, mv.raw_json_token(), c.tipo, texto)) return false;
      if (finitos_ && c.tipo == Valor::Tipo::Numero && !finito(texto)) return false;
      // A number's literal lies in the text itself, a boolean's in the program.
      c.texto = c.tipo == Valor::Tipo::Texto ? guardar(texto) : texto;
      return true;
    });
    out.hasta_ = campos.size();
    // Records come alike: once the first is read, room for the members of as many as announced (as
    // far as the text can hold them, a member taking at least four bytes), so the members are not
    // moved, nor fresh pages written, each time the vector grows.
    if (ok && !reservado_ && campos.size() > 0) {
      reservado_ = true;
      const std::size_t tope = texto_.size() / 4, n = campos.size();
      campos.reserve(limite_ > tope / n ? tope : limite_ * n);
    }
    return ok;
  }

  // A decoded text where it stays as long as the records: in the parser of a big text, which the
  // records keep; otherwise copied into the records' block, which holds as many bytes as the JSON
  // part (the texts kept are disjoint pieces of it, none longer decoded than written).
  std::string_view guardar(std::string_view texto) {
    if (fuente_->propio) return texto;
    Estado& e = *destino_;
    if (!e.textos_) e.textos_ = std::make_unique_for_overwrite<char[]>(texto_.size());
    char* donde = e.textos_.get() + e.usado_;
    if (!texto.empty()) std::memcpy(donde, texto.data(), texto.size());
    e.usado_ += texto.size();
    return {donde, texto.size()};
  }

  // One value inside a container `nivel` deep (0: the document itself).
  bool valor(od::value& v, Valor& out, int nivel) {
    od::json_type tipo;
    if (v.type().get(tipo)) return false;
    if (tipo == od::json_type::object) return objeto(v, out, nivel + 1);
    if (tipo == od::json_type::array) return lista(v, out, nivel + 1);
    return escalar(v, tipo, v.raw_json_token(), out);
  }

  bool objeto(od::value& v, Valor& out, int nivel) {
    out.tipo = Valor::Tipo::Objeto;
    // Records come alike: room for as many members as the last object at this depth had.
    std::size_t& previo = previos_[static_cast<std::size_t>(std::min(nivel, kProfundidad))];
    out.miembros.reserve(previo);
    const bool ok = miembros(v, nivel, [&](std::string_view nombre, od::value& mv) {
      Miembro& m = out.miembros.emplace_back();
      m.clave.assign(nombre);
      return valor(mv, m.valor, nivel);
    });
    previo = out.miembros.size();
    return ok;
  }

  bool lista(od::value& v, Valor& out, int nivel) {
    out.tipo = Valor::Tipo::Lista;
    return elementos(v, nivel, [&](od::value& ev) { return valor(ev, out.elementos.emplace_back(), nivel); });
  }

  // One value checked by the rules `valor` reads it by, and passed over.
  bool saltar(od::value& v, int nivel) {
    od::json_type tipo;
    if (v.type().get(tipo)) return false;
    switch (tipo) {
      case od::json_type::object:
        return miembros(v, nivel + 1, [&](std::string_view, od::value& mv) { return saltar(mv, nivel + 1); });
      case od::json_type::array:
        return elementos(v, nivel + 1, [&](od::value& ev) { return saltar(ev, nivel + 1); });
      case od::json_type::string: {
        std::string_view s;
        return !v.get_string().get(s);
      }
      case od::json_type::boolean: {
        bool b = false;
        return !v.get_bool().get(b);
      }
      case od::json_type::null: {
        bool nulo = false;
        return !v.is_null().get(nulo) && nulo;
      }
      case od::json_type::number: {
        std::string_view token;
        return numero(v, token) && (!finitos_ || finito(token));
      }
    }
    return false;
  }

  std::shared_ptr<Fuente> fuente_;
  const simdjson::padded_string& texto_;
  od::document doc_;
  // The member count of the last object built at each depth.
  std::size_t previos_[kProfundidad + 1] = {};
  bool hondo_ = false;
  bool finitos_ = false;
  Estado* destino_ = nullptr;
  // The records announced, and whether their members' room was taken.
  std::size_t limite_ = 0;
  bool reservado_ = false;
};

namespace {

std::string numeroComoTexto(std::string_view literal) {
  if (literal.find_first_of(".eE") == std::string_view::npos) return std::string(literal);
  double d = 0;
  const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), d);
  // Whole numbers written as 12.0 still read as "12".
  if (ec == std::errc() && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
    return std::to_string(static_cast<long long>(d));
  }
  return std::string(literal);
}

// A number as the text of the value a general document reader makes of it (see `leerEstadoGeneral`).
std::string numeroGeneral(std::string_view literal) {
  const char* start = literal.data();
  const char* end = start + literal.size();
  if (sinFraccion(literal)) {
    if (*start == '-') {
      std::int64_t v = 0;
      const auto [ptr, ec] = std::from_chars(start, end, v);
      if (ec == std::errc() && ptr == end) return std::to_string(v);
    } else {
      std::uint64_t v = 0;
      const auto [ptr, ec] = std::from_chars(start, end, v);
      if (ec == std::errc() && ptr == end) return std::to_string(v);
    }
  }
  const std::string text(literal);
  const double d = std::strtod(text.c_str(), nullptr);
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
    return std::to_string(static_cast<std::int64_t>(d));
  return nlohmann::json(d).dump();
}

// A value as text the XML-derived way (see `Valor::campo`); `general`: a number the general way.
std::string comoTexto(Valor::Tipo tipo, std::string_view texto, bool general = false) {
  switch (tipo) {
    case Valor::Tipo::Texto:
    case Valor::Tipo::Booleano:
      return std::string(texto);
    case Valor::Tipo::Numero:
      return general ? numeroGeneral(texto) : numeroComoTexto(texto);
    default:
      return {};
  }
}

bool esValor(Valor::Tipo tipo) {
  return tipo != Valor::Tipo::Nulo && tipo != Valor::Tipo::Objeto && tipo != Valor::Tipo::Lista;
}

}  // namespace

const Valor* Valor::buscar(std::string_view clave) const {
  if (tipo != Tipo::Objeto) return nullptr;
  for (const Miembro& m : miembros) {
    if (m.clave == clave) return &m.valor;
  }
  return nullptr;
}

std::string Valor::comoTexto() const { return velmora::json_ligero::comoTexto(tipo, texto); }

std::string Valor::campo(std::string_view clave) const {
  const Valor* v = buscar(clave);
  return v ? v->comoTexto() : std::string();
}

std::optional<std::string> Valor::valor(std::string_view clave) const {
  const Valor* v = buscar(clave);
  if (!v || !esValor(v->tipo)) return std::nullopt;
  return v->comoTexto();
}

const Campo* Registro::buscar(std::string_view clave) const {
  if (general_) {
    for (auto c = campos_.rbegin(); c != campos_.rend(); ++c) {
      if (c->clave == clave) return &*c;
    }
    return nullptr;
  }
  for (const Campo& c : campos_) {
    if (c.clave == clave) return &c;
  }
  return nullptr;
}

std::string Registro::campo(std::string_view clave) const {
  const Campo* c = buscar(clave);
  return c ? comoTexto(c->tipo, c->texto, general_) : std::string();
}

std::optional<std::string> Registro::valor(std::string_view clave) const {
  const Campo* c = buscar(clave);
  if (!c || !esValor(c->tipo)) return std::nullopt;
  return comoTexto(c->tipo, c->texto, general_);
}

void Estado::fijar() {
  const std::span<const Campo> todos(campos_);
  for (Registro& r : registros) r.campos_ = todos.subspan(r.desde_, r.hasta_ - r.desde_);
}

std::optional<Valor> leer(std::string_view text) {
  Valor out;
  Lector lector(text);
  if (!lector.documento(out)) return std::nullopt;
  return out;
}

namespace {

std::size_t ocurrencias(std::string_view text, std::string_view word) {
  std::size_t count = 0;
  if (text.empty() || word.empty() || word.size() > text.size()) return count;
  const char* const p = text.data();
  const std::size_t n = word.size(), size = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen places at a time: where both the tag's first and last bytes stand (a record tag's "<"
  // and ">" rarely lie a tag's length apart otherwise), the bytes between are compared.
  if (n >= 2) {
    const __m128i first = _mm_set1_epi8(word.front()), last = _mm_set1_epi8(word.back());
    while (i + n - 1 + 16 <= size) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + n - 1));
      auto mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
      std::size_t next = i + 16;
      while (mask) {
        const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
        mask &= mask - 1;
        if (std::memcmp(p + at + 1, word.data() + 1, n - 2) == 0) {
          // Occurrences do not overlap: the search goes on after this one.
          ++count;
          next = at + n;
          break;
        }
      }
      i = next;
    }
  }
#endif
  while (i + n <= size) {
    const void* hit = ::memmem(p + i, size - i, word.data(), n);
    if (!hit) break;
    ++count;
    i = static_cast<std::size_t>(static_cast<const char*>(hit) - p) + n;
  }
  return count;
}

// The JSON part of a statement reply: from the "{" of the last ">{".
std::optional<std::string_view> parteJson(std::string_view reply) {
  const char* begin = reply.data();
  std::size_t n = reply.size();
  while (n >= 2) {
    const void* hit = ::memrchr(begin, '>', n - 1);
    if (!hit) break;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - begin);
    if (begin[at + 1] == '{') return reply.substr(at + 1);
    n = at + 1;
  }
  return std::nullopt;
}

// Room for the records announced, as far as the text can hold them (a record takes at least "{}").
std::size_t cabida(std::size_t count, std::string_view parte) { return std::min(count, parte.size() / 3); }

}  // namespace

Estado leerEstado(std::string_view reply, std::string_view etiqueta, std::string_view resultado,
                  std::string_view clave) {
  Estado out;
  if (etiqueta.empty()) return out;
  const auto parte = parteJson(reply);
  if (!parte) return out;
  const std::size_t count = ocurrencias(reply, etiqueta);
  // One record is an object; a higher count with an object means a record tag was quoted inside
  // a value. A list gives its first `count` objects.
  Lector lector(*parte);
  lector.registrosEn(out);
  out.registros.reserve(cabida(count, *parte));
  const bool ok = lector.estado(resultado, clave, count, false, out.registros, out.leido);
  if (!ok) return Estado{};
  lector.fijarRegistros();
  return out;
}

namespace {

// A value's kind and text as `Campo` holds them; a number by its shortest literal.
std::pair<Valor::Tipo, std::string> campoGeneral(const nlohmann::json& v) {
  if (v.is_string()) return {Valor::Tipo::Texto, v.get<std::string>()};
  if (v.is_number()) return {Valor::Tipo::Numero, v.dump()};
  if (v.is_boolean()) return {Valor::Tipo::Booleano, v.get<bool>() ? "true" : "false"};
  if (v.is_object()) return {Valor::Tipo::Objeto, {}};
  if (v.is_array()) return {Valor::Tipo::Lista, {}};
  return {Valor::Tipo::Nulo, {}};
}

}  // namespace

void Estado::leerDocumento(std::string_view parte, std::size_t count, std::string_view resultado,
                           std::string_view clave) {
  const nlohmann::json doc = nlohmann::json::parse(parte.begin(), parte.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return;
  const auto result = doc.find(std::string(resultado));
  if (result == doc.end()) return;
  leido = true;
  std::vector<const nlohmann::json*> records;
  if (result->is_object()) {
    const auto found = result->find(std::string(clave));
    if (found != result->end() && found->is_object()) {
      records.push_back(&*found);
    } else if (found != result->end() && found->is_array()) {
      for (const nlohmann::json& entry : *found) {
        if (records.size() == count) break;
        if (entry.is_object()) records.push_back(&entry);
      }
    }
  }
  std::vector<std::pair<Valor::Tipo, std::string>> valores;
  std::size_t bytes = 0;
  for (const nlohmann::json* r : records) {
    for (const auto& [nombre, v] : r->items()) {
      valores.push_back(campoGeneral(v));
      bytes += nombre.size() + valores.back().second.size();
    }
  }
  textos_ = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(bytes, 1));
  auto copia = [&](std::string_view texto) -> std::string_view {
    char* donde = textos_.get() + usado_;
    if (!texto.empty()) std::memcpy(donde, texto.data(), texto.size());
    usado_ += texto.size();
    return {donde, texto.size()};
  };
  std::size_t n = 0;
  for (const nlohmann::json* r : records) {
    Registro& registro = registros.emplace_back();
    registro.general_ = true;
    registro.desde_ = campos_.size();
    for (const auto& [nombre, v] : r->items()) {
      Campo& c = campos_.emplace_back();
      c.clave = copia(nombre);
      c.tipo = valores[n].first;
      c.texto = copia(valores[n].second);
      ++n;
    }
    registro.hasta_ = campos_.size();
  }
  fijar();
}

Estado leerEstadoGeneral(std::string_view reply, std::string_view etiqueta, std::string_view resultado,
                         std::string_view clave) {
  Estado out;
  if (etiqueta.empty()) return out;
  const std::size_t count = ocurrencias(reply, etiqueta);
  if (count == 0) return out;
  const auto parte = parteJson(reply);
  if (!parte) return out;
  Lector lector(*parte);
  lector.numerosFinitos();
  lector.registrosEn(out);
  out.registros.reserve(cabida(count, *parte));
  if (lector.estado(resultado, clave, count, true, out.registros, out.leido)) {
    lector.fijarRegistros(true);
    return out;
  }
  Estado entero;
  if (lector.hondo()) entero.leerDocumento(*parte, count, resultado, clave);
  return entero;
}

}  // namespace velmora::json_ligero
