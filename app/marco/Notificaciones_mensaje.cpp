#include <algorithm>
#include <string>
#include <utility>

#include "base/medidas.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"

// The message box of push and inbox texts: how a text is cut into its lines, and the box itself.

namespace velmora {

namespace {

const std::vector<float>& messageOffsets(std::size_t lines) {
  static const std::vector<std::vector<float>> table{
      {},
      {5},
      {-10, 20},
      {-15, 15, 45},
      {-45, -15, 15, 45},
      {-45, -22.5f, 0, 22.5f, 45},
      {-50, -30, -10, 10, 30, 50},
  };
  return table[lines < table.size() ? lines : 0];
}

}  // namespace

// ---- message box ----

std::vector<std::string> Notificaciones::Lineas_Mensaje(std::string_view raw) {
  constexpr std::size_t kLine = 40, kFrom = 26, kMaxLines = 6;
  const std::string text = engine::utf8Sanitize(raw);
  const std::size_t length = text.size();
  const std::size_t k = length / kLine;
  if (k == 0) return {text};

  // One cut after `p` bytes already taken: the last blank among positions p+26 .. p+40 (1-based),
  // dropped from the text; with no blank there, a hard cut of at most 40 bytes that never splits a
  // character.
  struct Cut {
    std::size_t end, next;
  };
  auto cutAfter = [&](std::size_t p) -> Cut {
    const std::size_t hi = std::min(p + kLine, length);
    for (std::size_t pos = hi; pos >= p + kFrom && pos >= 1; --pos) {
      if (text[pos - 1] == ' ') return {pos - 1, pos};
    }
    const std::size_t take = engine::utf8SafePrefix(std::string_view(text).substr(p), kLine);
    const std::size_t end = p + (take == 0 ? std::min(kLine, length - p) : take);
    return {end, end};
  };

  std::vector<std::string> lines;
  const std::size_t breaks = std::min(k, kMaxLines - 1);
  std::size_t p = 0;
  for (std::size_t i = 0; i < breaks; ++i) {
    const Cut c = cutAfter(p);
    lines.push_back(text.substr(p, c.end - p));
    p = c.next;
  }
  std::string rest = text.substr(p);
  if (k >= kMaxLines && rest.size() > kLine) {
    // Longer than six lines can hold: the sixth line is cut like the others and says there is more.
    const Cut c = cutAfter(p);
    rest = text.substr(p, c.end - p) + "...";
  }
  lines.push_back(std::move(rest));
  return lines;
}

void Notificaciones::Mns_Notificacion(const std::string& text) {
  // A message box over a notice keeps that notice's way on (shown again by its button).
  nuevoGrupo(true);
  if (auto button = Create_Boton("Okey Notificacion", kCentreX, 740)) group_->insert(button);
  panel(kCentreY);
  const auto lines = Lineas_Mensaje(text);
  lineas(lines, messageOffsets(lines.size()));
}

void Notificaciones::Mns_Notificacion(const std::string& text, std::function<void()> luego) {
  Mns_Notificacion(text);
  wayOnward_ = std::move(luego);
}

}  // namespace velmora
