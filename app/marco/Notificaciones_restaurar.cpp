#include <string>
#include <utility>

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/direccion_web.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "engine/log.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"

// What the dialogs' buttons do once the dialog is gone: give back the screen that opened it (its
// taps, its bar, an open menu or web view over it), or take the member on to the next screen.

namespace velmora {

// ---- what is on display ----

// A menu state or back flag left over from a log-out made from the menu or a web view counts only
// while that menu or web view is actually on display; the push popup reads them the same way.
int Notificaciones::menuEnPantalla() { return menuOpenOnDisplay(app) ? 1 : 0; }

bool Notificaciones::webEnPantalla() { return backFlagOnDisplay(app); }

// ---- restore ----

void Notificaciones::restaurar(const std::string& id) {
  const ScreenDescriptor* row = findScreen(id);
  if (!row) return;
  Screen& screen = row->module(app);
  screen.Destroyline();
  if (row->loginRoad) {
    screen.add_Event();
  } else {
    screen.Add();
  }
  if (row->barAdd) row->barAdd(app);
}

void Notificaciones::join() {
  const auto& links = app.RutasGlobales;
  auto it = links.find("Afiliarte");
  if (it == links.end() || !it->is_string() || !direccionWeb(it->get_ref<const std::string&>())) {
    // Without a join page the notice has nowhere to lead: give the form back instead.
    engine::log("Notificaciones: the link table has no 'Afiliarte' web page");
    restaurar(app.navegacion->Respuesta_Pantalla());
    return;
  }
  const std::string address = it->get<std::string>();
  app.properties->Destroy();
  app.continuaciones.ejecutar("chat.login_web()", address);
}

// ---- handlers ----

void Notificaciones::EventBoton_ipv() {
  quitar();
  const std::string id = app.navegacion->Respuesta_Pantalla();
  app.properties->Destroy();
  if (id == "login") {
    app.destinos.c_pass().main();
  } else {
    app.destinos.login().main();
  }
}

void Notificaciones::EventBoton_neu() {
  quitar();
  join();
}

void Notificaciones::EventBoton_neuR() {
  quitar();
  join();
}

void Notificaciones::EventBoton_iu() {
  quitar();
  restaurar(app.navegacion->Respuesta_Pantalla());
}

void Notificaciones::EventBoton_e() {
  quitar();
  restaurar(app.navegacion->Respuesta_Pantalla());
}

void Notificaciones::EventBoton_s_intenet() {
  quitar();
  restaurar(app.navegacion->Respuesta_Pantalla());
}

void Notificaciones::EventBoton_s_intenet_1() {
  quitar();
  app.properties->Destroy();
  app.destinos.login().main();
}

void Notificaciones::EventBoton_a() {
  quitar();
  const std::string opener = app.destinos.c_pass().Respuesta_Pantalla();
  app.properties->Destroy();
  if (opener == "actualizar") {
    app.destinos.actualizar().main();
  } else if (opener == "login") {
    app.destinos.terminos().main();
  } else {
    // An opener of neither kind has no next step; the log-in screen is the way on.
    app.destinos.login().main();
  }
}

void Notificaciones::EventBoton_t() {
  quitar();
  app.destinos.terminos().Destroyline();
  app.destinos.terminos().Add();
}

void Notificaciones::EventBoton_actualizar() {
  quitar();
  app.destinos.actualizar().Destroy();
  app.destinos.actualizar().main();
}

void Notificaciones::EventBoton_completar_intenet() {
  quitar();
  restaurar("r_encuestas");
}

void Notificaciones::EventBoton_completar_1_intenet() {
  quitar();
  app.destinos.r_encuestas().Destroy();
  app.destinos.encuestas().main();
}

void Notificaciones::EventBoton_PP_P() {
  quitar();
  restaurar(app.navegacion->Respuesta_Pantalla());
}

void Notificaciones::EventBoton_PP_N() {
  quitar();
  app.properties->Destroy();
  app.destinos.inicio().main();
}

void Notificaciones::EventBoton_nhc() {
  quitar();
  app.destinos.mis_cupos_2().Destroy();
  app.destinos.mis_cupos().main();
}

void Notificaciones::EventBoton_nhc_1() {
  quitar();
  restaurar("mis_cupos_3");
}

void Notificaciones::EventBoton_nhc_2() {
  quitar();
  restaurar("certificados");
}

void Notificaciones::EventBoton_nhc_3() {
  quitar();
  restaurar("certificados");
}

void Notificaciones::EventBoton_TR() {
  quitar();
  app.properties->Destroy();
  app.destinos.mis_cupos().main();
}

void Notificaciones::EventBoton_nea() {
  const int menuState = menuEnPantalla();
  quitar();
  const std::string id = app.navegacion->Respuesta_Pantalla();
  const ScreenDescriptor* row = findScreen(id);
  if (menuState == 1) {
    app.destinos.menu().Destroyline();
    app.destinos.menu().Add();
    if (row && row->content && row->barAdd) row->barAdd(app);
  } else if (row && row->content) {
    restaurar(id);
  }
}

void Notificaciones::EventBoton_o_notification() {
  auto wayOnward = std::move(wayOnward_);
  const int menuState = menuEnPantalla();
  const bool web = webEnPantalla();
  quitar();
  if (wayOnward) {
    // The box replaced a notice that was the member's only way on: show that notice again over
    // the still-disabled screen instead of giving back a screen with no way forward.
    wayOnward();
    return;
  }
  const std::string id = app.navegacion->Respuesta_Pantalla();
  if (web) {
    app.destinos.chat().Add();
    app.navegacion_var->Add_Var();
    return;
  }
  const ScreenDescriptor* row = findScreen(id);
  if (app.navegacion->c_terminos_condiciones()) {
    app.destinos.terminos().Destroyline();
    app.navegacion_var->Add_Trat();
    app.destinos.terminos().Add();
  }
  if (row && row->loginRoad) {
    Screen& form = row->module(app);
    form.Destroyline();
    form.add_Event();
  }
  if (menuState == 0 && row && row->content) restaurar(id);
  if (menuState == 1) {
    app.destinos.menu().Destroyline();
    app.destinos.menu().Add();
    if (row && row->content && row->barAdd) row->barAdd(app);
  }
}

void Notificaciones::EventBoton_si() {
  quitar();
  app.properties->Destroy();
  app.destinos.login().main();
}

void Notificaciones::EventBoton_no_de(const std::string& id, bool menuCase) {
  const int menuState = menuEnPantalla();
  quitar();
  const ScreenDescriptor* row = findScreen(id);
  const std::string mode = app.navegacion_var->returnvar();
  if (mode == "Inicio") {
    if (menuCase && menuState == 1) {
      app.destinos.menu().Destroyline();
      app.destinos.menu().Add();
    } else if (row) {
      Screen& screen = row->module(app);
      screen.Destroyline();
      screen.Add();
    }
  } else if (mode == "Inicio var") {
    app.destinos.chat().Destroyline();
    app.destinos.chat().Add();
  }
  if (row && row->barAdd) row->barAdd(app);
}

void Notificaciones::P_EventBoton_no() {
  quitar();
  const std::string id = app.navegacion->Respuesta_Pantalla();
  if (id == "o_pass" || id == "c_pass") {
    Screen& form = findScreen(id)->module(app);
    form.Destroyline();
    form.add_Event();
  }
  app.navegacion_var->Add_Pass();
}

void Notificaciones::T_EventBoton_no() {
  quitar();
  app.destinos.terminos().Destroyline();
  app.navegacion_var->Add_Trat();
}

}  // namespace velmora
