/*
 * Builds the bars along the top of the screens and runs what their buttons ask for. Create_Boton
 * turns a button name into a picture and a handler key; the key travels with the tap listener to
 * ejecutar, which picks the menu, back or log-out handler. The screen table says which buttons a
 * screen carries. The builders leave weak references to the bar's buttons in shared slots, and the
 * remove/add pairs go through those slots to detach and re-attach the taps. P_web, written by the
 * builders, tells a screen's own bar from a web view's; the pairs and the log-out both read it.
 */
#include "marco/navegacion_var.hpp"

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"

namespace velmora {

namespace {

constexpr engine::Color kTeal = engine::Color::rgb(1, 176, 184);
constexpr float kWidth = engine::DisplayMetrics::kContentWidth;
constexpr std::string_view kSalida = "on_off.png";
// kSalida and kClaveSalida are two halves of one mapping: claveSalida swaps the first suffix for
// the second, and ejecutar swaps it back to find the screen.
constexpr std::string_view kClaveSalida = "EventBoton_off";

// A left-hand button: the name a screen asks for, the picture it shows and the key its tap runs.
// Several names share a picture and differ only in the key, so "volver_s_p.png" looks like
// "volver.png" but runs EventBoton_vol_s_p. The names need no image file of their own.
struct Izquierdo {
  std::string_view nombre, imagen, clave;
};
constexpr Izquierdo kIzquierdos[] = {
    {"menu.png", "Images/menu.png", "EventBoton_men"},
    {"menu_solicitud_productos.png", "Images/menu.png", "EventBoton_men_s_p"},
    {"volver.png", "Images/volver.png", "EventBoton_vol"},
    {"volver_s_p.png", "Images/volver.png", "EventBoton_vol_s_p"},
    {"volver_o_p.png", "Images/volver.png", "EventBoton_vol_o_p"},
    {"volver_a_p.png", "Images/volver.png", "EventBoton_vol_a_p"},
};

// Null means the name is no left-hand button, which sends Create_Boton on to the log-out names.
const Izquierdo* izquierdoDe(std::string_view nombre) {
  for (const auto& b : kIzquierdos) {
    if (b.nombre == nombre) return &b;
  }
  return nullptr;
}

bool terminaEn(std::string_view s, std::string_view tail) {
  // The length is tested first because the subtraction is unsigned: for a shorter s it would wrap,
  // and substr would throw on a start past the end.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The content screen whose bars carry the log-out button `nombre`; null for any other name.
const ScreenDescriptor* pantallaDeSalida(std::string_view nombre) {
  // The first match wins, so a log-out name identifies a screen only while no other content row
  // carries it.
  for (const auto& row : screenTable()) {
    if (row.content && row.logoutButton == nombre) return &row;
  }
  return nullptr;
}

// Whether `nombre` is a log-out button: one of the content screens', the two password screens'
// shared one, or the read-only terms screen's.
bool esSalida(std::string_view nombre) {
  // The p_ and t_ names are listed by hand because the table search looks at content rows only;
  // their keys have handlers of their own in ejecutar.
  return nombre == "p_on_off.png" || nombre == "t_on_off.png" || pantallaDeSalida(nombre) != nullptr;
}

// "a_on_off.png" -> "a_EventBoton_off"; "on_off.png" -> "EventBoton_off".
std::string claveSalida(std::string_view nombre) {
  // Expects a name ending in kSalida, as the unsigned subtraction wraps for a shorter one.
  // "a_on_off.png" has 12 characters and the suffix 10, so the 2 characters "a_" are kept and the
  // key suffix goes behind them.
  std::string clave(nombre.substr(0, nombre.size() - kSalida.size()));
  clave += kClaveSalida;
  return clave;
}

// An unknown name gives an empty key, which alternar takes as nothing to do.
std::string claveIzquierda(std::string_view nombre) {
  const Izquierdo* b = izquierdoDe(nombre);
  return b ? std::string(b->clave) : std::string();
}

}  // namespace

navegacion_var::navegacion_var(App& app) : Module(app) {}

navegacion_var::~navegacion_var() = default;

// ---- buttons ----

std::shared_ptr<engine::Image> navegacion_var::Create_Boton(const std::string& name, float x, float y) {
  std::string imagen, clave;
  if (const Izquierdo* b = izquierdoDe(name)) {
    imagen = b->imagen;
    clave = b->clave;
  } else if (terminaEn(name, kSalida) && esSalida(name)) {
    imagen = "Images/on_off.png";
    // The suffix test in the condition above guarantees what claveSalida needs from the name.
    clave = claveSalida(name);
  } else {
    engine::log("navegacion_var: no button named " + name);
    return nullptr;
  }
  // The button starts out directly on the stage root; construir then moves it into its bar.
  // Another caller has to insert the result into a group of its own if it should move and vanish
  // with that group.
  auto image = engine::newImage(&app.engine.stage().root(), imagen);
  if (!image) return nullptr;
  image->x = x;
  image->y = y;
  image->name = name;
  attachTap(*image, clave);
  return image;
}

void navegacion_var::attachTap(engine::DisplayObject& button, const std::string& key) {
  // The key serves twice: as the listener's name, by which alternar removes it, and as the order
  // given to ejecutar. It is captured by value because callers pass temporaries. The stamp is
  // tested before this is used, so a tap arriving after the module's lifetime has ended does
  // nothing.
  button.addTap(key, [this, vivo = life_.stamp(), key](const engine::TapEvent&) {
    if (vivo) ejecutar(key);
    return true;
  });
}

void navegacion_var::alternar(const std::weak_ptr<engine::Image>& ref, const std::string& key, bool attach) {
  // A reference to a button of a bar that is gone (a web view closed by a log-out) is left alone.
  auto button = ref.lock();
  // An empty key comes from claveIzquierda when a row names no known left-hand button.
  if (!button || button->removed() || key.empty()) return;
  if (attach) {
    attachTap(*button, key);
  } else {
    button->removeTap(key);
  }
}

// Runs the handler of one key and stops at the first match. The p_ and t_ log-outs have to come
// before the suffix test: they end in the same suffix and would otherwise be looked up among the
// content screens.
void navegacion_var::ejecutar(const std::string& key) {
  if (key == "EventBoton_men") return EventBoton_men();
  if (key == "EventBoton_men_s_p") return EventBoton_men_s_p();
  if (key == "EventBoton_vol") return EventBoton_vol();
  if (key == "EventBoton_vol_s_p") return EventBoton_vol_s_p();
  if (key == "EventBoton_vol_o_p") return EventBoton_vol_o_p();
  if (key == "EventBoton_vol_a_p") return EventBoton_vol_a_p();
  if (key == "p_EventBoton_off") return p_EventBoton_off();
  if (key == "t_EventBoton_off") return t_EventBoton_off();
  if (terminaEn(key, kClaveSalida)) {
    // Undoes claveSalida: "a_EventBoton_off" has 16 characters and the suffix 14, so "a_" remains
    // and becomes "a_on_off.png", the name by which the table row is found.
    std::string nombre = key.substr(0, key.size() - kClaveSalida.size());
    nombre += kSalida;
    if (const ScreenDescriptor* row = pantallaDeSalida(nombre)) return cerrarSesion(row->id);
  }
  engine::log("navegacion_var: no handler " + key);
}

// ---- log-out ----

void navegacion_var::cerrarSesion(std::string_view id) {
  const ScreenDescriptor* row = findScreen(id);
  if (!row) return;
  // Chooses the layer that goes quiet under the confirmation: the open menu or the screen itself
  // under a screen's own bar, the chat view under a web view's bar. With any other P_web only the
  // bar is dealt with.
  if (P_web == "Inicio") {
    // The product-request list is disabled whatever the menu state says. Elsewhere a menu state
    // of 1 counts only while the menu is really there, as the No button's restore reads it: a
    // stale state would leave the screen live under the confirmation.
    if (id != "solicitud_productos" && menuOpenOnDisplay(app)) {
      app.destinos.menu().Remove();
      app.destinos.menu().Addline();
    } else {
      Screen& screen = row->module(app);
      screen.Remove();
      screen.Addline();
    }
  } else if (P_web == "Inicio var") {
    // Here the web view covers the screen named by id, so the view is the one to disable and that
    // screen is left as it is.
    app.destinos.chat().Remove();
    app.destinos.chat().Addline();
  }
  // Both entries of a row are optional, hence the tests. The bar loses its taps before the
  // confirmation is raised, so the log-out button cannot be tapped again beneath it.
  if (row->barRemove) row->barRemove(app);
  if (row->logoutConfirmation) row->logoutConfirmation(app);
}

void navegacion_var::p_EventBoton_off() {
  const std::string& id = app.navegacion->Respuesta_Pantalla();
  // Both password screens share one log-out button, so only the current screen id tells which form
  // to disable. Under any other id no form is touched, but the bar is still disabled and the
  // dialog still shown.
  const ScreenDescriptor* row = id == "o_pass" || id == "c_pass" ? findScreen(id) : nullptr;
  if (row) {
    Screen& form = row->module(app);
    form.remove_Event();
    form.Addline();
  }
  Remove_Pass();
  app.Notificaciones->p_On_off();
}

void navegacion_var::t_EventBoton_off() {
  app.destinos.terminos().Addline();
  Remove_Trat();
  app.Notificaciones->t_On_off();
}

// ---- menu toggles ----

void navegacion_var::EventBoton_men() {
  // The taps go before the slide starts, so that a second tap cannot reverse the menu state
  // halfway through.
  Remove();
  if (app.properties->Ver_Menu() == 0) {
    app.continuaciones.ejecutar("menu.Sacar_menu()");
  } else {
    app.continuaciones.ejecutar("menu.Entrar_menu()");
  }
  // Flipped only after the slide has been requested: the choice above needs the old value, where 0
  // means the menu is about to open. barraCubierta reads the state the same way, so a bar it
  // builds during those calls picks the right triangle.
  app.properties->Cambiar_Estado_Menu();
  // The home triangle keeps turning the same way: half a turn more at every tap.
  if (auto triangle = menu_iTI.lock()) triangle->rotation += 180;
}

void navegacion_var::EventBoton_men_s_p() {
  // The menu gives the bar its taps back when its slide has ended.
  if (const ScreenDescriptor* row = findScreen(app.navegacion->Respuesta_Pantalla()); row && row->barRemove) {
    row->barRemove(app);
  }
  auto triangle = menu_iTA.lock();
  if (app.properties->Ver_Menu() == 0) {
    app.continuaciones.ejecutar("menu.Sacar_menu()");
    // The angle is set outright here, unlike the home triangle's running half turns, so it follows
    // the menu state however often the button is tapped.
    if (triangle) triangle->rotation = 180;
  } else {
    app.continuaciones.ejecutar("menu.Entrar_menu()");
    if (triangle) triangle->rotation = 0;
  }
  app.properties->Cambiar_Estado_Menu();
}

// ---- back buttons ----

bool navegacion_var::abrir(std::string_view id) {
  // Opens a screen through its main and reports false for an id the table lacks. Callers whose
  // target is not fixed check it with findScreen before they destroy anything, since a failure
  // found here would come too late to keep the old view.
  const ScreenDescriptor* row = findScreen(id);
  if (!row) return false;
  row->module(app).main();
  return true;
}

void navegacion_var::EventBoton_vol() {
  // A copy, not a reference: Respuesta_Pantalla refers to navegacion's own string, which
  // navegacion::main overwrites when the opened screen registers, while abrir is still working
  // from this id.
  const std::string id = app.navegacion->Respuesta_Pantalla();
  if (!findScreen(id)) {
    // Nothing to return to: keep the view rather than leave an empty display.
    engine::log("navegacion_var: back with no screen below (current id '" + id + "')");
    return;
  }
  // The web view and the terms view use the same back key, so both are closed without asking which
  // one was up. The screen below never stopped being the current one, and its id is enough to
  // build it again.
  app.destinos.chat().Destroy();
  app.destinos.terminos().Destroy();
  abrir(id);
  P_Vol_0();
}

void navegacion_var::EventBoton_vol_s_p() {
  // The product-request screen remembers its own opener; under any other current id the opener
  // recorded by sedes is used. Both strings are copied because the current screen is destroyed
  // before the target is opened.
  const std::string current = app.navegacion->Respuesta_Pantalla();
  const std::string target = current == "solicitud_productos"
                                 ? app.destinos.solicitud_productos().Respuesta_Pantalla()
                                 : app.destinos.sedes().Respuesta_Pantalla();
  if (!findScreen(target)) {
    engine::log("navegacion_var: back with no recorded opener (current id '" + current + "')");
    return;
  }
  app.properties->Destroy();
  abrir(target);
  P_Vol_0();
}

void navegacion_var::EventBoton_vol_o_p() {
  // The forgotten-password screen, and a change-password screen that was not opened from the
  // personal-data screen, go back to the log-in screen.
  std::string target = "login";
  if (app.navegacion->Respuesta_Pantalla() == "c_pass" &&
      app.destinos.c_pass().Respuesta_Pantalla() == "actualizar") {
    target = "actualizar";
  }
  // The target is settled before this call because choosing it asks the c_pass screen, which may
  // be the very one being destroyed.
  app.properties->Destroy();
  abrir(target);
}

void navegacion_var::EventBoton_vol_a_p() {
  app.properties->Destroy();
  app.destinos.inicio().main();
}

// ---- remove/add pairs ----

void navegacion_var::par(std::string_view id, bool attach) {
  // Detaches or re-attaches both buttons of a content screen's bar; ids without a content row are
  // ignored. The left button's slot and key depend on the bar in place: the row's own under
  // "Inicio", the plain back button under "Inicio var".
  const ScreenDescriptor* row = findScreen(id);
  if (!row || !row->content) return;
  if (P_web == "Inicio") {
    alternar(row->leftInMenuSlot ? Boton_menu : Boton_volver, claveIzquierda(row->leftButton), attach);
  } else if (P_web == "Inicio var") {
    alternar(Boton_volver, "EventBoton_vol", attach);
  }
  // One call covers both kinds of bar, since barraWeb gives the web view the same log-out button
  // as the screen beneath it.
  alternar(Boton_on_off, claveSalida(row->logoutButton), attach);
}

// For bars whose two keys do not follow from a content row; the caller names them, and they must
// equal the keys Create_Boton attached or the removal will not find its listener.
void navegacion_var::parFijo(const char* leftKey, const char* logoutKey, bool attach) {
  alternar(Boton_volver, leftKey, attach);
  alternar(Boton_on_off, logoutKey, attach);
}

void navegacion_var::parWeb(bool attach) {
  alternar(Boton_volver, "EventBoton_vol", attach);
  // Over the log-in road the web view's bar has no log-out button.
  const ScreenDescriptor* row = findScreen(app.navegacion->Respuesta_Pantalla());
  // The slot may still refer to an earlier bar's log-out button, so it is touched only when the
  // current screen is one whose web bar has such a button.
  if (row && row->content) alternar(Boton_on_off, claveSalida(row->logoutButton), attach);
}

// ---- bars ----

engine::GroupPtr navegacion_var::construir(const Forma& forma) {
  // Assembles a bar from its description, back to front: band, logo, buttons, triangle, line. The
  // bar is returned off stage for the caller to insert, and parts whose image cannot be made are
  // simply left out.
  auto bar = engine::newOffstageGroup(app.engine.scene());
  const float left = static_cast<float>(app.properties->left());
  const float right = static_cast<float>(app.properties->right());
  // Centred at 50 and 100 high, the band covers y from 0 to 100; the buttons and the logo share
  // its centre.
  auto band = engine::newRect(bar.get(), kCentreX, 50, kWidth, 100);
  band->paint.fill = kTeal;
  if (forma.logo) {
    if (auto logo = engine::newImage(bar.get(), "Images/logo_little.png")) {
      logo->x = kCentreX;
      logo->y = 50;
    }
  }
  if (!forma.izquierdo.empty()) {
    // The slot is written even when the button is null, so it then refers to nothing and alternar
    // skips it. A form without a left button leaves both left slots as they were.
    auto button = Create_Boton(std::string(forma.izquierdo), left + 50, 50);
    if (button) bar->insert(button);
    (forma.hueco == Hueco::Menu ? Boton_menu : Boton_volver) = button;
  }
  if (!forma.salida.empty()) {
    auto button = Create_Boton(std::string(forma.salida), right - 50, 50);
    if (button) bar->insert(button);
    Boton_on_off = button;
  }
  // Home and the other menu screens keep their triangles in separate references because
  // EventBoton_men and EventBoton_men_s_p turn them by different rules.
  if (forma.triangulo != Triangulo::Ninguno) {
    auto triangle = engine::newImage(bar.get(), "Images/Triangulo_i.png");
    if (triangle) {
      triangle->x = left + 85;
      triangle->y = 50;
    }
    (forma.triangulo == Triangulo::Inicio ? menu_iTI : menu_iTA) = triangle;
  }
  if (forma.linea) {
    // Centred at 98 and 2 high, the line covers y from 97 to 99, just inside the band's lower
    // edge.
    auto line = engine::newRect(bar.get(), kCentreX, 98, kWidth, 2);
    line->paint.fill = engine::colors::white;
  }
  return bar;
}

engine::GroupPtr navegacion_var::barraPropia(std::string_view id) {
  const ScreenDescriptor* row = findScreen(id);
  // An empty group rather than null, so that the caller can insert the result without a test.
  if (!row || row->leftButton.empty()) return engine::newOffstageGroup(app.engine.scene());
  // The password screens' bars leave the bar mode alone: no dialog of theirs reads it.
  if (row->content) P_web = "Inicio";
  Forma forma;
  forma.logo = row->content;
  forma.izquierdo = row->leftButton;
  forma.hueco = row->leftInMenuSlot ? Hueco::Menu : Hueco::Volver;
  forma.salida = row->logoutButton;
  // The triangle goes with the two menu buttons only; a bar with a back button has none.
  if (row->leftButton == "menu.png") {
    forma.triangulo = Triangulo::Inicio;
  } else if (row->leftButton == "menu_solicitud_productos.png") {
    forma.triangulo = Triangulo::Otros;
  }
  // The home bar is the only one of these without the white line.
  forma.linea = row->leftButton != "menu.png";
  return construir(forma);
}

engine::GroupPtr navegacion_var::barraWeb(std::string_view id) {
  const ScreenDescriptor* row = findScreen(id);
  if (!row) return engine::newOffstageGroup(app.engine.scene());
  // Has to be set for the web view's buttons to work as a pair: from here on par uses the plain
  // back key and cerrarSesion disables the chat view instead of the screen.
  P_web = "Inicio var";
  Forma forma;
  forma.izquierdo = "volver.png";
  forma.salida = row->logoutButton;
  auto bar = construir(forma);
  P_Vol_1();
  return bar;
}

// A back button without a log-out button. P_web is left alone, so the mode of the previous bar
// stays in force.
engine::GroupPtr navegacion_var::Botones_login_navegacion() {
  Forma forma;
  forma.izquierdo = "volver.png";
  auto bar = construir(forma);
  P_Vol_1();
  return bar;
}

// The t_ name leads to t_EventBoton_off, which disables the terms view itself instead of looking
// up a content screen.
engine::GroupPtr navegacion_var::Botones_terminos_navegacion() {
  Forma forma;
  forma.logo = false;
  forma.izquierdo = "volver.png";
  forma.salida = "t_on_off.png";
  forma.linea = true;
  auto bar = construir(forma);
  P_Vol_1();
  return bar;
}

// Builds a look-alike of the menu bar whose buttons are plain pictures without taps. It leaves
// Boton_menu and Boton_on_off alone, so the pairs still reach the real bar's buttons.
engine::GroupPtr navegacion_var::barraCubierta(bool conLinea) {
  // The previous look-alike's triangle is taken away first, because menu_iT can follow only one.
  if (auto old = menu_iT.lock()) old->removeSelf();
  auto bar = engine::newOffstageGroup(app.engine.scene());
  const float left = static_cast<float>(app.properties->left());
  const float right = static_cast<float>(app.properties->right());
  auto band = engine::newRect(bar.get(), kCentreX, 50, kWidth, 100);
  band->paint.fill = kTeal;
  struct Plain {
    const char* file;
    float x;
  };
  const Plain plains[] = {{"Images/logo_little.png", kCentreX},
                          {"Images/menu.png", left + 50},
                          {"Images/on_off.png", right - 50}};
  for (const Plain& p : plains) {
    if (auto image = engine::newImage(bar.get(), p.file)) {
      image->x = p.x;
      image->y = 50;
    }
  }
  if (conLinea) {
    auto line = engine::newRect(bar.get(), kCentreX, 98, kWidth, 2);
    line->paint.fill = engine::colors::white;
  }
  // The triangle shows where the menu is going: up-pointing while it opens.
  const char* file = app.properties->Ver_Menu() == 0 ? "Images/Triangulo_s.png" : "Images/Triangulo_i.png";
  auto triangle = engine::newImage(bar.get(), file);
  menu_iT = triangle;
  if (triangle) {
    triangle->x = left + 85;
    triangle->y = 50;
    // Starts half a turn round and reaches the picture's own orientation after 500 ms, so the
    // arrow ends up pointing the way its file is drawn.
    triangle->rotation = 180;
    engine::TransitionParams turn;
    turn.time = 500;
    turn.rotation = 0.0f;
    app.engine.runtime().transition(triangle, std::move(turn));
  }
  return bar;
}

namespace {

// The builders and the remove/add pairs by the names the screen table gives them.
template <class Member>
struct PorNombre {
  // The text is the only link between the screen table and the member, so it has to match the
  // table's spelling exactly; the compiler checks the member but not the text.
  std::string_view nombre;
  Member miembro;
};

// A bar the screen table names but this list lacks is logged by BarraPorNombre and yields null.
// The search is linear, so the order of the entries does not matter.
constexpr PorNombre<engine::GroupPtr (navegacion_var::*)()> kBarras[] = {
    {"Botones_actualizar_navegacion", &navegacion_var::Botones_actualizar_navegacion},
    {"Botones_ad_navegacion_var", &navegacion_var::Botones_ad_navegacion_var},
    {"Botones_aportes_navegacion", &navegacion_var::Botones_aportes_navegacion},
    {"Botones_aportes_navegacion_var", &navegacion_var::Botones_aportes_navegacion_var},
    {"Botones_c_navegacion_var", &navegacion_var::Botones_c_navegacion_var},
    {"Botones_c_pass_navegacion", &navegacion_var::Botones_c_pass_navegacion},
    {"Botones_cer_navegacion_var", &navegacion_var::Botones_cer_navegacion_var},
    {"Botones_certificados_navegacion", &navegacion_var::Botones_certificados_navegacion},
    {"Botones_convenios_navegacion", &navegacion_var::Botones_convenios_navegacion},
    {"Botones_cr_navegacion_var", &navegacion_var::Botones_cr_navegacion_var},
    {"Botones_creditos_navegacion", &navegacion_var::Botones_creditos_navegacion},
    {"Botones_e_navegacion_var", &navegacion_var::Botones_e_navegacion_var},
    {"Botones_encuestas_navegacion", &navegacion_var::Botones_encuestas_navegacion},
    {"Botones_inicio_navegacion", &navegacion_var::Botones_inicio_navegacion},
    {"Botones_inicio_navegacion_var", &navegacion_var::Botones_inicio_navegacion_var},
    {"Botones_login_navegacion", &navegacion_var::Botones_login_navegacion},
    {"Botones_mc_1_navegacion_var", &navegacion_var::Botones_mc_1_navegacion_var},
    {"Botones_mc_2_navegacion_var", &navegacion_var::Botones_mc_2_navegacion_var},
    {"Botones_mc_3_navegacion_var", &navegacion_var::Botones_mc_3_navegacion_var},
    {"Botones_mc_4_navegacion_var", &navegacion_var::Botones_mc_4_navegacion_var},
    {"Botones_mc_navegacion_var", &navegacion_var::Botones_mc_navegacion_var},
    {"Botones_mis_cupos_1_navegacion", &navegacion_var::Botones_mis_cupos_1_navegacion},
    {"Botones_mis_cupos_2_navegacion", &navegacion_var::Botones_mis_cupos_2_navegacion},
    {"Botones_mis_cupos_3_navegacion", &navegacion_var::Botones_mis_cupos_3_navegacion},
    {"Botones_mis_cupos_4_navegacion", &navegacion_var::Botones_mis_cupos_4_navegacion},
    {"Botones_mis_cupos_navegacion", &navegacion_var::Botones_mis_cupos_navegacion},
    {"Botones_n_navegacion_var", &navegacion_var::Botones_n_navegacion_var},
    {"Botones_notificacion_navegacion", &navegacion_var::Botones_notificacion_navegacion},
    {"Botones_o_pass_navegacion", &navegacion_var::Botones_o_pass_navegacion},
    {"Botones_p_p_navegacion_var", &navegacion_var::Botones_p_p_navegacion_var},
    {"Botones_pa_navegacion_var", &navegacion_var::Botones_pa_navegacion_var},
    {"Botones_pago_aportes_navegacion", &navegacion_var::Botones_pago_aportes_navegacion},
    {"Botones_pago_creditos_navegacion", &navegacion_var::Botones_pago_creditos_navegacion},
    {"Botones_pago_productos_navegacion", &navegacion_var::Botones_pago_productos_navegacion},
    {"Botones_pc_navegacion_var", &navegacion_var::Botones_pc_navegacion_var},
    {"Botones_r_encuestas_navegacion", &navegacion_var::Botones_r_encuestas_navegacion},
    {"Botones_re_navegacion_var", &navegacion_var::Botones_re_navegacion_var},
    {"Botones_s_navegacion_var", &navegacion_var::Botones_s_navegacion_var},
    {"Botones_s_p_navegacion_var", &navegacion_var::Botones_s_p_navegacion_var},
    {"Botones_sedes_navegacion", &navegacion_var::Botones_sedes_navegacion},
    {"Botones_solicitud_productos_navegacion", &navegacion_var::Botones_solicitud_productos_navegacion},
    {"Botones_v_aportes_navegacion", &navegacion_var::Botones_v_aportes_navegacion},
    {"Botones_v_aportes_navegacion_var", &navegacion_var::Botones_v_aportes_navegacion_var},
    {"Botones_v_creditos_navegacion", &navegacion_var::Botones_v_creditos_navegacion},
    {"Botones_vcr_navegacion_var", &navegacion_var::Botones_vcr_navegacion_var},
};

// Each pair needs both its Add and its Remove entry: a missing name is only logged, and the taps
// then stay as they were.
constexpr PorNombre<void (navegacion_var::*)()> kOperaciones[] = {
    {"Add", &navegacion_var::Add},
    {"Add_AD", &navegacion_var::Add_AD},
    {"Add_Ap", &navegacion_var::Add_Ap},
    {"Add_C", &navegacion_var::Add_C},
    {"Add_CER", &navegacion_var::Add_CER},
    {"Add_CR", &navegacion_var::Add_CR},
    {"Add_E", &navegacion_var::Add_E},
    {"Add_MC", &navegacion_var::Add_MC},
    {"Add_MC_1", &navegacion_var::Add_MC_1},
    {"Add_MC_2", &navegacion_var::Add_MC_2},
    {"Add_MC_3", &navegacion_var::Add_MC_3},
    {"Add_MC_4", &navegacion_var::Add_MC_4},
    {"Add_N", &navegacion_var::Add_N},
    {"Add_PA", &navegacion_var::Add_PA},
    {"Add_PC", &navegacion_var::Add_PC},
    {"Add_PP", &navegacion_var::Add_PP},
    {"Add_RE", &navegacion_var::Add_RE},
    {"Add_S", &navegacion_var::Add_S},
    {"Add_SP", &navegacion_var::Add_SP},
    {"Add_VA", &navegacion_var::Add_VA},
    {"Add_VCR", &navegacion_var::Add_VCR},
    {"Remove", &navegacion_var::Remove},
    {"Remove_AD", &navegacion_var::Remove_AD},
    {"Remove_Ap", &navegacion_var::Remove_Ap},
    {"Remove_C", &navegacion_var::Remove_C},
    {"Remove_CER", &navegacion_var::Remove_CER},
    {"Remove_CR", &navegacion_var::Remove_CR},
    {"Remove_E", &navegacion_var::Remove_E},
    {"Remove_MC", &navegacion_var::Remove_MC},
    {"Remove_MC_1", &navegacion_var::Remove_MC_1},
    {"Remove_MC_2", &navegacion_var::Remove_MC_2},
    {"Remove_MC_3", &navegacion_var::Remove_MC_3},
    {"Remove_MC_4", &navegacion_var::Remove_MC_4},
    {"Remove_N", &navegacion_var::Remove_N},
    {"Remove_PA", &navegacion_var::Remove_PA},
    {"Remove_PC", &navegacion_var::Remove_PC},
    {"Remove_PP", &navegacion_var::Remove_PP},
    {"Remove_RE", &navegacion_var::Remove_RE},
    {"Remove_S", &navegacion_var::Remove_S},
    {"Remove_SP", &navegacion_var::Remove_SP},
    {"Remove_VA", &navegacion_var::Remove_VA},
    {"Remove_VCR", &navegacion_var::Remove_VCR},
};

// Serves both tables. The result points into the table itself, which lives as long as the program,
// and is null when no entry has that name.
template <class Tabla>
auto buscar(const Tabla& tabla, std::string_view nombre) -> decltype(&tabla[0]) {
  for (const auto& fila : tabla) {
    if (fila.nombre == nombre) return &fila;
  }
  return nullptr;
}

}  // namespace

engine::GroupPtr BarraPorNombre::operator()(App& app) const {
  const auto* fila = buscar(kBarras, nombre);
  if (!fila) {
    engine::log("navegacion_var: no bar named " + std::string(nombre));
    return nullptr;
  }
  // fila->miembro is evaluated first and then applied to the module by ->*, which is why the plain
  // pointer is fetched with get().
  return (app.navegacion_var.get()->*fila->miembro)();
}

void OperacionBarra::operator()(App& app) const {
  const auto* fila = buscar(kOperaciones, nombre);
  if (!fila) {
    engine::log("navegacion_var: no bar operation named " + std::string(nombre));
    return;
  }
  (app.navegacion_var.get()->*fila->miembro)();
}

bool backFlagOnDisplay(App& app) {
  // The flag alone is not enough: it counts only while the chat screen exists and is on display,
  // so a value left over from a closed view is not taken for an open one.
  if (app.navegacion_var->Navegacion_Consulta() != 1) return false;
  Screen* web = app.destinos.chat.buscar();
  return web && web->onDisplay();
}

}  // namespace velmora
