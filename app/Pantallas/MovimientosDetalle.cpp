/*
 * Shows the movements of one kind through two chained requests: the first reply is split into a
 * summary and a movements XML, and the XML goes out again for conversion into something the list
 * can be read from. The summary is kept in app.datos_guardados and the kind in tipo_; encabezado
 * combines them, so it must wait until the first reply has been stored. The busy indicator raised
 * in inicio spans both requests and is lowered on whichever path ends the chain.
 */
#include "Pantallas/MovimientosDetalle.hpp"

#include "Controlador/webservices.hpp"
#include "Pantallas/consultaMisPuntos.hpp"
#include "Pantallas/marco_puntos.hpp"
#include "Pantallas/respuesta_puntos.hpp"
#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "core/screen_base.hpp"
#include "engine/engine.hpp"

namespace velmora {

namespace {
struct Clase {
  const char* encabezado;
  int posicion;
  const char* vacio;
};
// The order matters, because clase() turns kind n into index n - 1.
constexpr Clase kClases[] = {
    {"Saldo total puntos: ", points::kSaldo, "No cuentas con puntos vigentes"},
    {"Total puntos utilizados: ", points::kUtilizados, "No cuentas con puntos redimidos"},
    {"Total puntos vencidos: ", points::kVencidos, "No cuentas con puntos vencidos"},
};
// A kind outside 1 to 3 falls back to the first entry, which keeps the index inside the table: 3
// gives index 2, while 0 and 7 both give index 0. The request in inicio still carries the number
// as it was given.
const Clase& clase(int tipo) { return kClases[(tipo >= 1 && tipo <= 3 ? tipo : 1) - 1]; }
}  // namespace

void MovimientosDetalle::quitar() {
  life_.renew();
  road_.dropped();
  if (group_) group_->removeSelf();
  group_.reset();
  road_.busy(false);
}

void MovimientosDetalle::inicio(int tipo) {
  quitar();
  road_.opening();
  tipo_ = tipo;
  road_.busy(true);
  points::Opciones o;
  o.titulo = "Mis puntos";
  o.subtitulo = "Detalle de movimientos";
  o.volver = life_.guard([this] {
    quitar();
    app.consultaMisPuntos->movimientos();
  });
  o.salir = life_.guard(points::cerrarSesion(app, [this] { quitar(); }));
  // construir writes the height where content may start into yContenido_; it is a member because
  // the heading and the list are placed later, when the replies come in.
  group_ = points::construir(app, o, &yContenido_);
  app.componente->navegacion_inferior(group_);
  app.webservices->MovimientosPuntos(
      road_, tipo, life_.guard([this](const engine::NetworkEvent& ev) { EventMovimientos(ev); }));
}

void MovimientosDetalle::EventMovimientos(const engine::NetworkEvent& ev) {
  if (!enPantalla()) return;
  if (respuestaFallida(ev)) {
    road_.busy(false);
    points::registrarFallo("MovimientosDetalle: movimientos", ev);
    app.icono->notificacion(points::kFalloConsulta);
    return;
  }
  const auto partes = points::dividirMovimientos(ev.response);
  app.datos_guardados = points::resumenPuntos(partes.resumen, 7);
  if (partes.xml.empty()) {
    // No movements XML at all: the figures are known, there is nothing to convert.
    road_.busy(false);
    encabezado();
    return;
  }
  // The indicator stays on here, since EventConversor is what ends the wait.
  app.webservices->ConversorPuntos(road_, points::desescaparMovimientos(partes.xml),
                                   life_.guard([this](const engine::NetworkEvent& c) { EventConversor(c); }));
}

void MovimientosDetalle::encabezado() {
  const auto& p = *app.propiedades;
  const Clase& c = clase(tipo_);
  app.texto->crear(std::string(c.encabezado) + points::valorResumen(app.datos_guardados, c.posicion),
                   p.centerX(), yContenido_ + 0.3 * app.fontsize, p.width(), 0, "center", 3, "B", "blanco",
                   group_);
}

void MovimientosDetalle::EventConversor(const engine::NetworkEvent& ev) {
  if (!enPantalla()) return;
  road_.busy(false);
  if (respuestaFallida(ev)) {
    points::registrarFallo("MovimientosDetalle: conversor", ev);
    // The summary came with the first reply, so the total can still be shown when the conversion
    // fails; the list alone is missing.
    encabezado();
    app.icono->notificacion(points::kFalloConsulta);
    return;
  }
  // This exact text stands for an empty list. The notice takes the place of heading and list, and
  // its continuation leads back to the movements menu.
  if (ev.response == points::kSinMovimientos) {
    app.icono->notificacionOnEvent(clase(tipo_).vacio, "consultaMisPuntos.movimientos()", group_);
    return;
  }
  encabezado();
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  const double top = yContenido_ + 1.0 * fs;
  // The list gets the space between the heading and 2.7 font sizes above the bottom edge: with a
  // font size of 20, yContenido_ at 100 and the bottom at 600, top is 120 and the height is 600 -
  // 54 - 120 = 426.
  const double alto = p.bottom() - 2.7 * fs - top;
  auto scroll = app.componente->scrollView(top, p.left(), p.width(), alto);
  group_->insert(scroll);
  const auto movs = points::leerMovimientos(ev.response);
  const double w = p.width();
  double y = 0.5 * fs;
  for (const auto& m : movs.filas) {
    app.texto->crear(m.nombre, fs, y, 0.6 * w, 0, "left", 3, "B", "blanco", scroll);
    app.texto->crear(m.saldo, w - fs, y, 0.3 * w, 0, "right", 3, "B", "blanco", scroll);
    app.texto->crear(componente::convertirfecha(m.fecha), fs, y + 0.55 * fs, 0.6 * w, 0, "left", 0.32 * fs,
                     "L", "blanco", scroll);
    app.icono->lineaBlanca(y + 1.0 * fs, fs, w - fs, scroll);
    // One movement takes 1.5 font sizes, so the first starts at 0.5 and the second at 2.0, which
    // leaves half a font size between a dividing line and the next name.
    y += 1.5 * fs;
  }
}

}  // namespace velmora
