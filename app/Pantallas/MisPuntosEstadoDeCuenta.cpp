/*
 * Builds the points statement from a status reply handed in as text, then asks for the member's
 * points rows and fills in the redeemed figure once they arrive. The parsed summary lives in
 * app.datos_guardados, which both the drawing code and the later reply handler read, so inicio has
 * to run before filas. Opening begins by tearing down the previous opening, and the callbacks are
 * tied to the current one through life_.
 */
#include "Pantallas/MisPuntosEstadoDeCuenta.hpp"

#include "Controlador/webservices.hpp"
#include "Pantallas/consultaMisPuntos.hpp"
#include "Pantallas/marco_puntos.hpp"
#include "Pantallas/respuesta_puntos.hpp"
#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "base/App.hpp"
#include "core/screen_base.hpp"
#include "engine/engine.hpp"

namespace velmora {

// Also runs at the start of inicio, so it has to work with no group on display. Renewing life_
// first retires the callbacks of the old opening before the group they refer to is removed.
void MisPuntosEstadoDeCuenta::quitar() {
  life_.renew();
  road_.dropped();
  if (group_) group_->removeSelf();
  group_.reset();
  road_.busy(false);
}

namespace {
// The expiry date in words; a summary without a usable date shows "N/A".
std::string fechaEnPalabras(const nlohmann::json& datos) {
  const std::string fecha = points::valorResumen(datos, points::kFechaVencimiento);
  const std::string palabras = componente::convertirfecha(fecha);
  // A text that convertirfecha hands back unchanged counts as not converted, so the raw value is
  // not shown.
  return palabras == fecha ? std::string("N/A") : palabras;
}
}  // namespace

void MisPuntosEstadoDeCuenta::inicio(const std::string& respuesta) {
  quitar();
  road_.opening();
  const double fs = app.fontsize;
  points::Opciones o;
  o.titulo = "Mis puntos";
  o.subtitulo = "Estado de cuenta";
  o.volver = life_.guard([this] {
    quitar();
    app.consultaMisPuntos->inicio();
  });
  o.salir = life_.guard(points::cerrarSesion(app, [this] { quitar(); }));
  double y = 0;
  group_ = points::construir(app, o, &y);
  y += 0.6 * fs;

  app.datos_guardados = points::resumenPuntos(respuesta, 6);
  const auto& datos = app.datos_guardados;
  // Only an empty balance value means nothing was ever earned; a balance of 0 is shown.
  const bool sinPuntos = datos.is_array() && !datos.empty() && datos[0].is_number() && datos[0] == 0;
  // Dividing lines lie half a step below their row: with a font size of 20 the step is 26, which
  // puts rows at y, y + 26, y + 52 and y + 78, and lines at y + 13, y + 39 and y + 65.
  const double paso = 1.3 * fs;
  points::fila(app, group_, y,
               "Puntos disponibles:", sinPuntos ? "" : points::valorResumen(datos, points::kSaldo));
  app.icono->LineaCompletaMedia(y + paso / 2, group_);
  // Drawn blank for now. The weak pointer leaves ownership of the label with the display and lets
  // filas find out whether it still exists.
  utilizados_ = points::fila(app, group_, y + paso, "Puntos redimidos:", "");
  app.icono->LineaCompletaMedia(y + 1.5 * paso, group_);
  points::fila(app, group_, y + 2 * paso, "Puntos próximos a vencer:",
               sinPuntos ? "" : points::valorResumen(datos, points::kProximosAVencer));
  app.icono->LineaCompletaMedia(y + 2.5 * paso, group_);
  points::fila(app, group_, y + 3 * paso, "Fecha de vencimiento:", sinPuntos ? "" : fechaEnPalabras(datos));
  if (sinPuntos)
    app.icono->notificacionOnEvent("No has ganado puntos aún", "consultaMisPuntos.inicio()", group_);

  app.componente->navegacion_inferior(group_);
  road_.busy(true);
  app.webservices->consultaPuntos(road_, life_.guard([this](const engine::NetworkEvent& ev) { filas(ev); }));
}

void MisPuntosEstadoDeCuenta::filas(const engine::NetworkEvent& ev) {
  if (!enPantalla()) return;
  road_.busy(false);
  if (respuestaFallida(ev)) {
    points::registrarFallo("MisPuntosEstadoDeCuenta: puntos", ev);
    return;
  }
  // The rows act as a gate: they must decode to an array, but the figure shown comes from the
  // summary that inicio stored.
  const nlohmann::json rows = points::decodificar(ev.response, "MisPuntosEstadoDeCuenta: puntos");
  if (!rows.is_array()) return;
  if (auto t = utilizados_.lock()) t->setText(points::valorResumen(app.datos_guardados, points::kUtilizados));
}

}  // namespace velmora
