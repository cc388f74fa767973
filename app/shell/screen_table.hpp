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
struct ScreenDescriptor {
  std::string_view id;
  // The module that registers the id.
  Screen& (*module)(App&);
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
  // The screen's own top bar, and the bar of a web view laid over it (null: none).
  engine::GroupPtr (*topBar)(App&);
  engine::GroupPtr (*webBar)(App&);
  // The top-bar remove/add pair for this id (null on the log-in road, whose bars are not touched
  // by dialogs and push messages).
  void (*barRemove)(App&);
  void (*barAdd)(App&);
  std::string_view barRemoveName, barAddName;
  // Log-out button of the bar, the confirmation it shows and that confirmation's No label.
  std::string_view logoutButton;
  void (*logoutConfirmation)(App&);
  std::string_view noLabel;
  // Whether the No button gives back the open menu when the menu state is 1.
  bool noRestoresMenu;
  // Left button of the screen's own top bar (its name picks image and handler; empty: no bar), and
  // whether the bar keeps it as its menu button: every menu bar does, and so do the back buttons
  // of "sedes" and "actualizar", which the pairs then find in the same place as a menu button.
  std::string_view leftButton{};
  bool leftInMenuSlot = false;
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

// The back flag and the menu state as the push popup and the dialog restores read them: a back
// flag of 1 counts only while a web view is on display, a menu state of 1 only while the menu is.
bool backFlagOnDisplay(App& app);
bool menuOpenOnDisplay(App& app);

}  // namespace velmora
