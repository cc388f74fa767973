/*
 * Runs the points hub and the movements menu, and hands over from them to the statement, the
 * movement detail or the redemption flow. Both screens share life_ and road_, and opening either
 * starts with quitar, so they replace one another. The enrolment check sent as the hub opens
 * travels on its own road, and its answer is handled even when the hub has gone. The constructor
 * registers named continuations, through which notices on other screens find their way back here.
 */
#include "Pantallas/consultaMisPuntos.hpp"

#include "Controlador/webservices.hpp"
#include "Pantallas/Catalogo.hpp"
#include "Pantallas/MisPuntosEstadoDeCuenta.hpp"
#include "Pantallas/MovimientosDetalle.hpp"
#include "Pantallas/marco_puntos.hpp"
#include "Pantallas/respuesta_puntos.hpp"
#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "base/App.hpp"
#include "base/Screen.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/util.hpp"

namespace velmora {

namespace {
// Used both to register the continuation and to name it in the notice; the two texts have to match
// for the notice to find its action.
constexpr const char* kCerrarPlan = "consultaMisPuntos.cerrarPlan()";
}

consultaMisPuntos::consultaMisPuntos(App& app) : Module(app) {
  // The lambdas hold the App and look the module up when they run, not now, while it is still
  // being constructed.
  App* owner = &app;
  app.continuaciones.registrar("consultaMisPuntos.inicio()",
                               [owner](const nlohmann::json&) { owner->consultaMisPuntos->inicio(); });
  app.continuaciones.registrar("consultaMisPuntos.movimientos()",
                               [owner](const nlohmann::json&) { owner->consultaMisPuntos->movimientos(); });
  // The inactive-enrolment notice may show over any points screen: accepting it leaves the plan.
  app.continuaciones.registrar(kCerrarPlan,
                               [owner](const nlohmann::json&) { owner->consultaMisPuntos->salirDelPlan(); });
}

bool consultaMisPuntos::enPantalla() const { return points::visible(hub_) || points::visible(menu_); }

// Serves the hub and the menu alike, so either group may be empty. It leaves chequeo_ and
// chequeoRoad_ alone, which is how the opening check survives a move to another screen.
void consultaMisPuntos::quitar() {
  life_.renew();
  road_.dropped();
  if (hub_) hub_->removeSelf();
  if (menu_) menu_->removeSelf();
  hub_.reset();
  menu_.reset();
  road_.busy(false);
}

void consultaMisPuntos::salirDelPlan() {
  points::cerrarTodas(app);
  app.pantalla("inicio").main();
}

void consultaMisPuntos::inicio() {
  quitar();
  road_.opening();
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  points::Opciones o;
  o.titulo = "Mis puntos";
  o.subtitulo = "Consultas";
  o.volver = life_.guard([this] {
    // The delayed step is bound to life_, so closing the hub in the meantime cancels it.
    engine::after(app.engine.runtime(), life_, 100, [this] {
      quitar();
      app.pantalla("inicio").main();
    });
  });
  o.salir = life_.guard(points::cerrarSesion(app, [this] { quitar(); }));
  double y = 0;
  hub_ = points::construir(app, o, &y);
  y += 1.2 * fs;
  app.boton->boton_morado_largo(p.centerX(), y, hub_,
                                points::alTerminar(life_.guard([this] { estadoDeCuenta(); })),
                                "Estado de cuenta");
  app.boton->boton_morado_largo(p.centerX(), y + 1.7 * fs, hub_, points::alTerminar(life_.guard([this] {
                                  quitar();
                                  movimientos();
                                })),
                                "Movimientos");
  app.boton->boton_morado_largo(p.centerX(), y + 3.4 * fs, hub_,
                                points::alTerminar(life_.guard([this] { redimir(); })), "Redimir puntos");
  app.componente->navegacion_inferior(hub_);

  // The indicator is raised on road_ although the request uses chequeoRoad_. That way quitar can
  // lower it when the hub closes before the answer comes.
  road_.busy(true);
  // Retires the check of an earlier opening, so that reopening the hub quickly does not bring two
  // notices.
  chequeo_.renew();
  chequeoRoad_.dropped();
  chequeoRoad_.opening();
  // The callback is not wrapped in life_.guard as the buttons are: quitar renews life_, and the
  // answer would be lost with it.
  app.webservices->EstadoCuenta(chequeoRoad_, [this](const engine::NetworkEvent& ev) { chequeo(ev); });
}

void consultaMisPuntos::chequeo(const engine::NetworkEvent& ev) {
  // Another screen may be waiting on its own request by now: only the hub's indicator is ours.
  if (points::visible(hub_)) road_.busy(false);
  const auto estado = points::estadoInscripcion(ev);
  if (estado == points::Inscripcion::Activa) return;
  if (estado == points::Inscripcion::Fallo)
    points::registrarFallo("consultaMisPuntos: consulta de estado", ev);
  // The member left the plan meanwhile: nothing to say any more.
  if (!points::hayPantallaPuntos(app)) return;
  // No group is passed, because the hub may be closed by now while another points screen is up.
  app.icono->notificacionOnEvent(estado == points::Inscripcion::NoInscrito
                                     ? "Tu inscripción no se encuentra activa."
                                     : points::kFalloConsulta,
                                 kCerrarPlan, nullptr);
}

// Sends a fresh status request, separate from the opening check, because the statement is built
// from the text of this reply. Without an active enrolment, or on a failure, the hub stays up and
// the member can try again.
void consultaMisPuntos::estadoDeCuenta() {
  if (!points::visible(hub_)) return;
  road_.busy(true);
  app.webservices->EstadoCuenta(road_,
                                life_.guard([this](const engine::NetworkEvent& ev) { respuestaEstado(ev); }));
}

void consultaMisPuntos::respuestaEstado(const engine::NetworkEvent& ev) {
  if (!points::visible(hub_)) return;
  road_.busy(false);
  switch (points::estadoInscripcion(ev)) {
    case points::Inscripcion::Activa: {
      // Copied before quitar tears the hub down, so the statement receives a string that does not
      // depend on the event.
      const std::string texto = ev.response;
      quitar();
      app.MisPuntosEstadoDeCuenta->inicio(texto);
      break;
    }
    case points::Inscripcion::NoInscrito:
      app.icono->notificacion("No cuentas con una inscripción activa.");
      break;
    case points::Inscripcion::Fallo:
      points::registrarFallo("consultaMisPuntos: estado de cuenta", ev);
      app.icono->notificacion(points::kFalloConsulta);
      break;
  }
}

// Decides from the first stored login row. A TIPO_USUARIO that reads as the number 3 stops here
// with a notice and keeps the hub up; other values, including one that is not a number, go on to
// the catalogue.
void consultaMisPuntos::redimir() {
  if (!points::visible(hub_)) return;
  const nlohmann::json perfiles = app.fileSqlite->Ver_Datos_Login();
  std::string tipo;
  if (perfiles.is_array() && !perfiles.empty()) tipo = engine::jsonField(perfiles.front(), "TIPO_USUARIO");
  if (const auto n = points::comoNumero(tipo); n && *n == 3) {
    app.icono->notificacion("Usuario inactivo");
    return;
  }
  quitar();
  app.Catalogo->inicio();
}

// Reached from the hub, from the detail screen's back arrow and through the continuation of the
// same name, so it cannot assume that the hub or the menu is on display.
void consultaMisPuntos::movimientos() {
  quitar();
  road_.opening();
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  points::Opciones o;
  o.titulo = "Mis puntos";
  o.subtitulo = "Movimientos";
  // No quitar is needed before this call, as inicio begins with it.
  o.volver = life_.guard([this] { inicio(); });
  o.salir = life_.guard(points::cerrarSesion(app, [this] { quitar(); }));
  double y = 0;
  menu_ = points::construir(app, o, &y);
  y += 1.2 * fs;
  const char* etiquetas[] = {"Puntos Vigentes", "Puntos Redimidos", "Puntos Vencidos"};
  // The number serves as position, label index and kind: 1 sits at y, 2 at y + 1.7 and 3 at y +
  // 3.4 font sizes. The lambda captures it by value, since the loop is over by the time a button
  // is tapped.
  for (int tipo = 1; tipo <= 3; ++tipo) {
    app.boton->boton_morado_largo(p.centerX(), y + (tipo - 1) * 1.7 * fs, menu_,
                                  points::alTerminar(life_.guard([this, tipo] {
                                    quitar();
                                    app.MovimientosDetalle->inicio(tipo);
                                  })),
                                  etiquetas[tipo - 1]);
  }
  app.componente->navegacion_inferior(menu_);
}

}  // namespace velmora
