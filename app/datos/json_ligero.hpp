#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The JSON reader for the big replies of the core system (contribution lines, movements, credit
// statements, converter replies), over simdjson's on-demand parser. It keeps members in document
// order (repeated names included) in flat vectors and numbers as their literal text, which is all
// the XML-derived JSON of the core system needs, and reads in time linear in the text. It never
// throws: text that is not one JSON value (cut short, invalid UTF-8, nested deeper than any reply,
// trailing bytes) gives nothing.
namespace velmora::json_ligero {

struct Miembro;
class Lector;
struct Fuente;

struct Valor {
  enum class Tipo : std::uint8_t { Nulo, Booleano, Numero, Texto, Objeto, Lista };
  Tipo tipo = Tipo::Nulo;
  // Texto: the decoded text; Numero: its literal; Booleano: "true" or "false".
  std::string texto;
  std::vector<Miembro> miembros;  // Objeto
  std::vector<Valor> elementos;   // Lista

  bool objeto() const { return tipo == Tipo::Objeto; }
  bool lista() const { return tipo == Tipo::Lista; }
  // The first member named `clave` of an object; null for anything else.
  const Valor* buscar(std::string_view clave) const;
  // A field read as text the XML-derived way: texts, numbers and booleans as their text; an empty
  // element (an object or a list), null or an absent field as the empty text.
  std::string campo(std::string_view clave) const;
  // The same, but nothing when the field is absent, null, an object or a list.
  std::optional<std::string> valor(std::string_view clave) const;
  // This value as text by the same rule.
  std::string comoTexto() const;
};

struct Miembro {
  std::string clave;
  Valor valor;
};

// The whole text as one JSON value (blanks around it allowed).
std::optional<Valor> leer(std::string_view text);

// One member of a statement record. Its texts point into the `Estado` that read it. An object or a
// list inside a record is checked but not kept: the statement screens read it as an empty element.
struct Campo {
  std::string_view clave;
  // Texto: the decoded text; Numero: its literal; Booleano: "true" or "false"; otherwise empty.
  std::string_view texto;
  Valor::Tipo tipo = Valor::Tipo::Nulo;
};

// A statement record: its members in document order, read by the same rules as `Valor`'s, or, read
// by `leerEstadoGeneral`, by a general document reader's.
class Registro {
 public:
  std::span<const Campo> campos() const { return campos_; }
  // The first member named `clave` (the last, read the general way); null when there is none.
  const Campo* buscar(std::string_view clave) const;
  std::string campo(std::string_view clave) const;
  std::optional<std::string> valor(std::string_view clave) const;

 private:
  friend class Lector;
  friend struct Estado;
  std::span<const Campo> campos_;
  // Where its members lie among the reply's while it is read.
  std::size_t desde_ = 0, hasta_ = 0;
  bool general_ = false;
};

// The records of a statement reply (an XML document followed at once by its JSON form): the JSON
// part starts at the "{" of the last ">{"; the number of records is the number of `etiqueta`
// occurrences; one record is an object, several the first entries of an array. The records' texts
// live in the `Estado` (one block for the whole reply), so it moves but is not copied.
struct Estado {
  Estado() = default;
  Estado(Estado&&) = default;
  Estado& operator=(Estado&&) = default;
  Estado(const Estado&) = delete;
  Estado& operator=(const Estado&) = delete;

  bool leido = false;  // the JSON part decoded and holds the result element
  std::vector<Registro> registros;

 private:
  friend class Lector;
  friend Estado leerEstado(std::string_view, std::string_view, std::string_view, std::string_view);
  friend Estado leerEstadoGeneral(std::string_view, std::string_view, std::string_view, std::string_view);
  // The records point at their members once every member is in place.
  void fijar();
  // The general reading of the whole JSON part, for a text nested deeper than the walk goes.
  void leerDocumento(std::string_view parte, std::size_t count, std::string_view resultado,
                     std::string_view clave);
  // The text read and, for a big one, the parser that decoded its texts: the records point into
  // them. Texts a shared parser decoded are copied into `textos_`.
  std::shared_ptr<const Fuente> fuente_;
  std::unique_ptr<char[]> textos_;
  std::size_t usado_ = 0;
  std::vector<Campo> campos_;
};
Estado leerEstado(std::string_view reply, std::string_view etiqueta, std::string_view resultado,
                  std::string_view clave);

// The same records read as a general document reader reads the JSON part: the last member of a
// repeated name counts (the result, the records and a record's fields alike), a number reads as the
// text of its value (a whole number that fits 64 bits by its digits, any other as a double: a whole
// one under 9e15 without a fraction, else in the shortest form that reads back), and a number that
// overflows a double makes the text invalid, which gives no records. A text nested deeper than the
// walk goes is read whole by the general reader.
Estado leerEstadoGeneral(std::string_view reply, std::string_view etiqueta, std::string_view resultado,
                         std::string_view clave);

}  // namespace velmora::json_ligero
