/*
 * Draws the side menu over the current screen, slides it in and out, and turns a tap on an entry
 * into a screen change. A static table ties each entry's name to its picture, tap key and handler;
 * the layout code creates entries from it and a tap finds its handler through it. Sacar_menu reads
 * the member's data, builds the menu collapsed and slides it down; Entrar_menu slides it back up
 * but keeps the group. Section entries flip a flag and lay out the lower block again, while
 * navigation entries run the destroy step and then open their screen.
 */
#include "shell/menu.hpp"

#include <cmath>

#include "Pantallas/consultaMisPuntos.hpp"
#include "Pantallas/inscripcion.hpp"
#include "base/App.hpp"
#include "base/Scroll_Bar.hpp"
#include "base/imagenes.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"
#include "products/aportes.hpp"
#include "products/certificados.hpp"
#include "products/creditos.hpp"
#include "products/pago_aportes.hpp"
#include "products/pago_creditos.hpp"
#include "products/pantalla.hpp"
#include "quotas/mis_cupos.hpp"
#include "services/Notificacion.hpp"
#include "services/convenios.hpp"
#include "services/encuestas.hpp"
#include "shell/inicio.hpp"

namespace velmora {

namespace {

using nlohmann::json;

// The menu waits this far above its place while it is not shown.
constexpr float kOutOfSight = -1115;
constexpr engine::Millis kSlideMs = 800;
// Shared by the sub-entries, the triangle, the lower block and the timers that remove temporary
// pictures, so those pictures go as the slide ends. A separate value for one of them would make
// pictures vanish early or linger.
constexpr engine::Millis kSectionMs = 300;
constexpr engine::Millis kEnableDelay = 10;
constexpr float kListTop = 100;
constexpr float kListScroll = 3500;
// The list scroll bar of the menu: track, full offset and list range.
constexpr float kBarH = 700, kBarK = 643, kBarR = 300;
// Place of the statement entry inside the list. With the section closed the lower block starts at
// 100 and puts its first entry at 100 + 200 = 300, one row of 100 below this one.
constexpr float kStatementY = 200;

// The name identifies an entry in the layout and in lookups, the picture is a file under Images/,
// and the key names the tap listener that Remove takes off again.
struct Definicion {
  std::string_view nombre, imagen, clave;
  void (menu::*handler)();
};

// Names and keys must be unique, since both lookups stop at the first match. Pictures may repeat:
// aportes.png serves the statement's entry and, under the name aportes_p.png, the payment one, and
// their different keys lead to different handlers.
constexpr Definicion kEntradas[] = {
    {"inicio_boton.png", "inicio_boton.png", "EventBoton_in", &menu::EventBoton_in},
    {"estado_cuenta.png", "estado_cuenta.png", "EventBoton_ec", &menu::EventBoton_ec},
    {"aportes.png", "aportes.png", "EventBoton_ap", &menu::EventBoton_ap},
    {"creditos.png", "creditos.png", "EventBoton_cr", &menu::EventBoton_cr},
    {"certificados.png", "certificados.png", "EventBoton_ct", &menu::EventBoton_ct},
    {"aportes_creditos.png", "aportes_creditos.png", "EventBoton_c_ac", &menu::EventBoton_c_ac},
    {"paz_salvo.png", "paz_salvo.png", "EventBoton_c_ps", &menu::EventBoton_c_ps},
    {"declaracion_renta.png", "declaracion_renta.png", "EventBoton_c_dr", &menu::EventBoton_c_dr},
    {"pago_productos.png", "pago_productos.png", "EventBoton_pp", &menu::EventBoton_pp},
    {"aportes_p.png", "aportes.png", "EventBoton_ap_p", &menu::EventBoton_ap_p},
    {"creditos_p.png", "creditos.png", "EventBoton_cr_p", &menu::EventBoton_cr_p},
    {"mis_encuestas.png", "mis_encuestas.png", "EventBoton_me", &menu::EventBoton_me},
    {"alianza_convenios.png", "alianza_convenios.png", "EventBoton_ac", &menu::EventBoton_ac},
    {"notificaciones_.png", "notificaciones_.png", "EventBoton_mp", &menu::EventBoton_mp},
    {"mis_cupos.png", "mis_cupos.png", "EventBoton_mc", &menu::EventBoton_mc},
    {"mis_puntos.png", "mis_puntos.png", "EventBoton_mp1", &menu::EventBoton_mp1},
    {"consulta_mp.png", "consultas_mp.png", "EventBoton_co_mp", &menu::EventBoton_co_mp},
    {"inscripcion_mp.png", "Inscripcion_mp.png", "EventBoton_i_mp", &menu::EventBoton_i_mp},
    {"cancelar_mp.png", "cancelar_mp.png", "EventBoton_ca_mp", &menu::EventBoton_ca_mp},
    {"ahorros.png", "ahorros.png", "EventBoton_ah", &menu::EventBoton_ah},
};

const Definicion* definicion(std::string_view nombre) {
  for (const auto& d : kEntradas) {
    if (d.nombre == nombre) return &d;
  }
  return nullptr;
}

const Definicion* porClave(std::string_view clave) {
  for (const auto& d : kEntradas) {
    if (d.clave == clave) return &d;
  }
  return nullptr;
}

// Reads a store column that may come as a number or as text. "1" and 1 both give 1; a missing key,
// a null or text with no leading number gives 0.
double numero(const json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return (end && end != s.c_str()) ? v : 0;
  }
  return 0;
}

}  // namespace

