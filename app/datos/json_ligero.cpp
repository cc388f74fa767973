#include "datos/json_ligero.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace velmora::json_ligero {

namespace {

// Deeper than any reply of the core system: refused rather than recursed into.
constexpr int kProfundidad = 64;

// Where a skipped text goes: it is checked as a kept one is, and nothing is stored.
struct Descarte {
  void append(const char*, const char*) {}
  void append(const char*, std::size_t) {}
  Descarte& operator+=(char) { return *this; }
};

class Lector {
 public:
  explicit Lector(std::string_view s) : p_(s.data()), end_(s.data() + s.size()) {}

  bool documento(Valor& out) {
    blancos();
    if (!valor(out, 0)) return false;
    blancos();
    return p_ == end_;
  }

  // The statement walk: the whole text must be one object, as for `documento`, but only the
  // records (the first `limite` objects under the `resultado` member's `clave` member) are built,
  // by `registro`; everything else is checked and passed over. With `ultimo` the
  // last member of a repeated name counts, otherwise the first. `visto` learns whether the
  // `resultado` member was there.
  template <class Registro>
  bool estado(std::string_view resultado, std::string_view clave, std::size_t limite, bool ultimo,
              std::vector<Registro>& registros, bool& visto) {
    blancos();
    if (p_ >= end_ || *p_ != '{') return false;
    std::string nombre;
    visto = false;
    const bool ok = miembros(1, nombre, [&](int depth) {
      if ((visto && !ultimo) || nombre != resultado) return saltar(depth);
      visto = true;
      registros.clear();
      if (limite == 0 || p_ >= end_ || *p_ != '{') return saltar(depth);
      bool tomado = false;
      return miembros(depth + 1, nombre, [&](int d) {
        if ((tomado && !ultimo) || nombre != clave) return saltar(d);
        tomado = true;
        registros.clear();
        if (p_ < end_ && *p_ == '{') return registro(registros.emplace_back(), d);
        if (p_ >= end_ || *p_ != '[') return saltar(d);
        return elementos(d + 1, [&](int e) {
          if (registros.size() < limite && p_ < end_ && *p_ == '{')
            return registro(registros.emplace_back(), e);
          return saltar(e);
        });
      });
    });
    return ok && fin();
  }

  // Whether a walk failed on nesting deeper than the reader goes.
  bool hondo() const { return hondo_; }
  // Numbers read as a general document reads them: one that overflows a double is an error.
  void numerosFinitos() { finitos_ = true; }

 private:
  bool registro(Valor& out, int depth) { return valor(out, depth); }
  bool registro(nlohmann::json& out, int depth) { return general(out, depth); }

  bool fin() {
    blancos();
    return p_ == end_;
  }

  bool hondura() {
    hondo_ = true;
    return false;
  }

  // The members of the object at p_ (nested `depth` deep); `miembro` reads each value with the
  // member's name in `nombre`.
  template <class Miembro>
  bool miembros(int depth, std::string& nombre, Miembro&& miembro) {
    if (depth > kProfundidad) return hondura();
    ++p_;
    blancos();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      blancos();
      if (p_ >= end_ || *p_ != '"') return false;
      nombre.clear();
      if (!texto(nombre)) return false;
      blancos();
      if (p_ >= end_ || *p_ != ':') return false;
      ++p_;
      blancos();
      if (!miembro(depth)) return false;
      blancos();
      if (p_ >= end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return false;
      ++p_;
      return true;
    }
  }

  // The entries of the list at p_ (nested `depth` deep), each read by `entrada`.
  template <class Entrada>
  bool elementos(int depth, Entrada&& entrada) {
    if (depth > kProfundidad) return hondura();
    ++p_;
    blancos();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      blancos();
      if (!entrada(depth)) return false;
      blancos();
      if (p_ >= end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return false;
      ++p_;
      return true;
    }
  }

  // One value checked by the rules `valor` reads it by, and passed over.
  bool saltar(int depth) {
    if (p_ >= end_) return false;
    switch (*p_) {
      case '{':
        return miembros(depth + 1, descartada_, [this](int d) { return saltar(d); });
      case '[':
        return elementos(depth + 1, [this](int d) { return saltar(d); });
      case '"': {
        Descarte nada;
        return texto(nada);
      }
      case 't':
        return literal("true", 4);
      case 'f':
        return literal("false", 5);
      case 'n':
        return literal("null", 4);
      default: {
        const char* start = p_;
        if (!cifras()) return false;
        return !finitos_ || finito(start, p_);
      }
    }
  }

