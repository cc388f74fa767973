/*
 * Runs the quota search for a wizard step and gives the steps their tappable pictures.
 * buscarCupos() stores the callback and the document, then enviarBusqueda() sends the request and
 * calls itself again through reintentar() until a reply can be read or the resends are used up.
 * Taps look at enabled() when they arrive, so one button serves the step in both states.
 */
#include "quotas/paso_cupos.hpp"

#include "Controlador/webservices.hpp"
#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "engine/stage.hpp"
#include "marco/Notificaciones.hpp"
#include "quotas/mis_cupos.hpp"

namespace velmora {

// With no type chosen yet this gives 0.
int PasoCupos::tipo() const { return app.mis_cupos->returnSeleccion().value_or(0); }

std::shared_ptr<engine::Image> PasoCupos::boton(engine::Group& g, const std::string& picture,
                                                const std::string& label, float y, float size,
                                                std::function<void()> fn) {
  auto img = quotas::imagen(g, picture, kCentreX, y);
  if (!label.empty()) quotas::rotulo(g, label, kCentreX, y, "Ubuntu-B", size, engine::colors::white);
  if (img) {
    img->name = picture;
    // The tap counts as handled even while the step is disabled; only the action is skipped.
    img->addTap("paso_cupos", [this, fn = std::move(fn)](const engine::TapEvent&) {
      if (enabled()) fn();
      return true;
    });
  }
  return img;
}

void PasoCupos::flecha(engine::Group& g, std::function<void()> fn) {
  auto img = quotas::imagen(g, "volver_aportes.png", static_cast<float>(app.properties->left()) + 60,
                            static_cast<float>(app.properties->top()) + 170);
  if (!img) return;
  img->name = "volver_aportes.png";
  img->addTap("paso_cupos", [this, fn = std::move(fn)](const engine::TapEvent&) {
    if (enabled()) fn();
    return true;
  });
}

// With the group gone there is nothing to cover, so no box appears. Otherwise the step is disabled
// and shielded before the box opens.
void PasoCupos::falloAlInicio() {
  ocupado(false);
  if (!group()) return;
  Remove();
  Addline();
  // The box's button works through the app alone, since it tears down the current screen before
  // opening the type choice.
  App* a = &app;
  app.Notificaciones->Mns_Notificacion(kFalloSolicitud, [a] {
    a->properties->Destroy();
    a->mis_cupos->main();
  });
}

void PasoCupos::buscarCupos(std::function<void(const std::vector<quotas::Linea>&)> listo) {
  listo_ = std::move(listo);
  // Read once here, so each resend carries the same document.
  documento_ = documento();
  reenvios_ = 0;
  enviarBusqueda();
}

void PasoCupos::enviarBusqueda() {
  app.webservices->consultarCupos(road_, guard([this](const engine::NetworkEvent& ev) {
                                    ocupado(false);
                                    std::optional<std::vector<quotas::Linea>> lineas;
                                    if (!respuestaFallida(ev)) lineas = quotas::leerCupos(ev.response);
                                    // An empty list of lines still counts as a good reply; only a
                                    // failed or unreadable one is sent again. Failures 1 and 2
                                    // resend, failure 3 ends the search.
                                    if (lineas) {
                                      if (listo_) listo_(*lineas);
                                    } else if (!reintentar(++reenvios_, [this] { enviarBusqueda(); })) {
                                      // Sent three times: the failure notice.
                                      falloAlInicio();
                                    }
                                  }),
                                  documento_);
}

}  // namespace velmora
