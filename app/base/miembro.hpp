#pragma once

#include <optional>
#include <string>

namespace velmora::miembro {

// "C.C 1.020.304.050", "P.A PA7834512", "NIT 900123456" ...: the member's document as the home
// and personal-data screens show it, from the type id and the number. The three national
// documents are grouped in thousands; the others stand as stored.
std::string lineaDocumento(const std::string& tipo, const std::string& numero);

// The photo file of a member code ("4455.jpg"). The code names a file in the documents folder and
// goes into an upload header, so only a plain name passes: letters, digits, "_", "-" and ".", not
// starting with a dot, 64 bytes at most. None for anything else.
std::optional<std::string> archivoFoto(const std::string& codigo);

}  // namespace velmora::miembro
