#pragma once

#include <array>
#include <memory>
#include <string>

#include "base/Module.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"

namespace velmora {

// The bottom bar every first-generation screen carries. Building it is how a screen registers:
// the call records the screen's id as the current screen id and clears the terms-open flag.
class navegacion : public Module {
 public:
  // How far above the bottom edge the bar's highest button reaches (the centre button at its
  // largest): what lies above it stays clear of the bar.
  static constexpr float kAlto = 152;
  using Module::Module;

  // Records `id` as the current screen, clears the terms-open flag and returns a new bar (not
  // inserted anywhere: the screen puts it into its own group).
  engine::GroupPtr main(const std::string& id);
  // The current screen id; empty before the first screen registered.
  const std::string& Respuesta_Pantalla() const { return current_; }

  // Detach the bar's five tap listeners at once; re-attach them 50 ms after add_Event.
  void remove_Event();
  void add_Event();

  void terminos_condiciones() { terms_ = true; }
  bool c_terminos_condiciones() const { return terms_; }

  // The bar's button factory: "Images/" + name at (x, y) with the handler of that name.
  std::shared_ptr<engine::Image> Create_Boton(engine::Group& bar, const std::string& name, float x, float y);

  void EventBoton_s();
  void EventBoton_sp();
  void EventBoton_c();
  void EventBoton_ip();
  void EventBoton_p();

 private:
  void attachTap(engine::DisplayObject& button, const std::string& name);
  void openLink(const char* key);

  std::string current_;
  bool terms_ = false;
  struct Entry {
    std::weak_ptr<engine::Image> image;
    std::string name;
  };
  std::array<Entry, 5> buttons_;
  // The bar's delayed re-enable runs only while the module stands.
  engine::Lifetime life_;
};

}  // namespace velmora