// Both continuations capture this menu, so their names can be called only while it lives.
menu::menu(App& app) : ScreenCore(app) {
  // The bars' menu button slides the menu in and out by these names.
  app.continuaciones.registrar("menu.Entrar_menu()", [this](const nlohmann::json&) { Entrar_menu(); });
  app.continuaciones.registrar("menu.Sacar_menu()", [this](const nlohmann::json&) { Sacar_menu(); });
}

menu::~menu() = default;

// True when the credits' CODEUDOR values add up to the number of rows, which means "co-signer in
// every row" as long as the values are 0 or 1. Rows with 1 and "1" give 2 for 2 rows: true; 1 and
// 0 give 1 for 2: false. With no rows 0 equals 0, so the answer is true unless the contributions
// say otherwise.
bool menu::codeudorSolo(const json& creditos, const json& aportes) {
  double suma = 0;
  std::size_t filas = 0;
  if (creditos.is_array()) {
    for (const auto& row : creditos) {
      // Entries that are no objects count neither in the sum nor in the rows, so they cannot tip
      // the comparison.
      if (!row.is_object()) continue;
      suma += numero(row, "CODEUDOR");
      ++filas;
    }
  }
  bool solo = std::fabs(suma - static_cast<double>(filas)) < 1e-9;
  if (aportes.is_object()) {
    auto it = aportes.find("ESTADO");
    // Only the text "true" clears the result; a JSON boolean does not match the string test.
    if (it != aportes.end() && it->is_string() && it->get<std::string>() == "true") solo = false;
  }
  return solo;
}

// ---- entries ----

std::shared_ptr<engine::Image> menu::Create_Boton(const std::string& name, float x, float y) {
  const Definicion* d = definicion(name);
  if (!d) {
    engine::log("menu: no entry named " + name);
    return nullptr;
  }
  // The picture is created in a temporary offstage group because the caller's group is not known
  // here; entradaEn inserts it where it belongs.
  auto holder = engine::newOffstageGroup(app.engine.scene());
  auto image = engine::newImage(holder.get(), "Images/" + std::string(d->imagen));
  if (!image) return nullptr;
  // Dropping the holder leaves the image free for the caller's group.
  image->x = x;
  image->y = y;
  image->name = name;
  Item item{name, std::string(d->clave), image};
  attachTap(item);
  return image;
}

