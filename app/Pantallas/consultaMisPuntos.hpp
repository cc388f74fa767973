#pragma once

#include "base/Module.hpp"
#include "core/request_road.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/network.hpp"

namespace velmora {

// The points hub (statement, movements, redemption) and the movements menu.
class consultaMisPuntos : public Module {
 public:
  explicit consultaMisPuntos(App& app);

  // The hub; asks the service whether the enrolment is active as it opens.
  void inicio();
  // The movements menu; sends nothing.
  void movimientos();

  bool enPantalla() const;
  void quitar();

 private:
  void chequeo(const engine::NetworkEvent& ev);
  void estadoDeCuenta();
  void respuestaEstado(const engine::NetworkEvent& ev);
  void redimir();
  void salirDelPlan();

  engine::GroupPtr hub_, menu_;
  engine::Lifetime life_;
  RequestRoad road_{app, life_};
  // The hub's opening check outlives the hub: a member who moved on to another points screen
  // still learns that the enrolment is not active. A new opening supersedes it, so it has a road of
  // its own.
  engine::Lifetime chequeo_;
  RequestRoad chequeoRoad_{app, chequeo_};
};

}  // namespace velmora
