#pragma once

#include <memory>
#include <string>

#include "base/Module.hpp"
#include "core/request_road.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/network.hpp"

namespace velmora {

// The points statement: balance, points used, points that expire next and their date, read from
// the status reply the hub got; the points used appear once the member's points rows arrive.
class MisPuntosEstadoDeCuenta : public Module {
 public:
  using Module::Module;

  void inicio(const std::string& respuesta);

  bool enPantalla() const { return group_ && !group_->removed(); }
  void quitar();

 private:
  void filas(const engine::NetworkEvent& ev);

  engine::GroupPtr group_;
  std::weak_ptr<engine::Text> utilizados_;
  engine::Lifetime life_;
  RequestRoad road_{app, life_};
};

}  // namespace velmora
