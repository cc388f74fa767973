#pragma once

#include <array>
#include <span>
#include <string_view>

#include "engine/display.hpp"
#include "engine/types.hpp"

namespace velmora {

class App;
class Screen;

// Everything the shell, the bars, the dialogs and the push handler need to know about one
// first-generation screen id, in one row. Nothing else in the app keeps its own copy of these
// facts: read them here by id.
// A bar builder, a bar operation or a log-out confirmation, named as the bars and the dialogs
// name them. The bars and the dialogs carry them out (marco/); a row only names them, so that the
// table knows no module above it. Empty: the row has none.
struct BarraPorNombre {
  std::string_view nombre;
  explicit operator bool() const { return !nombre.empty(); }
  engine::GroupPtr operator()(App& app) const;
};
struct OperacionBarra {
  std::string_view nombre;
  explicit operator bool() const { return !nombre.empty(); }
  void operator()(App& app) const;
};
struct ConfirmacionSalida {
  std::string_view nombre;
  explicit operator bool() const { return !nombre.empty(); }
  void operator()(App& app) const;
};

struct ScreenDescriptor {
  std::string_view id;
  // What `cargarPantalla` opens for this id (a detail opens its list); empty: nothing.
  std::string_view opens;
  // Content screens probe reachability before building and carry a top bar with the logo.
  bool content;
  // The four screens of the log-in road disable with remove_Event/add_Event.
  bool loginRoad;
  // How long after Add (or add_Event) the screen answers taps again.
  engine::Millis enableDelay;
  // Addline moves the overlay 100 down so the top band stays bright (content screens).
  bool overlayShifted;
  // main sets the menu state to 0 while it builds.
  bool menuToZero;
  // Section code of the visit record sent when the screen opens; 0: none.
  int sectionCode;
  // main clears the back flag once its probe succeeded.
  bool clearsBackFlag;
  // The screen's own top bar, and the bar of a web view laid over it (empty: none).
  BarraPorNombre topBar;
  BarraPorNombre webBar;
  // The top-bar remove/add pair for this id (empty on the log-in road, whose bars are not touched
  // by dialogs and push messages).
  OperacionBarra barRemove;
  OperacionBarra barAdd;
  // Log-out button of the bar, the confirmation it shows and that confirmation's No label.
  std::string_view logoutButton;
  ConfirmacionSalida logoutConfirmation;
  std::string_view noLabel;
  // Whether the No button gives back the open menu when the menu state is 1.
  bool noRestoresMenu;
  // Left button of the screen's own top bar (its name picks image and handler; empty: no bar), and
  // whether the bar keeps it as its menu button: every menu bar does, and so do the back buttons
  // of "sedes" and "actualizar", which the pairs then find in the same place as a menu button.
  std::string_view leftButton{};
  bool leftInMenuSlot = false;

  // The module that registers the id, from the app's registry.
  Screen& module(App& app) const;
};

// The 25 screen ids, in registry order.
std::span<const ScreenDescriptor> screenTable();
// The row of an id; null for any other text (the web view and terms screen keep their opener's id).
const ScreenDescriptor* findScreen(std::string_view id);

// The destroy-all step's fixed order: the 25 registering modules, the menu, the web view and the
// terms screen (28 in all).
inline constexpr std::array<std::string_view, 28> kDestroyOrder = {
    "menu",           "v_aportes",    "aportes",     "solicitud_productos",
    "pago_productos", "notificacion", "inicio",      "login",
    "pass",           "chat",         "c_pass",      "o_pass",
    "terminos",       "encuestas",    "r_encuestas", "sedes",
    "convenios",      "creditos",     "v_creditos",  "actualizar",
    "pago_creditos",  "pago_aportes", "mis_cupos",   "mis_cupos_1",
    "mis_cupos_2",    "mis_cupos_3",  "mis_cupos_4", "certificados"};
// The module behind a name of kDestroyOrder (a screen id, or "menu", "chat", "terminos").
Screen* moduleByName(App& app, std::string_view name);

// The menu state as the push popup and the dialog restores read it: a menu state of 1 counts only
// while the menu is on display.
bool menuOpenOnDisplay(App& app);

}  // namespace velmora
