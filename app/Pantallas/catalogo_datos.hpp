#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Readers of the points queries of consulta.php (cities, branches, catalogues, sections, products,
// the member's points rows) and the rules for the catalogue's pictures. The service mixes numbers
// and texts for the same field, so ids and figures are compared and shown as text.
namespace velmora::points {

// The rows of a reply: the objects of its array, in order (other elements are skipped); a single
// object reads as a list of one. None when the reply is not JSON (logged with the offset and the
// length, never the text) or is neither an array nor an object.
std::optional<std::vector<nlohmann::json>> filas(std::string_view reply, std::string_view que);

// Whether the row's ID, as text, is `id` (a catalogue ID 7 matches the button id "7").
bool mismoId(const nlohmann::json& fila, std::string_view id);
// The first row whose ID matches, or null.
const nlohmann::json* buscar(const std::vector<nlohmann::json>& rows, std::string_view id);

// Picker options: the placeholder (id false) first, then one option per row, named by `nombre`
// and carrying the row's ID as the row gave it.
nlohmann::json opciones(const std::vector<nlohmann::json>& rows, const char* placeholder, const char* nombre);

// An id that may become part of a file name: letters, digits, "-" and "_" only.
bool idArchivo(std::string_view id);
// A picture path that may be fetched under the query base: not empty, no scheme, not starting
// with "/" or "\", no ".." and no backslash anywhere.
bool rutaImagenSegura(std::string_view imagen);
// The cache file of a row's picture, prefix + ID + ".png" ("seccionCatalogo12.png"), when both the
// ID and the picture's path are safe; none otherwise (the row then shows without its picture).
std::optional<std::string> archivoImagen(std::string_view prefijo, const nlohmann::json& fila);

}  // namespace velmora::points