  void blancos() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(const char* word, std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
  }

  bool valor(Valor& out, int depth) {
    if (p_ >= end_) return false;
    switch (*p_) {
      case '{':
        return objeto(out, depth + 1);
      case '[':
        return lista(out, depth + 1);
      case '"':
        out.tipo = Valor::Tipo::Texto;
        return texto(out.texto);
      case 't':
        out.tipo = Valor::Tipo::Booleano;
        out.texto = "true";
        return literal("true", 4);
      case 'f':
        out.tipo = Valor::Tipo::Booleano;
        out.texto = "false";
        return literal("false", 5);
      case 'n':
        out.tipo = Valor::Tipo::Nulo;
        return literal("null", 4);
      default:
        return numero(out);
    }
  }

  bool objeto(Valor& out, int depth) {
    out.tipo = Valor::Tipo::Objeto;
    if (depth > kProfundidad) return hondura();
    // Records come alike: room for as many members as the last object at this depth had.
    std::size_t& previo = previos_[static_cast<std::size_t>(depth)];
    out.miembros.reserve(previo);
    std::string nombre;
    const bool ok = miembros(depth, nombre, [&](int d) {
      Miembro& m = out.miembros.emplace_back();
      m.clave = std::move(nombre);
      return valor(m.valor, d);
    });
    previo = out.miembros.size();
    return ok;
  }

  bool lista(Valor& out, int depth) {
    out.tipo = Valor::Tipo::Lista;
    return elementos(depth, [&](int d) { return valor(out.elementos.emplace_back(), d); });
  }