// Used when an entry is created and again by Add after a Remove. The item holds its picture
// weakly, so an entry whose picture has gone is passed over.
void menu::attachTap(Item& item) {
  auto image = item.imagen.lock();
  if (!image || image->removed()) return;
  const std::string clave = item.clave;
  // The stamp ties the tap to the present build of the menu: construir renews life_, and a tap
  // left from an earlier build then runs nothing, though it still counts as handled.
  image->addTap(clave, [this, vivo = life_.stamp(), clave](const engine::TapEvent&) {
    if (vivo) ejecutar(clave);
    return true;
  });
}

void menu::ejecutar(const std::string& clave) {
  // The key is looked up before the handler starts and not read afterwards. That matters because a
  // handler may rebuild the lower block and so remove the very entry whose tap is running.
  if (const Definicion* d = porClave(clave)) (this->*(d->handler))();
}

std::shared_ptr<engine::Image> menu::entradaEn(engine::Group& g, Items& items, const std::string& nombre,
                                               float y) {
  // Half the list's width centres the entry; 220 is half of the 440 that construir falls back on
  // when it cannot measure a picture.
  const float x = list_ ? list_->viewWidth() / 2 : 220;
  auto image = Create_Boton(nombre, x, y);
  if (!image) return nullptr;
  g.insert(image);
  const Definicion* d = definicion(nombre);
  // The group owns the picture and the item only watches it. Without this record Remove and Add
  // would not reach the entry. The definition cannot be null here, as Create_Boton has already
  // found it.
  items.push_back(Item{nombre, std::string(d->clave), image});
  return image;
}

std::shared_ptr<engine::Image> menu::trianguloEn(engine::Group& g, bool abierto, float y) {
  auto t = engine::newImage(&g, abierto ? "Images/Triangulo_s.png" : "Images/Triangulo_i.png");
  if (t) {
    t->x = (list_ ? list_->viewWidth() / 2 : 220) + 150;
    t->y = y;
  }
  return t;
}

std::vector<menu::Entrada> menu::entradas() const {
  std::vector<Entrada> out;
  // Statement sub-entries appear here only while their section is open, because collapsing it
  // clears subItems_. Section entries likewise exist only while the lower block is laid out with
  // them.
  for (const Items* items : {&fixedItems_, &subItems_, &lowerItems_}) {
    for (const auto& i : *items) {
      auto image = i.imagen.lock();
      if (image && !image->removed()) out.push_back(Entrada{i.nombre, i.imagen});
    }
  }
  return out;
}

std::shared_ptr<engine::Image> menu::entrada(std::string_view nombre) const {
  for (const auto& e : entradas()) {
    if (e.nombre == nombre) return e.imagen.lock();
  }
  return nullptr;
}

bool menu::entradaActiva(std::string_view nombre) const {
  const Definicion* d = definicion(nombre);
  auto image = entrada(nombre);
  // Being drawn is not enough: between Remove and the delayed Add an entry is visible but has no
  // listener, and the answer is false.
  return d && image && image->hasListener(std::string(d->clave));
}

// ---- layout ----

float menu::inicioBloque() const {
  // Leaves room for the open statement section. The last sub-entry lies at 280 for a co-signer and
  // at 350 otherwise, so the first lower entry, at start + 200, comes to 360 or 430, 80 below it.
  if (!statement_) return 100;
  return coSigner_ ? 160 : 230;
}

