#pragma once

#include <string>
#include <string_view>

// Text rules the member-services screens share: cuts by byte count that never split a character,
// the A-to-Z lower-casing the directories search and title with, and the inbox's date line.
namespace velmora::services {

// The longest prefix of `text` of at most `bytes` bytes that ends on a whole UTF-8 character.
std::string_view cortarBytes(std::string_view text, std::size_t bytes);
// `text` whole when it has at most `entero` bytes, else its first `corte` bytes (cut as above)
// followed by "...".
std::string abreviar(std::string_view text, std::size_t entero, std::size_t corte);
// Only the letters A to Z turned to lower case; every other byte (accented letters too) unchanged.
std::string minusculasAZ(std::string_view text);
// A department name as the directories show it: lower-cased A to Z, then a first letter a to z
// turned to upper case.
std::string formaTitulo(std::string_view name);
// "Actualización en 5 de marzo 2027" for that local date.
std::string lineaActualizacion(int day, int month, int year);

}  // namespace velmora::services
