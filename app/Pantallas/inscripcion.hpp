#pragma once

#include "base/Module.hpp"
#include "core/request_road.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/network.hpp"

namespace velmora {

// The enrolment and cancellation screens of the points plan. Both ask the service for the
// enrolment state as they open and send the member's choice on "Continuar"; only one of them is on
// display at a time, so they share one group.
class inscripcion : public Module {
 public:
  using Module::Module;

  void aceptar();
  void cancelar();

  bool enPantalla() const;
  // Removes the screen; replies and delayed steps meant for it do nothing from then on.
  void quitar();

 private:
  enum class Modo { Inscripcion, Cancelacion };
  void construir(Modo modo);
  void continuar(Modo modo);
  void estadoInicial(Modo modo, const engine::NetworkEvent& ev);
  void respuestaEnvio(Modo modo, const engine::NetworkEvent& ev);
  void aInicio();

  engine::GroupPtr group_;
  engine::Lifetime life_;
  // An enrolment or a cancellation goes as the road's create: a second "Continuar" sends nothing
  // until its reply.
  RequestRoad road_{app, life_};
};

}  // namespace velmora