// Lays out everything under the statement entry from scratch, with y running down as each section
// adds its height. From 100 with all closed: certificates 300, payment 400, quota 500, points 600,
// surveys 700. With certificates open its sub-entries take 380, 460 and 540, and payment moves to
// 620.
void menu::bloqueInferior(float start) {
  if (lower_) lower_->removeSelf();
  lowerItems_.clear();
  lower_ = engine::newOffstageGroup(app.engine.scene());
  // Index 0 puts the block behind the sub-entries and the fixed entries, also when it is rebuilt
  // after them.
  if (list_) list_->insert(0, lower_);
  engine::Group& g = *lower_;
  float y = start + 200;
  entradaEn(g, lowerItems_, "certificados.png", y);
  trianguloEn(g, certificates_, y);
  if (certificates_) {
    entradaEn(g, lowerItems_, "aportes_creditos.png", y + 80);
    entradaEn(g, lowerItems_, "paz_salvo.png", y + 160);
    entradaEn(g, lowerItems_, "declaracion_renta.png", y + 240);
    y += 320;
  } else {
    y += 100;
  }
  // A co-signer gets no payment section and no gap for it: with all closed the quota entry moves
  // up from 500 to 400.
  if (!coSigner_) {
    entradaEn(g, lowerItems_, "pago_productos.png", y);
    trianguloEn(g, payment_, y);
    if (payment_) {
      entradaEn(g, lowerItems_, "aportes_p.png", y + 80);
      entradaEn(g, lowerItems_, "creditos_p.png", y + 160);
      y += 240;
    } else {
      y += 100;
    }
  }
  // The pre-approved quota sits with the products, after payment; the points plan, a service of
  // its own, follows it with its three sub-entries, before the surveys.
  entradaEn(g, lowerItems_, "mis_cupos.png", y);
  y += 100;
  entradaEn(g, lowerItems_, "mis_puntos.png", y);
  trianguloEn(g, points_, y);
  if (points_) {
    entradaEn(g, lowerItems_, "consulta_mp.png", y + 80);
    entradaEn(g, lowerItems_, "inscripcion_mp.png", y + 160);
    entradaEn(g, lowerItems_, "cancelar_mp.png", y + 240);
    y += 320;
  } else {
    y += 100;
  }
  entradaEn(g, lowerItems_, "mis_encuestas.png", y);
  entradaEn(g, lowerItems_, "alianza_convenios.png", y + 100);
  entradaEn(g, lowerItems_, "notificaciones_.png", y + 200);
}

// Replaces any earlier menu, which Entrar_menu leaves on the stage out of sight. Sacar_menu must
// set coSigner_ and the section flags first, since the layout reads them.
void menu::construir() {
  if (group_) group_->removeSelf();
  life_.renew();
  overlays_.clear();
  fixedItems_.clear();
  subItems_.clear();
  lowerItems_.clear();
  group_ = engine::newGroup(&app.engine.stage().root());
  engine::Group& g = *group_;
  if (auto fondo = engine::newImage(&g, "Images/fondo_menu.jpg")) {
    fondo->x = kCentreX;
    fondo->y = kCentreY + 93;
  }
  const float bottom = static_cast<float>(app.properties->bottom());
  float width = 440;
  {
    auto holder = engine::newOffstageGroup(app.engine.scene());
    // A throwaway picture is loaded just to learn the entries' width, which becomes the width of
    // the list.
    if (auto probe = engine::newImage(holder.get(), "Images/estado_cuenta.png")) width = probe->width();
  }
  engine::ScrollViewOptions o;
  o.width = width;
  // The list reaches from y 100 to the bottom edge and is placed by its centre: a bottom of 1100
  // gives height 1000 and centre 600. The lower limit keeps the height from going negative.
  o.height = std::max(0.f, bottom - kListTop);
  o.x = kCentreX;
  o.y = kListTop + o.height / 2;
  // A fixed height that holds the longest layout: with every section open the last entry lies at
  // 1610.
  o.scrollHeight = kListScroll;
  o.hideBackground = true;
  o.hideScrollBar = true;
  o.isBounceEnabled = false;
  o.horizontalScrollDisabled = true;
  list_ = engine::newScrollView(&g, o);

  bar_ = Scroll_Bar::crear(app.engine.scene(), kCentreX + 230, 180, kBarH, kBarK, kBarR);
  bar_->acoplar(list_);
  // The listener holds the bar weakly, so it does not keep the bar alive after release has dropped
  // it.
  std::weak_ptr<Scroll_Bar> weakBar = bar_;
  list_->setListener([weakBar](const engine::ScrollEvent& ev) {
    if (auto b = weakBar.lock()) b->listListener(ev);
  });
  g.insert(bar_->vista());
  // The bar and its caps start invisible; alternarEstadoCuenta fades them in and out with the
  // statement section.
  bar_->vista()->alpha = 0;
  caps_ = engine::newGroup(&g);
  if (bar_->tapaSuperior()) caps_->insert(bar_->tapaSuperior());
  if (bar_->tapaInferior()) caps_->insert(bar_->tapaInferior());
  caps_->alpha = 0;

  // Lower block below, statement sub-entries over it, the two top entries above both.
  lower_.reset();
  subs_ = engine::newOffstageGroup(app.engine.scene());
  fixed_ = engine::newOffstageGroup(app.engine.scene());
  list_->insert(subs_);
  list_->insert(fixed_);
  entradaEn(*fixed_, fixedItems_, "inicio_boton.png", 100);
  entradaEn(*fixed_, fixedItems_, "estado_cuenta.png", kStatementY);
  statementTriangle_ = trianguloEn(*fixed_, false, kStatementY);
  bloqueInferior(100);
  // The menu comes up over any screen with the bar, and the screens opened from it let its entries
  // go: decoded again at every opening, they cost the tap some 5 ms. Kept for the run (about
  // 1.3 MB), they are there at the next opening.
  for (const Items* items : {&fixedItems_, &lowerItems_}) {
    for (const auto& i : *items) {
      if (auto image = i.imagen.lock()) app.engine.assets().keepImage(image->path);
    }
  }
}

