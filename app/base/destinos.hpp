#pragma once

#include <functional>
#include <stdexcept>

namespace velmora {

class Screen;

// One screen a lower floor leads to by its role, wired in modulos.cpp to the module that holds it:
// the kit, the bars and the dialogs know which screens they open without knowing the screens.
class Destino {
 public:
  Destino() = default;
  explicit Destino(std::function<Screen*()> modulo) : modulo_(std::move(modulo)) {}

  // The screen, or null while it is not wired or its module is gone (the app being taken down).
  Screen* buscar() const { return modulo_ ? modulo_() : nullptr; }
  // The screen itself: a slot left unwired is a fault of the wiring.
  Screen& operator()() const {
    if (Screen* screen = buscar()) return *screen;
    throw std::logic_error("a screen slot was used before modulos.cpp wired it");
  }

 private:
  std::function<Screen*()> modulo_;
};

// Every screen the floors below the screens lead to by a fixed role. A screen chosen by the id on
// display goes through its row of the screen table instead (ScreenDescriptor::module).
struct Destinos {
  Destino login;
  Destino c_pass;
  Destino inicio;
  Destino menu;
  Destino chat;
  Destino terminos;
  Destino actualizar;
  Destino encuestas;
  Destino r_encuestas;
  Destino sedes;
  Destino solicitud_productos;
  Destino mis_cupos;
  Destino mis_cupos_2;
};

}  // namespace velmora
