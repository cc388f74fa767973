/*
 * Fills in what the shared directory leaves open for partners: the query and texts, a back arrow,
 * the look of an office row and its details button. Directorio loads the lists and calls
 * pintarOficina() for each office row that comes into view; the button there leads to verMas().
 */
#include "services/convenios.hpp"

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/direccion_web.hpp"
#include "base/properties.hpp"
#include "engine/log.hpp"
#include "services/texto_servicios.hpp"

namespace velmora {

namespace {
// Height of one office row: a department with 3 offices opens to 50 + 3 * 50 = 200.
constexpr float kOficina = 50;
}  // namespace

convenios::convenios(App& app)
    : Directorio(app, "convenios", "",
                 {services::TipoDirectorio::Convenios, 9, "Images/convenios.png", "Busca tu convenio",
                  "convenios", kOficina}) {}

std::string convenios::partnerOpener() const { return {}; }

void convenios::opened(const std::string& opener) {
  // Reopened over itself, the screen keeps its earlier back target; otherwise the arrow would lead
  // back here.
  if (opener != screenId()) app.properties->Pantalla_Anterior(opener);
}

void convenios::build(engine::Group& group) {
  Directorio::build(group);
  services::botonImagen(&group, "Images/volver_aportes.png", services::izquierda(app) + 50, 160, [this] {
    // vivoAlCargar() is true here, so this already passes while the lists load.
    if (!filasVivas()) return;
    app.properties->Destroy();
    app.properties->cargarPantalla(app.properties->ReturnPantalla());
  });
}

void convenios::pintarOficina(engine::TableRow& row, const services::Oficina& o, std::size_t i) {
  // The entry's line lies 40 below the header's middle, 15 into the entry's own row.
  constexpr float kLinea = 15;
  services::texto(&row, services::abreviar(o.nombre, 23, 23), 20, kLinea, "Ubuntu-R", 20,
                  engine::colors::white);
  auto rule = engine::newRect(&row, 20 + 170, kLinea + 10 + 12, 340, 2);
  rule->paint.fill = engine::colors::white;
  services::botonImagen(&row, "Images/ver_mas.png", 400 - 72, kLinea, [this, i] { verMas(i); });
}

void convenios::verMas(std::size_t i) {
  // The index counts within the department opened last, so it is checked against that list.
  if (!filasVivas() || i >= abiertas().size()) return;
  const std::string& address = abiertas()[i]->url;
  if (!direccionWeb(address)) {
    engine::log("convenios: the partner's address is no web page; nothing opened");
    return;
  }
  // The address is a reference into the office data, so it is handed over before Destroy().
  app.continuaciones.ejecutar("chat.convenio_web()", address);
  Destroy();
}

}  // namespace velmora
