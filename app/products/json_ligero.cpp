/*
 * Reads JSON text strictly, in one forward pass over a pair of pointers, either into a full tree
 * of values or, for a statement reply, into a bounded set of records while the rest is only
 * checked. Each reading step returns false at the first malformed byte; that false travels
 * straight up, and the two public readers then hand back an empty result instead of the
 * half-filled one. Numbers keep their literal text in the tree and are tidied only when asked for
 * as text. Lookups walk the finished tree and need no reader.
 */
#include "products/json_ligero.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace velmora::json_ligero {

namespace {

// Deeper than any reply of the core system: refused rather than recursed into.
constexpr int kProfundidad = 64;

// Where a skipped text goes: it is checked as a kept one is, and nothing is stored.
struct Descarte {
  // These overloads match the calls that texto, secuencia and utf8 make on a std::string: a
  // pointer range, a pointer with a length, and a single byte.
  void append(const char*, const char*) {}
  void append(const char*, std::size_t) {}
  Descarte& operator+=(char) { return *this; }
};

// One reader serves one text: p_ only moves forward, and after a false it stays where reading
// stopped. The text is borrowed and need not end in a zero byte, so bounds are tested against end_
// before a byte is looked at.
class Lector {
 public:
  explicit Lector(std::string_view s) : p_(s.data()), end_(s.data() + s.size()) {}

  // The top value starts at depth 0 and each object or list adds one, so 64 nested levels are read
  // and the 65th is refused. Anything but blanks after the value fails, as in "{} x".
  bool documento(Valor& out) {
    blancos();
    if (!valor(out, 0)) return false;
    blancos();
    return p_ == end_;
  }

  // The statement walk: the whole text must be one object, as for `documento`, but only the
  // records (the first `limite` objects under the first `resultado` member's first `clave`
  // member) are built; everything else is checked and passed over.
  bool estado(std::string_view resultado, std::string_view clave, std::size_t limite, Estado& out) {
    blancos();
    if (p_ >= end_ || *p_ != '{') return false;
    // Shared by both levels of the walk. The inner one overwrites it, which is harmless because
    // the outer loop reads its next name before comparing again.
    std::string nombre;
    bool visto = false;
    const bool ok = miembros(1, nombre, [&](int depth) {
      if (visto || nombre != resultado) return saltar(depth);
      // Set before the value is examined, so a first match that is null or a list still uses up
      // the only chance: a later duplicate is skipped, and leido is true with no records.
      visto = true;
      out.leido = true;
      if (limite == 0 || p_ >= end_ || *p_ != '{') return saltar(depth);
      bool tomado = false;
      return miembros(depth + 1, nombre, [&](int d) {
        if (tomado || nombre != clave) return saltar(d);
        tomado = true;
        // A lone object is one record; the limit is at least 1 here, so it needs no comparison.
        if (p_ < end_ && *p_ == '{') return valor(out.registros.emplace_back(), d);
        if (p_ >= end_ || *p_ != '[') return saltar(d);
        return elementos(d + 1, [&](int e) {
          // Entries that are not objects don't count towards the limit. With a limit of 2,
          // [7,{a},{b},{c}] keeps a and b, and c is still checked for form.
          if (out.registros.size() < limite && p_ < end_ && *p_ == '{')
            return valor(out.registros.emplace_back(), e);
          return saltar(e);
        });
      });
    });
    return ok && fin();
  }

 private:
  bool fin() {
    blancos();
    return p_ == end_;
  }

  // The members of the object at p_ (nested `depth` deep); `miembro` reads each value with the
  // member's name in `nombre`.
  template <class Miembro>
  bool miembros(int depth, std::string& nombre, Miembro&& miembro) {
    if (depth > kProfundidad) return false;
    // Callers have already seen the opening brace, so this step needs no bounds test.
    ++p_;
    blancos();
    // The empty object is settled here because the loop insists on a name after every comma; that
    // is also what refuses {"a":1,}.
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      blancos();
      if (p_ >= end_ || *p_ != '"') return false;
      // texto appends, so the previous name has to go first.
      nombre.clear();
      if (!texto(nombre)) return false;
      blancos();
      if (p_ >= end_ || *p_ != ':') return false;
      ++p_;
      blancos();
      // The callback must consume exactly one value and leave p_ just past it, or the comma and
      // brace tests below misread the text.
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
    if (depth > kProfundidad) return false;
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
        // Nested objects overwrite the same scratch name at every depth, since nobody reads it;
        // this spares a new string per skipped object.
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
      // Whatever starts no other kind of value ends up here, and a stray byte such as ']' fails
      // for want of digits.
      default:
        return cifras();
    }
  }

  void blancos() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(const char* word, std::size_t n) {
    // The length test comes first so that a cut-off "tru" at the end is never compared past it.
    // What follows the word is left to the caller: "truex" passes here and fails where a comma, a
    // closer or the end is expected.
    if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
  }

