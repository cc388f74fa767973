#include "core/screen_base.hpp"

#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "core/probe.hpp"
#include "core/registro.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"

namespace velmora {

ScreenBase::ScreenBase(App& app, std::string id)
    : ScreenCore(app), id_(std::move(id)), row_(findScreen(id_)) {
  if (!row_) engine::log("screen: unknown screen id " + id_);
}

int ScreenBase::sectionCode() const { return row_ ? row_->sectionCode : 0; }

void ScreenBase::main() {
  if (!row_) return;
  // A screen rebuilt without a destroy-all step in between (the web view's back button) must not
  // leave its old group behind.
  Destroy();
  const bool visit = road_.opening();
  if (row_->content && !probe::reachable(app)) {
    group_ = engine::newGroup(&app.engine.stage().root());
    probe::buildNoConnectionScreen(app, *group_);
    return;
  }
  opened(app.navegacion->Respuesta_Pantalla());
  if (row_->clearsBackFlag) app.navegacion_var->P_Vol_0();
  // The road's own rebuild is the same visit: recording it again would log one visit per retry.
  if (int code = sectionCode(); visit && code != 0) registro::registroIngreso(app, code);
  if (row_->menuToZero) app.properties->Cambiar_Estado_Menu0();

  group_ = engine::newGroup(&app.engine.stage().root());
  auto background = engine::newRect(group_.get(), kCentreX, kCentreY, kContentW, kContentH);
  background->paint.fill = engine::colors::white;
  build(*group_);
  if (!group_) return;  // the content gave the screen up while it was built
  if (row_->topBar) group_->insert(row_->topBar(app));
  group_->insert(app.navegacion->main(id_));
  enabled_ = true;
}

void ScreenBase::Destroy() {
  ScreenCore::Destroy();
  enabled_ = false;
}

void ScreenBase::Remove() {
  if (!group_) return;
  enabled_ = false;
  app.navegacion->remove_Event();
}

void ScreenBase::Add() {
  if (!group_ || !row_) return;
  auto on = [this] {
    // The screen can be destroyed during the wait; it must not be enabled then.
    if (!group_) return;
    enabled_ = true;
    app.navegacion->add_Event();
    enable();
  };
  if (row_->enableDelay <= 0) {
    on();
  } else {
    later(row_->enableDelay, on);
  }
}

float ScreenBase::dimShift() const { return row_ && row_->overlayShifted ? 100.0f : 0.0f; }

bool ScreenBase::reconstruir() {
  return road_.rebuild([this] {
    app.properties->Destroy();
    main();
  });
}

bool ScreenBase::crear(const std::string& url, const Formulario& form,
                       std::function<void(const engine::NetworkEvent&)> done) {
  return road_.create(url, engine::formBody(form), std::move(done));
}

bool ScreenBase::mostrarRespuesta(const engine::NetworkEvent& ev, const char* que,
                                  const std::function<bool(const std::string& reply)>& mostrar) {
  if (respuestaFallida(ev)) {
    engine::log(id_ + ": " + que + " request failed");
    fallo();
    return false;
  }
  if (ev.response.empty()) {
    // The core system had nothing to say: the bars' menu and log-out stay the ways out.
    ocupado(false);
    return false;
  }
  if (!mostrar(ev.response)) {
    engine::log(id_ + ": " + que + " reply is no statement reply");
    fallo();
    return false;
  }
  ocupado(false);
  return true;
}

void ScreenBase::cubrirConBarra() {
  cubrir();
  if (row_ && row_->barRemove) row_->barRemove(app);
}

}  // namespace velmora
