/*
 * Builds one screen for two purposes, joining the points plan or leaving it, with a Modo value
 * choosing the texts, the request and the messages. As it opens it asks for the enrolment status,
 * and a status that rules the action out, or a failed check, brings a notice that leads to the
 * main screen. "Continuar" sends the enrolment or the cancellation, and respuestaEnvio reports the
 * outcome. The mode is not kept in a member: the callbacks that need it capture it.
 */
#include "Pantallas/inscripcion.hpp"

#include "Controlador/webservices.hpp"
#include "Pantallas/marco_puntos.hpp"
#include "Pantallas/respuesta_puntos.hpp"
#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "base/Screen.hpp"
#include "engine/engine.hpp"

namespace velmora {

namespace {

constexpr const char* kBienvenida =
    "Te damos la bienvenida a VANTIQO, el plan de puntos en el que podrás redimir diferentes beneficios "
    "mientras realizas tus pagos y usas los productos de la Cooperativa TZ..";
// What leaving the plan means and how to confirm it; about as long as the screen's layout allows
// above the choice.
constexpr const char* kTextoCancelacion =
    "Al cancelar tu inscripción dejarás de participar en VANTIQO, el plan de puntos de la Cooperativa "
    "TZ. Si estás seguro de tu decisión, deja marcada la opción \"Acepto\" y toca \"Continuar\": la "
    "cooperativa registrará tu retiro del plan y te confirmará la cancelación. Si prefieres seguir "
    "participando, regresa a la pantalla anterior con la flecha de volver. Si más adelante cambias de "
    "opinión, podrás inscribirte de nuevo cuando quieras desde \"Mis puntos\", aceptando otra vez los "
    "términos y condiciones del programa.";
constexpr const char* kAceptarTerminos = "Tienes que aceptar los términos y condiciones.";

}  // namespace

bool inscripcion::enPantalla() const { return points::visible(group_); }

// Used when opening as well as when leaving, hence the test for an empty group. life_ is renewed
// first, which retires the guarded callbacks of the old opening.
void inscripcion::quitar() {
  life_.renew();
  road_.dropped();
  if (group_) group_->removeSelf();
  group_.reset();
  road_.busy(false);
}

void inscripcion::aInicio() {
  quitar();
  app.pantalla("inicio").main();
}

void inscripcion::aceptar() { construir(Modo::Inscripcion); }
void inscripcion::cancelar() { construir(Modo::Cancelacion); }

// Removes an earlier opening first, so going from enrolling to cancelling does not leave two
// groups on display. The order of the layout steps counts: the text is fitted before the choice is
// placed, because the choice's position is worked out from the fitted height.
void inscripcion::construir(Modo modo) {
  quitar();
  road_.opening();
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  const bool alta = modo == Modo::Inscripcion;
  points::Opciones o;
  o.anchoLogo = 0.7;
  o.yLogo = p.barraSup() + 3.2 * fs;
  o.titulo = alta ? "Inscripción al programa" : "Cancelar Inscripción";
  o.subtitulo = {};
  // The wait is tied to life_, so a screen closed or rebuilt during it does not jump to the main
  // screen afterwards.
  o.volver = life_.guard([this] { engine::after(app.engine.runtime(), life_, 100, [this] { aInicio(); }); });
  o.salir = life_.guard(points::cerrarSesion(app, [this] { quitar(); }));
  double y = 0;
  group_ = points::construir(app, o, &y);
  if (alta) {
    app.texto->crear("Mis puntos", p.centerX(), y - 0.2 * fs, 0, 0, "center", 1, "B", "blanco", group_);
    y += 0.8 * fs;
  }
  auto cuerpo = app.texto->crear(alta ? kBienvenida : kTextoCancelacion, p.left() + fs, y, 0.8 * p.width(), 0,
                                 "left", 3, "L", "blanco", group_);
  // The choice and "Continuar" under the text stay on screen: the text gives way.
  points::ajustarAlto(*cuerpo, y, p.bottom() - 4.1 * fs);
  // Half the height is added because the text's y is its centre. With a font size of 20 and the
  // bottom at 600, the choice lies at 520 or lower: a text ending at 450 gives 474, so 520 is
  // used, while one ending at 510 gives 534.
  const double yEleccion = std::max<double>(cuerpo->y + cuerpo->height() / 2 + 1.2 * fs, p.bottom() - 4 * fs);
  app.componente->selectRatio(group_, yEleccion, nullptr, Valor::selecion);
  app.boton->boton_amarillo(p.centerX(), yEleccion + 2 * fs, group_,
                            points::alTerminar(life_.guard([this, modo] { continuar(modo); })), "Continuar");

  // Enrolling waits for the status behind the busy indicator; cancelling asks the same question
  // quietly, which is why estadoInicial lowers the indicator in one mode and not in the other.
  if (alta) road_.busy(true);
  app.webservices->EstadoCuenta(
      road_, life_.guard([this, modo](const engine::NetworkEvent& ev) { estadoInicial(modo, ev); }));
}

void inscripcion::estadoInicial(Modo modo, const engine::NetworkEvent& ev) {
  if (!enPantalla()) return;
  const auto estado = points::estadoInscripcion(ev);
  if (estado == points::Inscripcion::Fallo) points::registrarFallo("inscripcion: consulta de estado", ev);
  // Here the absence of an enrolment is the good case: the notice carries no continuation and the
  // member stays on the form. An active enrolment or a failed check leads to the main screen.
  if (modo == Modo::Inscripcion) {
    road_.busy(false);
    if (estado == points::Inscripcion::NoInscrito) {
      app.icono->notificacion("Realiza tu inscripción");
    } else if (estado == points::Inscripcion::Activa) {
      app.icono->notificacionOnEvent(
          "Ya cuentas con una inscripción activa, por favor comunicate con la cooperativa", "inicio.main()",
          group_);
    } else {
      app.icono->notificacionOnEvent(points::kFalloConsulta, "inicio.main()", group_);
    }
    return;
  }
  // The indicator is left as it is, since by now it may belong to a cancellation already sent with
  // "Continuar". An active enrolment needs no message, being what a cancellation requires.
  if (estado == points::Inscripcion::NoInscrito) {
    app.icono->notificacionOnEvent("No cuentas con una inscripción activa.", "inicio.main()", group_);
  } else if (estado == points::Inscripcion::Fallo) {
    app.icono->notificacionOnEvent(points::kFalloConsulta, "inicio.main()", group_);
  }
}

void inscripcion::continuar(Modo modo) {
  if (!enPantalla()) return;
  if (app.named.verdadero(Valor::selecion)) {
    app.icono->notificacion(kAceptarTerminos);
    return;
  }
  // An enrolment or a cancellation under way: this tap sends nothing.
  auto respuesta = [this, modo](const engine::NetworkEvent& ev) { respuestaEnvio(modo, ev); };
  const bool enviado = modo == Modo::Inscripcion ? app.webservices->Aceptar(road_, respuesta)
                                                 : app.webservices->Rechazar(road_, respuesta);
  // Raised for a request that really went out, because its reply is what lowers the indicator
  // again; a refused tap would otherwise have no reply of its own to do so.
  if (enviado) road_.busy(true);
}

// A success ends in a notice that continues to the main screen. A failure shows a plain notice and
// keeps the form, so the member can tap "Continuar" again.
void inscripcion::respuestaEnvio(Modo modo, const engine::NetworkEvent& ev) {
  if (!enPantalla()) return;
  road_.busy(false);
  if (modo == Modo::Inscripcion) {
    if (points::inscripcionRegistrada(ev)) {
      app.icono->notificacionOnEvent("Tu inscripción ha sido exitosa.", "inicio.main()", group_);
    } else {
      // Reached by whatever reply does not count as a registered enrolment, so the log can also
      // hold replies that arrived without a network error.
      points::registrarFallo("inscripcion: inscripción", ev);
      app.icono->notificacion("No se pudo realizar tu inscripción, por favor intenta más tarde.");
    }
    return;
  }
  if (points::cancelacionRegistrada(ev)) {
    app.icono->notificacionOnEvent("Tu cancelación ha sido exitosa.", "inicio.main()", group_);
  } else {
    points::registrarFallo("inscripcion: cancelación", ev);
    app.icono->notificacion("No se pudo realizar tu cancelación, por favor intenta más tarde.");
  }
}

}  // namespace velmora
