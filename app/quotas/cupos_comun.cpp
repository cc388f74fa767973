/*
 * Holds what the quota steps share: reading amounts, writing them as text, decoding the quota
 * search reply and drawing the common pictures and labels. A reply body goes through leerCupos(),
 * which keeps the amounts of each line as raw JSON; a step later turns them into numbers with
 * numero() and back into display text with textoNumero() and montoPunto(). Unreadable input gives
 * an empty optional or an empty text instead of an exception, so callers choose their own
 * fallback. Nothing here keeps state between calls.
 */
#include "quotas/cupos_comun.hpp"

#include <charconv>
#include <cmath>

#include "base/App.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/stage.hpp"

namespace velmora::quotas {

namespace {
constexpr float kW = engine::DisplayMetrics::kContentWidth;
constexpr float kH = engine::DisplayMetrics::kContentHeight;
constexpr engine::Color kTeal = engine::Color::rgb(1, 176, 184);
// Above this a double no longer holds every whole amount exactly.
constexpr double kMayorExacto = 9007199254740992.0;
}  // namespace

// A point goes in wherever the number of characters still to come is a multiple of three: in
// "1234567" that is after the 1 (six left) and after the 4 (three left), giving "$1.234.567".
// Empty text gives just "$".
std::string montoPunto(std::string_view text) {
  std::string out = "$";
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    out += text[i];
    const std::size_t left = n - i - 1;
    if (left > 0 && left % 3 == 0) out += '.';
  }
  return out;
}

std::optional<double> numero(std::string_view text) {
  // Kept apart from the general reader on purpose: a quota amount is a whole, non-negative figure
  // that the typed amount is compared with, so a sign, an exponent or a value a double cannot hold
  // exactly must never pass for one (a typed "-5" or "1e9" is no amount).
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
  double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // The point is a decimal point here and the whole text must be used up: "12.50" reads as 12.5,
  // while "1.234.567" stops at its second point and is no amount. Text already grouped by
  // montoPunto() therefore must not be fed back in.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(v) || v > kMayorExacto) return std::nullopt;
  return v;
}

// A JSON number may be negative, within the same exact range on either side of zero; a JSON string
// goes through the stricter text reader, which refuses a sign. Null, booleans, arrays and objects
// give nothing.
std::optional<double> numero(const nlohmann::json& value) {
  if (value.is_number()) {
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > kMayorExacto) return std::nullopt;
    return v;
  }
  if (value.is_string()) return numero(std::string_view(value.get_ref<const std::string&>()));
  return std::nullopt;
}

std::string textoNumero(double n) {
  char buf[64];
  // Fixed notation: amounts never show as 1e+06.
  auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
  // A text longer than the 64-character buffer comes back as "0".
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

std::string enmascarar(const std::string& cuenta) {
  // Also keeps the unsigned subtraction below from wrapping. "123456789" has nine characters and
  // becomes "xxxxx6789".
  if (cuenta.size() <= 4) return cuenta;
  return std::string(cuenta.size() - 4, 'x') + cuenta.substr(cuenta.size() - 4);
}

std::string texto(const nlohmann::json& record, const char* key) {
  if (!record.is_object()) return {};
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) {
    // A number outside the exact range falls through to the empty text at the end rather than
    // showing rounded digits.
    if (auto v = numero(*it)) return textoNumero(*v);
  }
  if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
  return {};
}

std::string perfil(App& app, const char* key) {
  const nlohmann::json records = app.fileSqlite->Ver_Datos_Login();
  if (!records.is_array() || records.empty()) return {};
  return texto(records.front(), key);
}

// The two empty outcomes differ: nullopt means the reply is unusable or reports no success, while
// an empty vector means a valid reply without quota lines. Callers must keep them apart.
std::optional<std::vector<Linea>> leerCupos(const std::string& body) {
  const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  auto result = doc.find("resultQuota");
  if (result == doc.end() || !result->is_object()) return std::nullopt;
  auto saldo = result->find("saldoLinea");
  if (saldo == result->end() || !saldo->is_object()) return std::nullopt;
  if (texto(*saldo, "MensajeError") != "SUCCESS") return std::nullopt;
  std::vector<Linea> lineas;
  double cuantas = 0;
  if (auto it = saldo->find("NumProductos"); it != saldo->end())
    if (auto v = numero(*it)) cuantas = *v;
  // Written as a negated comparison so that a missing or unreadable count, left at 0, means no
  // lines, the same as a zero in the reply.
  if (!(cuantas > 0)) return lineas;
  auto info = result->find("infoProducto");
  if (info == result->end()) return lineas;
  // Missing fields become null JSON, which numero() later turns into nothing. An entry that is no
  // object is skipped.
  auto tomar = [&lineas](const nlohmann::json& r) {
    if (!r.is_object()) return;
    lineas.push_back({texto(r, "NombreLinea"), r.value("MontoAprobado", nlohmann::json()),
                      r.value("Saldo", nlohmann::json()), r.value("Linea", nlohmann::json())});
  };
  // A single product may come as a bare object instead of an array of one. For an array the stated
  // count is a ceiling: with a count of 2 and three entries, the first two are looked at.
  if (info->is_object()) {
    tomar(*info);
  } else if (info->is_array()) {
    for (std::size_t i = 0; i < info->size() && static_cast<double>(i) < cuantas; ++i) tomar((*info)[i]);
  }
  return lineas;
}

const char* nombreTipo(int tipo) {
  switch (tipo) {
    case 1:
      return "Educativo";
    case 2:
      return "Consumo";
    case 3:
      return "Bienes y servicios";
    default:
      return "";
  }
}

std::shared_ptr<engine::Image> imagen(engine::Group& g, const std::string& file, float x, float y) {
  auto img = engine::newImage(&g, "Images/" + file);
  if (!img) return nullptr;
  img->x = x;
  img->y = y;
  return img;
}

std::shared_ptr<engine::Text> rotulo(engine::Group& g, const std::string& text, float x, float y,
                                     const char* font, float size, engine::Color color, float width) {
  engine::TextOptions o;
  o.text = engine::utf8Sanitize(text);
  o.x = x;
  o.y = y;
  o.width = width;
  o.font = font;
  o.fontSize = size;
  o.align = engine::TextAlign::Center;
  o.color = color;
  return engine::newText(&g, o);
}

void fondo(engine::Group& g) {
  // The colour goes down first so that the picture, added after it, lies on top; if the picture is
  // missing, the teal still fills the content area.
  auto teal = engine::newRect(&g, kW / 2, kH / 2, kW, kH);
  teal->paint.fill = kTeal;
  imagen(g, "fondo_aportes.png", kW / 2, kH / 2);
}

}  // namespace velmora::quotas
