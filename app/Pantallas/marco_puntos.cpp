/*
 * Builds the common frame of the points screens and the small helpers they lay on it. construir
 * stacks shield, backgrounds, header buttons, logo and texts into one new group, moving a running
 * y downwards that ends up in `contenido`. Its two header buttons act through alTerminar, while
 * enLista serves buttons that share their touch with a scrolling list. hayPantallaPuntos and
 * cerrarTodas ask or close the screen modules held by App, so this code keeps no state of its own.
 */
#include "Pantallas/marco_puntos.hpp"

#include <cmath>

#include "Pantallas/Catalogo.hpp"
#include "Pantallas/MisPuntosEstadoDeCuenta.hpp"
#include "Pantallas/MovimientosDetalle.hpp"
#include "Pantallas/consultaMisPuntos.hpp"
#include "Pantallas/inscripcion.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/panel.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "account/login.hpp"
#include "base/App.hpp"
#include "engine/engine.hpp"
#include "engine/util.hpp"

namespace velmora::points {

engine::GroupPtr construir(App& app, const Opciones& o, double* contenido) {
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  const double sup = p.barraSup();
  auto g = engine::newGroup(&app.engine.stage().root());
  if (o.escudo)
    app.boton->boton_invisible([](const Toque&) {}, p.centerX(), p.centerY(), p.width(), p.height(), g);
  app.panel->fondo_azul(g);
  app.panel->fondo_transparente(g);
  app.icono->LineaCompleta(g);
  App* owner = &app;
  // Weak because the log-out handler ends up stored inside this very group; a strong pointer there
  // would be a cycle that keeps the group alive after its removal.
  std::weak_ptr<engine::Group> weak = g;
  app.boton->boton_volver(p.left() + fs, sup + 0.8 * fs, g, alTerminar(o.volver), "volver");
  auto salir = o.salir;
  app.boton->boton_salir(p.right() - fs, sup + 0.8 * fs, g, alTerminar([owner, weak, salir] {
                           if (auto screen = weak.lock())
                             owner->icono->notificacionSalir("¿Desea cerrar sesión?", salir, screen);
                         }),
                         "volver");
  const double yLogo = o.yLogo > 0 ? o.yLogo : sup + fs;
  app.icono->logo(p.centerX(), yLogo, o.anchoLogo * p.width(), g);
  // The header and the logo each demand room and the lower edge wins. With sup 20, fs 20, a width
  // of 320 and the default logo: max(80, 40 + 19.2 + 18) = 80; with yLogo 100 it is 137.2.
  double y = std::max(sup + 3 * fs, yLogo + 0.15 * o.anchoLogo * p.width() + 0.9 * fs);
  if (!o.titulo.empty()) {
    // A long title (a catalogue's name) stays on its line above the subtitle; one too long even
    // for that keeps its top there and pushes what follows down by its further lines.
    if (auto t = app.texto->crear(o.titulo, p.centerX(), y, 0, 0, "center", 5, "B", "blanco", g)) {
      unaLinea(*t);
      // Zero for a title on one line. Three lines of 24 give 48: the centre moves down 24, which
      // leaves the top where a single line has it, and y moves the full 48.
      const double mas = static_cast<double>(t->lines().size() - 1) * t->lineHeight();
      t->y += static_cast<float>(mas / 2);
      y += mas;
    }
    y += 0.9 * fs;
  }
  if (!o.subtitulo.empty()) {
    app.texto->crear(o.subtitulo, p.left() + fs, y, 0.8 * p.width(), 0, "left", 1, "B", "morado", g);
    y += 0.8 * fs;
  }
  if (contenido) *contenido = y + 0.3 * fs;
  return g;
}

void ajustarAlto(engine::Text& texto, double arriba, double abajo) {
  const double alto = abajo - arriba;
  const float tam = texto.fontSize();
  // Half the size at most: smaller than that is no longer read comfortably.
  for (float f = tam; texto.height() > alto && f > 0.5f * tam;) {
    // The limit is tested before the step, so there are at most 14 steps and the last one ends at
    // about 0.49 of the starting size.
    f *= 0.95f;
    texto.setFont(texto.font(), f);
  }
  // Placed only now because each step changed the height. With `arriba` 100, a height of 40 and
  // anchorY 0.5, y becomes 120 and the top sits at 100.
  texto.y = static_cast<float>(arriba) + texto.height() * (texto.anchorY);
}

void unaLinea(engine::Text& texto) {
  const float tam = texto.fontSize();
  // A text that still wraps at the smallest size keeps its lines, so a caller must allow for more
  // than one, as construir does with its title.
  for (float f = tam; texto.lines().size() > 1 && f > 0.5f * tam;) {
    f *= 0.95f;
    texto.setFont(texto.font(), f);
  }
}

std::function<void()> cerrarSesion(App& app, std::function<void()> quitar) {
  // Holds the App by reference, so the callback must not outlive it. An empty `quitar` is skipped
  // and the log-in screen still opens.
  return [&app, quitar = std::move(quitar)] {
    if (quitar) quitar();
    app.login->main();
  };
}

ManejadorToque alTerminar(std::function<void()> fn) {
  // boton_invisible reports a finger lifted outside the button as Cancelled, so sliding off before
  // letting go does not run `fn`.
  return [fn = std::move(fn)](const Toque& t) {
    if (t.phase == engine::TouchPhase::Ended && fn) fn();
  };
}

ManejadorToque enLista(App& app, std::weak_ptr<engine::ScrollView> scroll,
                       std::function<void(const Toque&)> fn) {
  App* owner = &app;
  return [owner, scroll = std::move(scroll), fn = std::move(fn)](const Toque& t) {
    if (t.phase == engine::TouchPhase::Moved) {
      // Only vertical travel counts, and strictly: from 200, a move to 210 is still a press and
      // one to 211 goes to the list.
      if (std::abs(t.y - t.yStart) > 10) {
        if (auto sv = scroll.lock(); sv && !sv->removed())
          owner->engine.stage().takeOver(sv.get(), t.touchId);
      }
      return;
    }
    if (t.phase == engine::TouchPhase::Ended && fn) fn(t);
  };
}

std::shared_ptr<engine::Text> fila(App& app, const engine::GroupPtr& g, double y, std::string_view etiqueta,
                                   std::string_view valor, std::string_view fuente,
                                   std::string_view fuenteValor) {
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  app.texto->crear(etiqueta, p.left() + fs, y, 0.55 * p.width(), 0, "left", 3, fuente, "blanco", g);
  return app.texto->crear(valor, p.right() - fs, y, 0.35 * p.width(), 0, "right", 3, fuenteValor, "blanco",
                          g);
}

// Names the same five screens as cerrarTodas; a new points screen has to be added to both.
bool hayPantallaPuntos(App& app) {
  return app.consultaMisPuntos->enPantalla() || app.MisPuntosEstadoDeCuenta->enPantalla() ||
         app.MovimientosDetalle->enPantalla() || app.Catalogo->enPantalla() || app.inscripcion->enPantalla();
}

// Calls quitar without asking enPantalla first, so each quitar must also accept a screen that is
// not on display.
void cerrarTodas(App& app) {
  app.consultaMisPuntos->quitar();
  app.MisPuntosEstadoDeCuenta->quitar();
  app.MovimientosDetalle->quitar();
  app.Catalogo->quitar();
  app.inscripcion->quitar();
}

}  // namespace velmora::points
