#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Module.hpp"
#include "engine/display.hpp"

namespace velmora {

// Compiled-in settings and the app-wide state of the first-generation screens. Together with the
// current screen id kept by `navegacion` it is the screen registry: `cargarPantalla` opens the
// screen of an id and `Destroy` is the destroy-all step every navigation runs first.
class properties : public Module {
 public:
  using Module::Module;

  // Settings, read at every use so a settings file can move them.
  std::string servidor() const;
  std::string servidor_base() const;
  std::string servidor_mispuntos() const;
  std::string segundoHost() const;
  std::string nombreAplicacion() const { return "Cooperativa Velmora"; }
  int versionAndroid() const { return 3; }
  int versionIOS() const { return 3; }
  std::string visorGoogle() const;
  std::string idPushwoosh() const;
  std::string pushVendor() const;
  std::string storeAndroid() const;
  std::string storeIos() const;
  std::string barcodeService() const;

  // Edges of the visible area in content units, from the engine's sizes at this moment.
  double top() const;
  double left() const;
  double bottom() const;
  double right() const;

  // Menu state: 0 closed, 1 open.
  void Cambiar_Estado_Menu0() { menu_ = 0; }
  void Cambiar_Estado_Menu() { menu_ = 1 - menu_; }
  int Ver_Menu() const { return menu_; }

  // The screen the in-screen back arrows return to.
  void Pantalla_Anterior(std::string id) { back_ = std::move(id); }
  const std::string& ReturnPantalla() const { return back_; }

  void Cer(int kind) { cer_ = kind; }
  int returnCer() const { return cer_; }

  void ingresarPlataform(std::string platform) { platform_ = std::move(platform); }
  const std::string& returnPlataform() const { return platform_; }

  // Opens the screen for an id (no destroy-all step of its own); unknown ids open nothing.
  void cargarPantalla(std::string_view id);
  // The destroy-all step: Destroy of the 28 screen modules in their fixed order; no state changes.
  void Destroy();
  // A step run once, at the end of the next destroy-all step (a kit screen left beneath the
  // branches or product-request screen goes when the member moves on from them).
  void alDestruir(std::function<void()> fn) { alDestruir_.push_back(std::move(fn)); }

  // "1234567" -> "1,234,567": a "," before every group of three in the leading run of digits.
  static std::string comma_value(std::string_view text);
  static std::string comma_value(long long number);
  static std::string comma_value(double number);

  // The log-in screen's three image buttons ("enviar.png", "Forget_Pass.png",
  // "Terminos_condiciones.png"); returned uninserted. Null when the image is missing.
  std::shared_ptr<engine::Image> Create_Boton(const std::string& name, float x, float y);

 private:
  int menu_ = 0;
  std::string back_ = "inicio";
  int cer_ = 0;
  std::string platform_;
  std::vector<std::function<void()>> alDestruir_;
};

}  // namespace velmora
