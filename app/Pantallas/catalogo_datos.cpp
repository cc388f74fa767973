/*
 * Turns service replies into rows for pickers and lists, and decides which ids and picture paths
 * may lead to a cache file name. filas does the decoding, buscar and opciones work on the vector
 * it yields, and archivoImagen joins the id check and the path check into one answer. Nothing is
 * remembered between calls.
 */
#include "Pantallas/catalogo_datos.hpp"

#include "Pantallas/respuesta_puntos.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"

namespace velmora::points {

using json = nlohmann::json;

std::optional<std::vector<json>> filas(std::string_view reply, std::string_view que) {
  const json doc = points::decodificar(reply, que);
  if (doc.is_discarded()) return std::nullopt;
  if (doc.is_object()) return std::vector<json>{doc};
  if (!doc.is_array()) {
    engine::log(std::string(que) + ": reply is neither a list nor a record (" + std::to_string(reply.size()) +
                " bytes)");
    return std::nullopt;
  }
  // An array without objects ends as an empty vector, which callers can tell apart from the
  // nullopt of an unreadable reply.
  std::vector<json> rows;
  for (const auto& item : doc) {
    if (item.is_object()) rows.push_back(item);
  }
  return rows;
}

bool mismoId(const json& fila, std::string_view id) {
  const auto text = engine::jsonText(fila, "ID");
  return text && *text == id;
}

// The result points into `rows`, so it is valid while that vector lives and is not modified.
const json* buscar(const std::vector<json>& rows, std::string_view id) {
  for (const auto& row : rows) {
    if (mismoId(row, id)) return &row;
  }
  return nullptr;
}

json opciones(const std::vector<json>& rows, const char* placeholder, const char* nombre) {
  json out = json::array({{{"nombre", placeholder}, {"id", false}}});
  for (const auto& row : rows) {
    const auto id = row.find("ID");
    // The ID keeps its JSON type here, unlike in mismoId. A row without one gets null, which stays
    // distinct from the placeholder's false.
    out.push_back(
        {{"nombre", engine::jsonField(row, nombre)}, {"id", id != row.end() ? *id : json(nullptr)}});
  }
  return out;
}

bool idArchivo(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (const char c : id) {
    const bool ok =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool rutaImagenSegura(std::string_view imagen) {
  if (imagen.empty() || imagen.front() == '/' || imagen.front() == '\\') return false;
  if (imagen.find("..") != std::string_view::npos || imagen.find('\\') != std::string_view::npos)
    return false;
  // A scheme ("http:", "file:") comes before any "/".
  const std::size_t colon = imagen.find(':');
  // find gives npos, the largest value, when there is no "/". So "http:x" is refused, its colon at
  // 4 being below npos, while "a/b:c" passes with its colon at 3 after the slash at 1.
  return colon == std::string_view::npos || colon > imagen.find('/');
}

std::optional<std::string> archivoImagen(std::string_view prefijo, const json& fila) {
  const std::string id = engine::jsonField(fila, "ID");
  if (!idArchivo(id) || !rutaImagenSegura(engine::jsonField(fila, "IMAGEN"))) return std::nullopt;
  return std::string(prefijo) + id + ".png";
}

}  // namespace velmora::points
