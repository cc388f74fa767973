/*
 * Offers the credit lines of the type chosen in the first step and passes the tapped one on to
 * mis_cupos_2. Type 1 gets two fixed buttons at once; types 2 and 3 start a search whose reply
 * fills lineas_ and then the buttons. The next step reads the choice back through returnProducto()
 * and return_cupos(), so both must be set before it opens.
 */
#include "quotas/mis_cupos_1.hpp"

#include "Controlador/webservices.hpp"
#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "quotas/mis_cupos.hpp"
#include "quotas/mis_cupos_2.hpp"

namespace velmora {

namespace {}

void mis_cupos_1::main() {
  PasoCupos::main();
  if (!group()) return;
  // Only the top bar answers until the lines of a search are on display.
  if (tipo() == 2 || tipo() == 3) Remove();
}

void mis_cupos_1::opened(const std::string& opener) {
  // Opened from outside the wizard, the step leads back to where the member came from; from one
  // of its own steps the back target stays.
  if (!mis_cupos::delAsistente(opener)) app.properties->Pantalla_Anterior(opener);
}

// Before any tap posicion_ is -1, which gives an empty object. Type 1 taps set a position without
// a search behind it, and mis_cupos_2 calls this for the other types only.
nlohmann::json mis_cupos_1::return_cupos() const {
  if (posicion_ < 0 || posicion_ >= static_cast<int>(lineas_.size())) return nlohmann::json::object();
  const auto& l = lineas_[static_cast<std::size_t>(posicion_)];
  return {{"monto", l.monto}, {"saldo", l.saldo}, {"linea", l.linea}};
}

void mis_cupos_1::build(engine::Group& g) {
  quotas::fondo(g);
  quotas::imagen(g, "mis_cupos_text.png", kCentreX, 230);
  const int t = tipo();
  quotas::rotulo(g, quotas::nombreTipo(t), kCentreX, 290, "Ubuntu-B", 19, quotas::kMorado);
  flecha(g, [this] {
    app.properties->Destroy();
    app.mis_cupos->main();
  });
  if (t == 1) {
    int i = 0;
    for (const char* nombre : {"Rotativo", "Rotatorio"}) {
      boton(g, "boton_productos1.png", nombre, 400 + 140 * i, 34, [this, nombre, i] { elegir(nombre, i); });
      ++i;
    }
    return;
  }
  if (t != 2 && t != 3) return;
  // Must be set before the search is sent, because the search takes its line kind from
  // returnProducto(). A tap later replaces it with the name of the line.
  producto_ = t == 2 ? "Consumo" : "Servicios";
  buscarCupos([this](const std::vector<quotas::Linea>& l) { respuesta(l); });
}

void mis_cupos_1::respuesta(const std::vector<quotas::Linea>& lineas) {
  // Stored before the buttons are made, since each button carries an index into this list.
  lineas_ = lineas;
  mostrar(lineas_);
  Add();
}

void mis_cupos_1::mostrar(const std::vector<quotas::Linea>& lineas) {
  if (!group()) return;
  engine::Group& g = *group();
  // A search without lines is a normal answer and shows two pictures in place of the buttons.
  if (lineas.empty()) {
    quotas::imagen(g, "dinero.png", kCentreX, 450);
    quotas::imagen(g, "sin_cupos.png", kCentreX, 600);
    return;
  }
  for (std::size_t i = 0; i < lineas.size(); ++i) {
    const std::string nombre = lineas[i].nombre;
    const int pos = static_cast<int>(i);
    boton(g, "boton_productos1.png", nombre, 400 + 120 * static_cast<float>(i), 20,
          [this, nombre, pos] { elegir(nombre, pos); });
  }
}

// The name and position are in place before mis_cupos_2 opens, as its build() reads them straight
// away.
void mis_cupos_1::elegir(const std::string& nombre, int posicion) {
  Destroy();
  producto_ = nombre;
  posicion_ = posicion;
  app.mis_cupos_2->main();
}

}  // namespace velmora
