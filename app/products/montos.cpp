#include "products/montos.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "datos/replies.hpp"

namespace velmora::montos {

std::string agrupar(std::string_view text) {
  std::string out;
  if (!text.empty() && text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  if (const std::size_t cut = text.find_first_of(".,"); cut != std::string_view::npos) {
    text = text.substr(0, cut);
  }
  const std::size_t n = text.size();
  out.reserve(out.size() + n + n / 3);
  for (std::size_t i = 0; i < n; ++i) {
    out += text[i];
    const std::size_t left = n - i - 1;
    if (left > 0 && left % 3 == 0) out += '.';
  }
  return out;
}

std::string dinero(std::string_view text) { return "$" + agrupar(text); }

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
  if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.0e15) {
    return std::to_string(static_cast<std::int64_t>(number));
  }
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace velmora::montos