// ---- opening and closing ----

Screen* menu::pantallaDebajo() const {
  // The menu relies on the current id still naming the screen beneath it while it is open. An
  // unknown id or a row without content gives null, which the callers check.
  const ScreenDescriptor* row = findScreen(app.navegacion->Respuesta_Pantalla());
  return (row && row->content) ? &row->module(app) : nullptr;
}

void menu::cubrir() {
  quitarCubierta();
  const bool home = app.navegacion->Respuesta_Pantalla() == "inicio";
  cover_ = home ? app.navegacion_var->var_menu() : app.navegacion_var->var_menu_aportes();
  if (cover_) app.engine.stage().root().insert(cover_);
}

void menu::quitarCubierta() {
  if (cover_) cover_->removeSelf();
  cover_.reset();
}

void menu::finDeslizamiento() {
  // The screen id is read when the slide has ended, not when it began, so the bar is given back to
  // whichever screen is current by then.
  later(kSlideMs, [this] {
    quitarCubierta();
    const ScreenDescriptor* row = findScreen(app.navegacion->Respuesta_Pantalla());
    if (row && row->content && row->barAdd) row->barAdd(app);
  });
}

void menu::Sacar_menu() {
  // Worked out at every opening, so the layout follows what the store holds now.
  coSigner_ = codeudorSolo(app.fileSqlite->Ver_Datos_Creditos(), app.fileSqlite->Ver_Datos_Aportes());
  statement_ = certificates_ = payment_ = points_ = false;
  // The screen beneath loses its listeners before the menu is drawn; Entrar_menu gives them back.
  if (Screen* below = pantallaDebajo()) below->Remove();
  quitarCubierta();
  construir();
  // The sections' background and the points and quota screens' frame, which most entries lead
  // to, decode while the menu slides in; then home and the menu again, which they lead back to.
  preverImagenes(app, {"Images/fondo_aportes.png", "Vista/Imagenes/fondo_transparente.png",
                       "Images/fondo.jpg", "Images/mostrar_datos.png", "Images/actualizar_datos.png",
                       "Images/codigo_asociado.png", "Images/fondo_menu.jpg"});
  open_ = true;
  group_->y = kOutOfSight;
  engine::TransitionParams t;
  t.time = kSlideMs;
  t.y = 0;
  app.engine.runtime().transition(group_, t);
  cubrir();
  finDeslizamiento();
}

