#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datos/json_ligero.hpp"
#include "engine/network.hpp"

// The tag-wrapped replies of the receipt, quote and certificate scripts, and the converter that
// turns the XML they carry into JSON. Those scripts answer an XML document whose angle brackets are
// written as "&lt;" and "&gt;", framed by the root element KAVRO; the app cuts it out, restores
// the brackets and posts it to conversor.php, which answers the same document as JSON.
//
// The readers here are pure functions of their input: nothing is kept between calls, nothing
// throws, and any bytes at all give a result. The round trip (conversion) is the one piece that
// sends, and it sends only through the screen's own road.
namespace velmora::tag_reply {

// A decoded converter reply: an object whose members are the root's child elements.
using Documento = json_ligero::Valor;

// The root element's name, matched byte for byte in upper case only.
inline constexpr std::string_view kPalabra = "KAVRO";
// The converter script (under the general base, or the query base for the points plan) and its key.
inline constexpr const char* kConversor = "conversor.php";
inline constexpr const char* kClave = "string1";

// The unwrapping (convertirDato): the text between the first two occurrences of the tag word,
// with every "&gt;" and "&lt;" that begins at its ninth byte or later and ends no later than its
// third-last byte turned into ">" and "<", everything from the ninth byte up to the last such
// entity carried over behind a leading "<", and the whole framed as "<KAVRO>" ... "</KAVRO>".
// Other entities ("&amp;", "&quot;" ...) pass unchanged. A reply that holds the tag word fewer
// than two times (an empty reply, an error page) gives nothing: it carries no document to convert,
// and callers take it as the converter's no-data answer without asking it.
std::optional<std::string> convertirDato(std::string_view reply);

// The converter's reply, decoded: the members of the top-level object are the root's child
// elements. Anything that is not a JSON object (an error page, cut-short JSON, invalid UTF-8)
// gives an empty object, so readers find no element and take their no-data path.
Documento leerConversor(std::string_view reply);

// The records under `element` of a decoded reply, by the reply's own count (a count field such as
// NumAportes): one record is an object, n > 1 the first n entries of an array, in order. An array
// shorter than the count gives what it has; a count that is no positive number, none. A single
// object where several were announced still gives that one record. The records point into `doc`.
std::vector<const json_ligero::Valor*> registros(const Documento& doc, std::string_view element,
                                                 std::size_t count);

// A text field of a child element: doc[element][field] as text (an empty element, an object or
// an array, reads as empty text; an absent one too).
std::string campo(const Documento& doc, std::string_view element, std::string_view field);

// An amount of a Resultado element: its text without the last three bytes (the core system's
// tail); a text of three bytes or fewer gives the empty text.
std::string sinCola(std::string_view resultado);

// What a screen does at each end of the round trip.
struct Vuelta {
  // The script's request, as the log names it ("the receipt request").
  std::string pedido;
  // Either leg failed (no reply, or an error status); `why` says which, for the log.
  std::function<void(const char* why)> fallo;
  // The script answered with no document: the converter is not asked at all.
  std::function<void()> sinDocumento;
  // The converter's reply, still to be read (leerConversor).
  std::function<void(const std::string& reply)> convertido;
};

using Formulario = std::vector<std::pair<std::string, std::string>>;
using Respuesta = std::function<void(const engine::NetworkEvent&)>;
// How the screen sends: its own road, so the converter's reply is bound to the screen's lifetime
// (and to any narrower one the screen wraps it in).
using Enviar = std::function<void(const std::string& url, const Formulario& form, Respuesta done)>;

// The round trip from the script's reply `ev`: the document it carries, unwrapped, posted to the
// converter under `servidor` through `enviar`, and the converter's reply handed on. Every reply
// reaches exactly one of the three ends.
void conversion(const engine::NetworkEvent& ev, const std::string& servidor, const Enviar& enviar,
                Vuelta vuelta);

}  // namespace velmora::tag_reply