  // One value as a general JSON document holds it: members by name (the last of a repeated name
  // counts), numbers as unsigned, signed or floating values.
  bool general(nlohmann::json& out, int depth) {
    if (p_ >= end_) return false;
    switch (*p_) {
      case '{': {
        out = nlohmann::json::object();
        std::string nombre;
        return miembros(depth + 1, nombre, [&](int d) { return general(out[nombre], d); });
      }
      case '[':
        out = nlohmann::json::array();
        return elementos(depth + 1, [&](int d) {
          out.push_back(nullptr);
          return general(out.back(), d);
        });
      case '"': {
        std::string text;
        if (!texto(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        out = true;
        return literal("true", 4);
      case 'f':
        out = false;
        return literal("false", 5);
      case 'n':
        out = nullptr;
        return literal("null", 4);
      default: {
        const char* start = p_;
        return cifras() && numeroJson(start, p_, out);
      }
    }
  }

  // A whole number that fits 64 bits keeps its kind; any other is a double, and one that
  // overflows a double is no number.
  static bool numeroJson(const char* start, const char* end, nlohmann::json& out) {
    if (std::find_if(start, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
      if (*start == '-') {
        std::int64_t v = 0;
        const auto [ptr, ec] = std::from_chars(start, end, v);
        if (ec == std::errc() && ptr == end) {
          out = v;
          return true;
        }
      } else {
        std::uint64_t v = 0;
        const auto [ptr, ec] = std::from_chars(start, end, v);
        if (ec == std::errc() && ptr == end) {
          out = v;
          return true;
        }
      }
    }
    const std::string literal(start, end);
    const double d = std::strtod(literal.c_str(), nullptr);
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
  }

  static bool finito(const char* start, const char* end) {
    // Up to 19 digits and no fraction or exponent: no double overflows on it.
    if (end - start <= 19 &&
        std::find_if(start, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end)
      return true;
    const std::string literal(start, end);
    return std::isfinite(std::strtod(literal.c_str(), nullptr));
  }

  bool numero(Valor& out) {
    const char* start = p_;
    if (!cifras()) return false;
    out.tipo = Valor::Tipo::Numero;
    out.texto.assign(start, p_);
    return true;
  }

  // A number's literal passed over; false when it is none.
  bool cifras() {
    if (p_ < end_ && *p_ == '-') ++p_;
    const char* digits = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    if (p_ == digits || (*digits == '0' && p_ - digits > 1)) return false;
    if (p_ < end_ && *p_ == '.') {
      const char* frac = ++p_;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      if (p_ == frac) return false;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      const char* exp = p_;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      if (p_ == exp) return false;
    }
    return true;
  }

  template <class Out>
  static void utf8(Out& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool hex4(std::uint32_t& v) {
    if (end_ - p_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  // A multi-byte UTF-8 sequence starting at p_ (its lead byte >= 0x80), copied when well formed.
  template <class Out>
  bool secuencia(Out& out) {
    const auto c = static_cast<unsigned char>(*p_);
    std::size_t len = 0;
    std::uint32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, min = 0x10000;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end_ - p_) < len) return false;
    std::uint32_t cp = c & (0xFF >> (len + 1));
    for (std::size_t i = 1; i < len; ++i) {
      const auto b = static_cast<unsigned char>(p_[i]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.append(p_, len);
    p_ += len;
    return true;
  }

  template <class Out>
  bool texto(Out& out) {
    ++p_;  // the opening quote
    for (;;) {
      // The plain run up to the next quote, backslash, control or non-ASCII byte goes at once.
      const char* run = p_;
      while (p_ < end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
      }
      out.append(run, p_);
      if (p_ >= end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!secuencia(out)) return false;
        continue;
      }
      // An escape.
      if (++p_ >= end_) return false;
      const char e = *p_++;
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          utf8(out, cp);
          break;
        }
        default:
          return false;
      }
    }
  }

  const char* p_;
  const char* end_;
  // Scratch for the names of skipped members, and the member count of the last object built at each depth.
  std::string descartada_;
  std::size_t previos_[kProfundidad + 1] = {};
  bool hondo_ = false;
  bool finitos_ = false;
};

std::string numeroComoTexto(const std::string& literal) {
  if (literal.find_first_of(".eE") == std::string::npos) return literal;
  double d = 0;
  const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), d);
  // Whole numbers written as 12.0 still read as "12".
  if (ec == std::errc() && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
    return std::to_string(static_cast<long long>(d));
  }
  return literal;
}

}  // namespace

const Valor* Valor::buscar(std::string_view clave) const {
  if (tipo != Tipo::Objeto) return nullptr;
  for (const Miembro& m : miembros) {
    if (m.clave == clave) return &m.valor;
  }
  return nullptr;
}

std::string Valor::comoTexto() const {
  switch (tipo) {
    case Tipo::Texto:
    case Tipo::Booleano:
      return texto;
    case Tipo::Numero:
      return numeroComoTexto(texto);
    default:
      return {};
  }
}

std::string Valor::campo(std::string_view clave) const {
  const Valor* v = buscar(clave);
  return v ? v->comoTexto() : std::string();
}

std::optional<std::string> Valor::valor(std::string_view clave) const {
  const Valor* v = buscar(clave);
  if (!v || v->tipo == Tipo::Nulo || v->tipo == Tipo::Objeto || v->tipo == Tipo::Lista) return std::nullopt;
  return v->comoTexto();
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
  // An empty view may hold no address at all; memmem must not be handed one.
  if (text.empty() || word.empty()) return count;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (const void* hit = ::memmem(p, static_cast<std::size_t>(end - p), word.data(), word.size())) {
    ++count;
    p = static_cast<const char*>(hit) + word.size();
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
  out.registros.reserve(cabida(count, *parte));
  const bool ok = lector.estado(resultado, clave, count, false, out.registros, out.leido);
  if (!ok) return Estado{};
  return out;
}

std::optional<std::vector<nlohmann::json>> registrosJson(std::string_view reply, std::string_view etiqueta,
                                                         std::string_view resultado, std::string_view clave) {
  std::vector<nlohmann::json> out;
  if (etiqueta.empty()) return out;
  const std::size_t count = ocurrencias(reply, etiqueta);
  if (count == 0) return out;
  const auto parte = parteJson(reply);
  if (!parte) return out;
  Lector lector(*parte);
  lector.numerosFinitos();
  out.reserve(cabida(count, *parte));
  bool visto = false;
  if (lector.estado(resultado, clave, count, true, out, visto)) {
    return out;
  }
  if (lector.hondo()) return std::nullopt;
  return std::vector<nlohmann::json>{};
}

}  // namespace velmora::json_ligero