void menu::Entrar_menu() {
  cubrir();
  if (Screen* below = pantallaDebajo()) below->Add();
  open_ = false;
  if (group_) {
    // Closing may begin while the opening slide still runs; left alone, that one would go on
    // pulling y towards 0 against this one.
    app.engine.runtime().cancelTransitionsOf(group_.get());
    engine::TransitionParams t;
    t.time = kSlideMs;
    t.y = kOutOfSight;
    app.engine.runtime().transition(group_, t);
  }
  finDeslizamiento();
}

void menu::Destroy() {
  quitarCubierta();
  ScreenCore::Destroy();
  open_ = false;
}

void menu::release() {
  list_.reset();
  bar_.reset();
  caps_.reset();
  lower_.reset();
  subs_.reset();
  fixed_.reset();
  statementTriangle_.reset();
  fixedItems_.clear();
  subItems_.clear();
  lowerItems_.clear();
}

// The group stays on the stage after closing, so its presence alone proves nothing; open_ tells a
// shown menu from one waiting out of sight.
bool menu::onDisplay() const { return open_ && grupoEnPantalla(group_); }

// ---- disabling ----

void menu::Remove() {
  // Cancels an Add still waiting its 10 ms, which would otherwise put the taps back after this
  // call.
  enable_.renew();
  for (Items* items : {&fixedItems_, &subItems_, &lowerItems_}) {
    for (auto& i : *items) {
      if (auto image = i.imagen.lock()) image->removeTap(i.clave);
    }
  }
}

void menu::Add() {
  if (!group_) return;
  later(kEnableDelay, enable_.guard([this] {
    for (Items* items : {&fixedItems_, &subItems_, &lowerItems_}) {
      for (auto& i : *items) attachTap(i);
    }
  }));
}

// ---- sections ----

void menu::subEstadoCuenta(float fromY, bool slideIn) {
  // Draws one half of the statement animation. Opening creates real entries, moves them to the
  // statement's place and slides them down; closing slides plain pictures up. The copy of the
  // statement entry is inserted last and so hides them at the start or end of the way.
  if (!subs_) return;
  // The sub-entries come out from under (or go back under) a copy of the statement entry.
  struct Sub {
    const char* nombre;
    float y;
  };
  std::vector<Sub> subs;
  if (!coSigner_) subs.push_back({"aportes.png", 280});
  // For a co-signer credits is the only sub-entry and takes the first place, 280, instead of 350.
  subs.push_back({"creditos.png", coSigner_ ? 280.f : 350.f});
  if (slideIn) {
    // The sections these lead to, then home and the menu again, which they lead back to.
    preverImagenes(app, {"Images/fondo_aportes.png", "Images/creditos_text.png",
                         "Images/boton_productos1.png", "Images/volver_aportes.png", "Images/volver.png",
                         "Images/fondo.jpg", "Images/mostrar_datos.png", "Images/actualizar_datos.png",
                         "Images/codigo_asociado.png", "Images/fondo_menu.jpg"});
  }
  auto& rt = app.engine.runtime();
  std::vector<std::shared_ptr<engine::Image>> drawn;
  for (const auto& s : subs) {
    std::shared_ptr<engine::Image> image;
    if (slideIn) {
      image = entradaEn(*subs_, subItems_, s.nombre, s.y);
    } else {
      // Going back: plain pictures without taps.
      image = engine::newImage(subs_.get(), std::string("Images/") + s.nombre);
      if (image) {
        image->x = list_ ? list_->viewWidth() / 2 : 220;
        image->y = s.y;
      }
    }
    if (!image) continue;
    drawn.push_back(image);
    engine::TransitionParams t;
    t.time = kSectionMs;
    if (slideIn) {
      image->y = fromY;
      t.y = s.y;
    } else {
      t.y = fromY;
    }
    rt.transition(image, t);
  }
  auto copy = engine::newImage(subs_.get(), "Images/estado_cuenta.png");
  if (copy) {
    copy->x = list_ ? list_->viewWidth() / 2 : 220;
    copy->y = fromY;
  }
  if (!slideIn) {
    // Weak references let the timer skip pictures that have already gone, for instance when the
    // menu was built anew meanwhile.
    std::vector<std::weak_ptr<engine::DisplayObject>> gone;
    gone.reserve(drawn.size());
    for (auto& d : drawn) gone.push_back(d);
    if (copy) gone.push_back(copy);
    later(kSectionMs, [gone] {
      for (const auto& w : gone) {
        if (auto o = w.lock()) o->removeSelf();
      }
    });
  } else if (copy) {
    // The copy only hides the entries while they come out.
    std::weak_ptr<engine::DisplayObject> weakCopy = copy;
    later(kSectionMs, [weakCopy] {
      if (auto o = weakCopy.lock()) o->removeSelf();
    });
  }
}

