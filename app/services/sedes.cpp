/*
 * Adapts the shared directory screen to branches: the constructor hands the base its settings, and
 * the overrides add a touch shield, hold back the bottom bar and paint one branch's block.
 * Painting takes its mobile lines from lineasCelular, which keeps no state.
 */
#include "services/sedes.hpp"

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/properties.hpp"
#include "marco/navegacion.hpp"

namespace velmora {

namespace {

constexpr float kOficina = 240;

}  // namespace

sedes::sedes(App& app)
    : Directorio(
          app, "sedes", "solicitud_productos",
          {services::TipoDirectorio::Sedes, 8, "Images/sedes_text.png", "Busca tu sede", "sedes", kOficina}) {
}

std::string sedes::partnerOpener() const { return app.pantalla("solicitud_productos").Respuesta_Pantalla(); }

void sedes::main() {
  Directorio::main();
  // With no group there is no screen to wait for, so the bar keeps its events.
  if (!group()) return;
  // The bottom bar answers only once the list is built.
  app.navegacion->remove_Event();
}

void sedes::build(engine::Group& group) {
  // Placed before the directory's widgets, so they lie over the shield and still get their taps.
  services::escudo(app, group);
  Directorio::build(group);
}

std::pair<std::string, std::string> sedes::lineasCelular(const std::string& celular) {
  if (celular.size() <= 10) return {celular, "N/A"};
  // The character at index 10 is dropped as the separator; 11 characters or more keep substr(11)
  // in range, exactly 11 giving an empty second line.
  return {celular.substr(0, 10), celular.substr(11)};
}

void sedes::pintarOficina(engine::TableRow& row, const services::Oficina& o, std::size_t) {
  // The block's lines are laid out from the header's middle, 25 above the entry's own row.
  const float b = -25;
  const engine::Color white = engine::colors::white;
  services::texto(&row, o.nombre, 20, b + 40, "Ubuntu-B", 20, white);
  constexpr float kSangria = 56;
  services::texto(&row, o.direccion, kSangria, b + 65, "Ubuntu-R", 20, white);
  services::texto(&row, o.telefono, kSangria, b + 88, "Ubuntu-R", 20, white);
  const auto [uno, dos] = lineasCelular(o.celular);
  services::texto(&row, uno, kSangria, b + 111, "Ubuntu-R", 20, white);
  services::texto(&row, dos, kSangria, b + 134, "Ubuntu-R", 20, white);
  services::texto(&row, o.correo, kSangria, b + 157, "Ubuntu-R", 20, white);
  engine::TextOptions h;
  h.text = o.horario;
  h.x = 20;
  h.y = b + 169;
  h.width = 250;
  h.height = 300;
  h.font = "Ubuntu-R";
  h.fontSize = 20;
  h.color = white;
  // Anchored at its top left, the hours text starts at y 144 and runs downward.
  if (auto t = engine::newText(&row, h)) {
    t->anchorX = 0;
    t->anchorY = 0;
  }
  if (auto icons = engine::newImage(&row, "Images/imagenes_sedes.png")) {
    icons->x = 34;
    // Gives y 86, the middle of the five lines from address (40) to e-mail (132).
    icons->y = b + 111;
  }
}

}  // namespace velmora
