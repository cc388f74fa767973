#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Amounts on the product and payment screens: digits in groups of three with "." between the
// groups, and the money text "$" followed by them.
namespace velmora::montos {

// The amount grouping: a "." after every character that has a positive multiple of three
// characters still to come, so groups count from the right. Built for the text of a whole,
// non-negative amount; of any other text a leading "-" stays in front of the grouped rest and
// whatever follows a decimal point or comma is dropped ("-1234,50" gives "-1.234"). The empty text
// stays empty.
std::string agrupar(std::string_view text);

// "$" followed by the grouping of `text`.
std::string dinero(std::string_view text);
// The money text of a number: the same as `dinero(texto(number))`.
std::string dineroDeNumero(double number);
// The money text of a value that may be missing (no such field, null, or the empty element of
// XML-derived JSON): "$0" when it is.
std::string dineroDe(const std::optional<std::string>& text);

// A record's field as text, or nothing when it is missing (absent, null, an object or an array);
// numbers as the local store gives them back read as their shortest text.
std::optional<std::string> valor(const nlohmann::json& record, const char* key);

// The shortest decimal text of a number ("1250000", "-30.5").
std::string texto(double number);

}  // namespace velmora::montos
