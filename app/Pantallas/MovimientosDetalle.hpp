#pragma once

#include <string>

#include "base/Module.hpp"
#include "core/request_road.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/network.hpp"

namespace velmora {

// The movements of one kind (1 points in force, 2 redeemed, 3 expired): the service answers the
// summary and the movements as escaped XML, which reach the screen as JSON through the converter.
class MovimientosDetalle : public Module {
 public:
  using Module::Module;

  void inicio(int tipo);

  bool enPantalla() const { return group_ && !group_->removed(); }
  void quitar();

  // The converter's reply, shown for the kind given to inicio.
  void EventConversor(const engine::NetworkEvent& ev);

 private:
  void EventMovimientos(const engine::NetworkEvent& ev);
  void encabezado();

  engine::GroupPtr group_;
  engine::Lifetime life_;
  RequestRoad road_{app, life_};
  int tipo_ = 1;
  double yContenido_ = 0;
};

}  // namespace velmora
