#include "core/screen_core.hpp"

#include "base/App.hpp"
#include "engine/engine.hpp"
#include "marco/Notificaciones.hpp"

namespace velmora {

ScreenCore::~ScreenCore() {
  if (group_) group_->removeSelf();
}

void ScreenCore::Destroy() {
  life_.renew();
  road_.dropped();
  if (!group_) return;
  release();
  group_->removeSelf();
  group_.reset();
  overlays_.clear();
}

void ScreenCore::Addline() { overlays_.push(*app.Notificaciones, group_, dimShift()); }

void ScreenCore::Destroyline() { overlays_.popLast(); }

bool ScreenCore::onDisplay() const { return grupoEnPantalla(group_); }

void ScreenCore::later(engine::Millis delay, std::function<void()> fn) {
  engine::after(app.engine.runtime(), life_, delay, std::move(fn));
}

void ScreenCore::enviar(const std::string& url, const Formulario& form, RequestRoad::Done done) {
  road_.post(url, engine::formBody(form), std::move(done));
}

void ScreenCore::enviar(const std::string& url, const std::string& body, RequestRoad::Done done) {
  road_.post(url, body, std::move(done));
}

bool ScreenCore::repetir(const std::string& url, const Formulario& form, RequestRoad::Done done) {
  return road_.again(url, engine::formBody(form), std::move(done));
}

void ScreenCore::cubrir() {
  Addline();
  Remove();
}

void ScreenCore::fallo() {
  ocupado(false);
  if (!group_) return;
  cubrir();
  app.Notificaciones->Mns_Notificacion(kFalloSolicitud);
}

}  // namespace velmora
