#include "shell/empty_screen.hpp"

#include "App.hpp"
#include "dialogs/Notificaciones.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "shell/navegacion.hpp"
#include "shell/navegacion_var.hpp"
#include "shell/probe.hpp"
#include "shell/properties.hpp"
#include "shell/registro.hpp"
#include "shell/screen_table.hpp"

namespace velmora {

// id_ is declared before row_, so it is already filled when findScreen reads it; the parameter has
// been moved from by then.
EmptyScreen::EmptyScreen(App& app, std::string id) : Screen(app), id_(std::move(id)), row_(findScreen(id_)) {
  if (!row_) engine::log("EmptyScreen: unknown screen id " + id_);
}

int EmptyScreen::sectionCode() const { return row_ ? row_->sectionCode : 0; }

void EmptyScreen::main() {
  if (!row_) return;
  // A screen rebuilt without a destroy-all step in between (the web view's back button) must not
  // leave its old group behind.
  Destroy();
  if (row_->content && !probe::reachable(app)) {
    group_ = engine::newGroup();
    probe::buildNoConnectionScreen(app, *group_);
    return;
  }
  // Has to run before navegacion->main(id_) below, while the current id is still that of the
  // screen being left.
  opened(app.navegacion->Respuesta_Pantalla());
  if (row_->clearsBackFlag) app.navegacion_var->P_Vol_0();
  if (int code = sectionCode(); code != 0) registro::registroIngreso(app, code);
  if (row_->menuToZero) app.properties->Cambiar_Estado_Menu0();

  group_ = engine::newGroup();
  auto background = engine::newRect(
      group_.get(), engine::DisplayMetrics::kContentWidth / 2, engine::DisplayMetrics::kContentHeight / 2,
      engine::DisplayMetrics::kContentWidth, engine::DisplayMetrics::kContentHeight);
  background->paint.fill = engine::colors::white;
  if (row_->topBar) group_->insert(row_->topBar(app));
  group_->insert(app.navegacion->main(id_));
  enabled_ = true;
}

void EmptyScreen::Destroy() {
  if (group_) group_->removeSelf();
  group_.reset();
  overlays_.clear();
  ++*generation_;
  enabled_ = false;
}

void EmptyScreen::Remove() {
  if (!group_) return;
  enabled_ = false;
  app.navegacion->remove_Event();
}

void EmptyScreen::Add() {
  if (!group_ || !row_) return;
  // The weak pointer expires with the screen object, and the number goes stale when Destroy bumps
  // it: an Add asked for at 3 does nothing once a rebuild has made it 4.
  std::weak_ptr<std::uint64_t> guard = generation_;
  const std::uint64_t built = *generation_;
  auto enable = [this, guard, built] {
    auto gen = guard.lock();
    if (!gen || *gen != built || !group_) return;
    enabled_ = true;
    app.navegacion->add_Event();
  };
  if (row_->enableDelay <= 0) {
    enable();
  } else {
    app.engine.runtime().after(row_->enableDelay, enable);
  }
}

void EmptyScreen::Addline() {
  overlays_.push(*app.Notificaciones, group_, row_ && row_->overlayShifted ? 100.0f : 0.0f);
}

void EmptyScreen::Destroyline() { overlays_.popLast(); }

bool EmptyScreen::onDisplay() const { return grupoEnPantalla(group_); }

void EmptyScreenWithOpener::opened(const std::string& opener) {
  if (opener == screenId()) return;
  // If X opened the partner and the partner opens this screen, X is stored, so back skips the
  // partner.
  opener_ = opener == partner_ ? partnerOpener() : opener;
}

}  // namespace velmora
