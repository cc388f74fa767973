#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "Vista/Librerias/boton.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class App;

// What every points screen shares: the frame (backgrounds, header, back and log-out, logo, title
// and subtitle), the touch rules of its buttons and the way out of the whole plan.
namespace points {

struct Opciones {
  bool escudo = false;           // a layer: a touch shield first, so nothing beneath takes a touch
  std::string titulo;            // empty: none
  std::string subtitulo;         // empty: none
  double anchoLogo = 0.4;        // of the visible width
  double yLogo = 0;              // 0: in the header
  std::function<void()> volver;  // back arrow, on the touch's end
  std::function<void()> salir;   // "Si" of the log-out question
};

// A new group on top of the stage holding the frame; `contenido` receives the y where the
// screen's own content may start.
engine::GroupPtr construir(App& app, const Opciones& o, double* contenido = nullptr);

// The "Si" of a points screen's log-out question: `quitar` takes the screen away, then the log-in
// screen opens.
std::function<void()> cerrarSesion(App& app, std::function<void()> quitar);

// A handler that runs `fn` when a touch ends on the button.
ManejadorToque alTerminar(std::function<void()> fn);
// The same for a button inside a list: a touch that moves more than 10 units vertically from
// where it began is handed to `scroll`, so the list scrolls instead of choosing.
ManejadorToque enLista(App& app, std::weak_ptr<engine::ScrollView> scroll,
                       std::function<void(const Toque&)> fn);

// A label at the left and its value right-aligned at the right, on one line; returns the value.
std::shared_ptr<engine::Text> fila(App& app, const engine::GroupPtr& g, double y, std::string_view etiqueta,
                                   std::string_view valor, std::string_view fuente = "L",
                                   std::string_view fuenteValor = "L");

// A text whose top stays at `arriba` and whose lines end by `abajo`: on a screen too short for it
// at its size (a tablet, where the size grows with the width) the size steps down until it fits.
void ajustarAlto(engine::Text& texto, double arriba, double abajo);
// A text kept on one line of its box: the size steps down until the line fits.
void unaLinea(engine::Text& texto);

// A group that was built and is still on display.
inline bool visible(const engine::GroupPtr& g) { return g && !g->removed(); }

// Whether any points screen is on display.
bool hayPantallaPuntos(App& app);
// Removes every points screen (every step of the redemption flow included).
void cerrarTodas(App& app);

}  // namespace points
}  // namespace velmora