void menu::alternarEstadoCuenta() {
  if (!group_ || !list_) return;
  auto& rt = app.engine.runtime();
  // The same distances by which inicioBloque moves the block: 160 - 100 = 60 and 230 - 100 = 130.
  // The two must change together, or the block jumps as its slide begins.
  const float shift = coSigner_ ? 60.f : 130.f;
  statement_ = !statement_;
  if (!statement_) {
    // Collapsing: the sub-entries lose their taps and go back under the entry.
    for (auto& i : subItems_) {
      if (auto image = i.imagen.lock()) image->removeSelf();
    }
    // Cleared before subEstadoCuenta runs, which draws its own pictures for the way back.
    subItems_.clear();
  }
  if (statementTriangle_) statementTriangle_->removeSelf();
  statementTriangle_ = trianguloEn(*fixed_, statement_, kStatementY);
  if (statementTriangle_) {
    // The new triangle starts turned by 180 degrees and rotates to 0, so the swap of pictures
    // looks like one triangle turning.
    statementTriangle_->rotation = 180;
    engine::TransitionParams t;
    t.time = kSectionMs;
    t.rotation = 0;
    rt.transition(statementTriangle_, t);
  }
  subEstadoCuenta(kStatementY, statement_);
  bloqueInferior(inicioBloque());
  // The block is already laid out for its new state, and this offset shows it where it was.
  // Opening for a non-co-signer: certificates is built at 430, shown at 430 - 130 = 300, then
  // slides down to 430.
  lower_->y = statement_ ? -shift : shift;
  engine::TransitionParams slide;
  slide.time = kSectionMs;
  slide.y = 0;
  rt.transition(lower_, slide);

  engine::TransitionParams fade;
  fade.time = kSectionMs;
  fade.alpha = statement_ ? 1.f : 0.f;
  rt.transition(caps_, fade);
  rt.transition(bar_->vista(), fade);
  bar_->vista()->scrollToPosition(-bar_->K(), 0);
  if (!statement_) list_->scrollToPosition(0, kSectionMs);

  // No entry reacts while things move, so a second tap cannot start another toggle halfway. The
  // guard must be taken after Remove, which renews enable_ and would void an earlier one. Taps
  // return after 300 ms plus Add's own 10.
  Remove();
  later(kSectionMs, enable_.guard([this] { Add(); }));
}

void menu::alternarSeccion(bool& flag) {
  if (!list_) return;
  // The flag is a reference to the menu's own member and must flip before the layout reads it. The
  // block is replaced at once without a slide, and its new entries carry their taps from creation.
  flag = !flag;
  bloqueInferior(inicioBloque());
}

