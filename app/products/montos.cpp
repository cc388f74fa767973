#include "products/montos.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "datos/replies.hpp"

namespace velmora::montos {

namespace {

// Whole amounts print by their digits; anything else by its shortest decimal text.
bool entero(double number) {
  return std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.0e15;
}

// Appends the grouping of `text` to `out`: one resize and whole groups copied, as the movements
// list formats two amounts for each of thousands of rows.
void agruparEn(std::string& out, std::string_view text) {
  const bool negativo = !text.empty() && text.front() == '-';
  if (negativo) text.remove_prefix(1);
  // A plain scan: find_first_of searches the two marks once for every character.
  std::size_t n = 0;
  while (n < text.size() && text[n] != '.' && text[n] != ',') ++n;
  const std::size_t puntos = n == 0 ? 0 : (n - 1) / 3;
  const std::size_t desde = out.size();
  out.resize(desde + (negativo ? 1 : 0) + n + puntos);
  char* p = out.data() + desde;
  if (negativo) *p++ = '-';
  // The first group holds what the groups of three leave over, one to three characters.
  const std::size_t primero = n - 3 * puntos;
  if (primero > 0) std::memcpy(p, text.data(), primero);
  p += primero;
  for (std::size_t i = primero; i < n; i += 3) {
    *p++ = '.';
    std::memcpy(p, text.data() + i, 3);
    p += 3;
  }
}

}  // namespace

std::string agrupar(std::string_view text) {
  std::string out;
  agruparEn(out, text);
  return out;
}

std::string dinero(std::string_view text) {
  std::string out(1, '$');
  agruparEn(out, text);
  return out;
}

std::string dineroDeNumero(double number) {
  if (!entero(number)) return dinero(texto(number));
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(number));
  return dinero(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

std::string dineroDe(const std::optional<std::string>& text) {
  return text ? dinero(*text) : std::string("$0");
}

std::optional<std::string> valor(const nlohmann::json& record, const char* key) {
  if (!record.is_object()) return std::nullopt;
  auto it = record.find(key);
  if (it == record.end() || it->is_null() || it->is_object() || it->is_array()) return std::nullopt;
  return replies::text(*it);
}

std::string texto(double number) {
  if (entero(number)) {
    return std::to_string(static_cast<std::int64_t>(number));
  }
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace velmora::montos
