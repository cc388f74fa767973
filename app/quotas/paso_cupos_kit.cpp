/*
 * Keeps a second screen, kit_, in step with the wizard step that owns it. marcoKit() hides the
 * step's group and builds the frame, and from then on the overrides act on the kit screen; without
 * one they fall back to PasoCupos. Shields are stacked, one for each Addline() while the kit
 * stands, and Destroyline() takes off the newest.
 */
#include "quotas/paso_cupos_kit.hpp"

#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/panel.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "account/login.hpp"
#include "base/App.hpp"
#include "engine/engine.hpp"
#include "marco/navegacion.hpp"
#include "quotas/mis_cupos_1.hpp"

namespace velmora {

void PasoCuposKit::Destroy() {
  // kit_ hangs from the stage root, not from the step's group, so it has to be removed by hand.
  quitarKit();
  PasoCupos::Destroy();
}

void PasoCuposKit::Remove() {
  if (!kit_) return PasoCupos::Remove();
  setEnabled(false);
}

void PasoCuposKit::Add() {
  if (!kit_) return PasoCupos::Add();
  // Touches come back 100 ms late, not at once.
  later(100, [this] { setEnabled(true); });
}

void PasoCuposKit::Addline() {
  PasoCupos::Addline();
  if (!kit_) return;
  const auto& p = *app.propiedades;
  // Twice the screen's width and height about its centre, so it reaches past all the edges.
  escudos_.push_back(app.boton->boton_invisible([](const Toque&) {}, p.centerX(), p.centerY(), 2 * p.width(),
                                                2 * p.height(), kit_));
}

void PasoCuposKit::Destroyline() {
  PasoCupos::Destroyline();
  // Empty when the matching Addline() found no kit screen, or when quitarKit() has dropped the
  // shields since.
  if (escudos_.empty()) return;
  if (escudos_.back()) escudos_.back()->removeSelf();
  escudos_.pop_back();
}

void PasoCuposKit::quitarKit() {
  escudos_.clear();
  if (kit_) kit_->removeSelf();
  kit_.reset();
}

double PasoCuposKit::marcoKit(std::function<void()> volver) {
  // A second call replaces the frame instead of stacking another over it.
  quitarKit();
  // The kit screen alone stands for the step; the id stays registered for the dialogs.
  if (group()) group()->isVisible = false;
  app.navegacion->remove_Event();
  const auto& p = *app.propiedades;
  const double fs = app.fontsize;
  kit_ = engine::newGroup(&app.engine.stage().root());
  app.panel->fondo_azul(kit_);
  app.panel->fondo_transparente(kit_);
  app.icono->LineaCompleta(kit_);
  // Positions grow with the font size: with barraSup() 40 and fs 20 the buttons lie at 56, the
  // heading at 96 and the product name at 114.
  const double yBoton = p.barraSup() + 0.8 * fs;
  app.boton->boton_volver(
      p.left() + fs, yBoton, kit_,
      [this, volver = std::move(volver)](const Toque& t) {
        // enabled() is read at the release, not when the delay ends.
        if (alSoltar(t) && enabled()) later(100, volver);
      },
      "volver");
  app.boton->boton_salir(
      p.right() - fs, yBoton, kit_,
      [this](const Toque& t) {
        if (!alSoltar(t) || !enabled()) return;
        app.icono->notificacionSalir("¿Desea cerrar sesión?", guard([this] {
                                       Destroy();
                                       app.login->main();
                                     }));
      },
      "volver");
  app.icono->logo(p.centerX(), p.barraSup() + 0.8 * fs, 0.4 * p.width(), kit_);
  app.componente->navegacion_inferior(kit_);
  const double yTitulo = p.barraSup() + 2.8 * fs;
  if (auto h = quotas::imagen(*kit_, "ultilizar_cupo_text.png", static_cast<float>(p.centerX()),
                              static_cast<float>(yTitulo)))
    h->scale(0.75f, 0.75f);
  quotas::rotulo(*kit_, app.mis_cupos_1->returnProducto(), static_cast<float>(p.centerX()),
                 static_cast<float>(yTitulo + 0.9 * fs), "Ubuntu-B", 19, quotas::kMorado);
  return yTitulo;
}

}  // namespace velmora