void menu::EventBoton_ec() { alternarEstadoCuenta(); }
void menu::EventBoton_ct() { alternarSeccion(certificates_); }
void menu::EventBoton_pp() {
  alternarSeccion(payment_);
  // The flag has already been flipped here, so the pictures are fetched on opening the section and
  // not on closing it.
  if (payment_) products::preverPagos(app);
}
void menu::EventBoton_mp1() {
  alternarSeccion(points_);
  if (!points_) return;
  // The points screens' own frame (its full-screen picture is the dearest to decode), then home
  // and the menu again, which they lead back to.
  preverImagenes(app,
                 {"Vista/Imagenes/fondo_transparente.png", "Vista/Imagenes/volver.png",
                  "Vista/Imagenes/salirPuerta.png", "Vista/Imagenes/logo.png", "Images/fondo.jpg",
                  "Images/logo_little.png", "Images/menu.png", "Images/on_off.png", "Images/Triangulo_i.png",
                  "Images/bienvenida.png", "Images/bienvenido.png", "Images/mostrar_datos.png",
                  "Images/actualizar_datos.png", "Images/codigo_asociado.png", "Images/fondo_menu.jpg"});
}

// ---- navigation ----

void menu::EventBoton_in() {
  // The destroy step comes first in every handler that leaves the menu, so the next screen is not
  // built while the old ones still stand.
  app.properties->Destroy();
  app.inicio->main();
}

void menu::EventBoton_ap() {
  app.properties->Destroy();
  app.aportes->main();
}

void menu::EventBoton_cr() {
  app.properties->Destroy();
  app.creditos->main();
}

void menu::EventBoton_c_ac() {
  // Three entries open the same certificates screen, and the number 1, 2 or 3 tells it which was
  // tapped. It is set ahead of main and has to outlast the destroy step in between.
  app.properties->Cer(1);
  app.properties->Destroy();
  app.certificados->main();
}

void menu::EventBoton_c_ps() {
  app.properties->Cer(2);
  app.properties->Destroy();
  app.certificados->main();
}

void menu::EventBoton_c_dr() {
  app.properties->Cer(3);
  app.properties->Destroy();
  app.certificados->main();
}

void menu::EventBoton_ap_p() {
  app.properties->Destroy();
  app.pago_aportes->main();
}

void menu::EventBoton_cr_p() {
  app.properties->Destroy();
  app.pago_creditos->main();
}

void menu::EventBoton_me() {
  app.properties->Destroy();
  app.encuestas->main();
}

void menu::EventBoton_ac() {
  app.properties->Destroy();
  app.convenios->main();
}

void menu::EventBoton_mp() {
  app.properties->Destroy();
  app.notificacion->main();
}

void menu::EventBoton_mc() {
  app.properties->Destroy();
  app.mis_cupos->main();
}

// The points-plan screens lie outside the registry and set no menu state of their own: the menu
// records itself closed as it leaves for them.
void menu::EventBoton_co_mp() {
  app.properties->Cambiar_Estado_Menu0();
  app.properties->Destroy();
  app.consultaMisPuntos->inicio();
}

void menu::EventBoton_i_mp() {
  app.properties->Cambiar_Estado_Menu0();
  app.properties->Destroy();
  app.inscripcion->aceptar();
}

void menu::EventBoton_ca_mp() {
  app.properties->Cambiar_Estado_Menu0();
  app.properties->Destroy();
  app.inscripcion->cancelar();
}

void menu::EventBoton_ah() {
  // This entry leads to no screen: a notice comes up and nothing is destroyed, so the menu stays
  // where it is. The bar is covered and its listeners are taken off for the current screen.
  cubrir();
  app.Notificaciones->No_Existe_Aplicativo(kCentreX, kCentreY + 200, "ahorros");
  const ScreenDescriptor* row = findScreen(app.navegacion->Respuesta_Pantalla());
  if (row && row->content && row->barRemove) row->barRemove(app);
}

}  // namespace velmora