  // Expects a freshly made Valor, because text and members are appended to what it holds. On false
  // it may be partly filled.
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
        // The word itself is stored, so comoTexto can return booleans and texts the same way.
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
    if (depth > kProfundidad) return false;
    out.tipo = Valor::Tipo::Objeto;
    ++p_;
    blancos();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      blancos();
      if (p_ >= end_ || *p_ != '"') return false;
      // Duplicate names are all kept in source order. The reference stays usable during the nested
      // read, which grows only what m.valor holds.
      Miembro& m = out.miembros.emplace_back();
      if (!texto(m.clave)) return false;
      blancos();
      if (p_ >= end_ || *p_ != ':') return false;
      ++p_;
      blancos();
      if (!valor(m.valor, depth)) return false;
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

  bool lista(Valor& out, int depth) {
    if (depth > kProfundidad) return false;
    out.tipo = Valor::Tipo::Lista;
    ++p_;
    blancos();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      blancos();
      // Entries may be of mixed kinds. A missing one, as in [1,] or [,1], fails inside valor.
      if (!valor(out.elementos.emplace_back(), depth)) return false;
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

  bool numero(Valor& out) {
    const char* start = p_;
    if (!cifras()) return false;
    out.tipo = Valor::Tipo::Numero;
    // Kept as written, so a twenty-digit number loses no digits to a conversion.
    out.texto.assign(start, p_);
    return true;
  }

  // A number's literal passed over; false when it is none.
  bool cifras() {
    if (p_ < end_ && *p_ == '-') ++p_;
    const char* digits = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    // Refuses a bare "-" and leading zeros such as "01" or "-01", while "0" and "-0" pass.
    if (p_ == digits || (*digits == '0' && p_ - digits > 1)) return false;
    if (p_ < end_ && *p_ == '.') {
      const char* frac = ++p_;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      // A point needs a digit after it: "5." is refused.
      if (p_ == frac) return false;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      const char* exp = p_;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      // Likewise "1e5" passes and "1e+" does not.
      if (p_ == exp) return false;
    }
    return true;
  }

  // Encodes one code point in the fewest bytes: 0xF1 becomes 0xC3 0xB1. The caller has already
  // ruled out surrogates, and a joined pair can't exceed 0x10FFFF.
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

  // Reads exactly four digits in either case, starting just after the "u".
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
    // 0x80 to 0xBF can't start a sequence, 0xC0 and 0xC1 could only start overlong ones, and leads
    // above 0xF4 would pass 0x10FFFF.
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
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for two, three or
    // four bytes. For 0xC3 0xB1 that gives 3, then (3 << 6) | 0x31 = 0xF1.
    std::uint32_t cp = c & (0xFF >> (len + 1));
    for (std::size_t i = 1; i < len; ++i) {
      const auto b = static_cast<unsigned char>(p_[i]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum catches overlong forms, such as 0xE0 0x80 0x80 for zero; encoded surrogates are
    // refused too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.append(p_, len);
    p_ += len;
    return true;
  }

  // Starts on the opening quote and ends past the closing one, appending the decoded text to
  // `out`. Each turn copies a plain run, then handles the one byte that stopped it.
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
      // A raw control byte, a line break included, must be written as an escape.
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
  // Scratch for the names of skipped members.
  std::string descartada_;
};

// Integers return untouched and never pass through a double, which would round long ones. "1.5e3"
// becomes "1500", while "12.50" and an out-of-range "1e999" keep their literal.
std::string numeroComoTexto(const std::string& literal) {
  if (literal.find_first_of(".eE") == std::string::npos) return literal;
  double d = 0;
  const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), d);
  // Whole numbers written as 12.0 still read as "12".
  if (ec == std::errc() && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
    // Below 9.0e15 a double holds every whole number exactly and the cast fits, so no digit
    // changes.
    return std::to_string(static_cast<long long>(d));
  }
  return literal;
}

}  // namespace

// The first of duplicate names wins. The pointer leads into this tree and lasts only as long as
// it; a member holding null is still found, unlike an absent one.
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

// Absent, null, object and list members all read as empty text here; `valor` tells these from a
// text that is really empty.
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

Estado leerEstado(std::string_view reply, std::string_view etiqueta, std::string_view resultado,
                  std::string_view clave) {
  Estado out;
  // An empty tag would match at the same position again and again, and the counting loop would
  // never end.
  if (etiqueta.empty()) return out;
  // The JSON begins at the brace of the last ">{" and must run to the end of the reply.
  const std::size_t mark = reply.rfind(">{");
  if (mark == std::string_view::npos) return out;
  std::size_t count = 0;
  for (std::size_t p = reply.find(etiqueta); p != std::string_view::npos;
       p = reply.find(etiqueta, p + etiqueta.size())) {
    ++count;
  }
  // One record is an object; a higher count with an object means a record tag was quoted inside
  // a value. A list gives its first `count` objects.
  Lector lector(reply.substr(mark + 1));
  // Records may already have been added when a later byte proves malformed, so a fresh Estado is
  // returned. With no tags counted, leido can still be true with no records.
  if (!lector.estado(resultado, clave, count, out)) return Estado{};
  return out;
}

}  // namespace velmora::json_ligero
