#pragma once

#include <string>

namespace velmora {

class App;

// The operations every first-generation screen offers to the registry, the bars, the menu, the
// dialogs and the push handler. Screens of the log-in road use remove_Event/add_Event in place of
// Remove/Add. Screens with pickers also offer Ocultar/Visible (and Ocultar1/Visible1).
class Screen {
 public:
  explicit Screen(App& app) : app(app) {}
  virtual ~Screen() = default;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  virtual void main() {}
  virtual void Destroy() {}
  virtual void Remove() {}
  virtual void Add() {}
  virtual void Addline() {}
  virtual void Destroyline() {}
  virtual void remove_Event() {}
  virtual void add_Event() {}
  virtual void Ocultar() {}
  virtual void Visible() {}
  virtual void Ocultar1() {}
  virtual void Visible1() {}
  // Whether the screen's group is on display now; the push popup and the dialog restores use it so
  // that a stale menu state or back flag never acts on a menu or web view that is gone.
  virtual bool onDisplay() const { return false; }
  // The screen that opened this one, where a screen keeps it (its back target); empty otherwise.
  virtual std::string Respuesta_Pantalla() const { return {}; }

 protected:
  App& app;
};

}  // namespace velmora
