#include "account/terminos_condiciones.hpp"

#include <algorithm>
#include <utility>

#include "account/cuenta_comun.hpp"
#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "core/registro.hpp"
#include "datos/FileSqlite.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"

namespace velmora {

namespace {

constexpr engine::Color kTeal = engine::Color::rgb(1, 176, 184);
constexpr float kViewW = 450;
// Lines never run past the view's right edge (the text starts 10 in).
constexpr float kMaxWrap = kViewW - 20;
// The scroll bar's top cap stands here in both modes, the bar and its bottom cap below it.
constexpr float kTopeBarraY = 310;

// viewY is the centre of the text view, not its top: in mode 0 the view spans top + 250 to top +
// 750.
struct Medidas {
  float viewH, wrap, barH, thumbRange, viewY, titleY, logoY, radioY;
  const char* logo;
};

Medidas medidas(int modo, float top) {
  // The cap works out at 450 - 20 = 430, so mode 0 wraps at 430 rather than 520, while mode 1
  // keeps its 420.
  if (modo == 0)
    return {500,       std::min(520.0f, kMaxWrap), 480, 441, top + 500, top + 235, top + 120,
            top + 800, "Images/logo.png"};
  return {630,       std::min(420.0f, kMaxWrap), 580, 533, top + 570, top + 220, top + 160,
          top + 925, "Images/logo_little.png"};
}

}  // namespace

terminos_condiciones::terminos_condiciones(App& app)
    : ScreenCore(app), ubicacion_(std::make_shared<registro::Ubicacion>()) {}

void terminos_condiciones::main() { construir(0); }

void terminos_condiciones::main_vol() { construir(1); }

void terminos_condiciones::construir(int modo) {
  Destroy();
  modo_ = modo;
  sending_ = false;
  const float top = static_cast<float>(app.properties->top());
  const Medidas m = medidas(modo, top);
  group_ = engine::newGroup(&app.engine.stage().root());
  account::fondo(*group_);
  account::logo(*group_, m.logoY, m.logo);
  account::leyenda(*group_, "Terminos y condiciones", m.titleY, "Ubuntu-B", 19);

  // The text view.
  const float viewX = kCentreX - 15;
  engine::ScrollViewOptions tv;
  tv.x = viewX;
  tv.y = m.viewY;
  tv.width = kViewW;
  tv.height = m.viewH;
  tv.hideBackground = false;
  tv.backgroundColor = kTeal;
  tv.isBounceEnabled = true;
  auto vista = engine::newScrollView(group_.get(), tv);
  float y = 10;
  const std::string_view all = terminos_condiciones::texto();
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    engine::TextOptions line;
    line.text = std::string(all.substr(start, end - start));
    line.width = m.wrap;
    line.font = "Ubuntu-R";
    line.fontSize = 12;
    line.align = engine::TextAlign::Left;
    line.color = engine::colors::white;
    auto block = engine::newText(&app.engine.stage().root(), line);
    block->anchorX = 0;
    block->anchorY = 0;
    block->x = 10;
    block->y = y;
    // An empty line keeps the height of one.
    y += line.text.empty() ? block->lineHeight() : block->height();
    vista->insert(block);
    start = end + 1;
  }
  vista->setScrollHeight(y + 10);
  rangoTexto_ = -vista->maxScroll();
  rangoBarra_ = m.thumbRange;

  // The scroll bar at the view's right: caps above and below a narrow view holding the thumb.
  // Kept inside the visible area's right edge (half the caps and a little room) on narrow screens.
  const float barX = std::min(viewX + kViewW / 2 + 20, static_cast<float>(app.properties->right()) - 12);
  const float capY = top + kTopeBarraY;
  auto capTop = engine::newImage(group_.get(), "Images/soporte2.png");
  const float capH = capTop ? capTop->height() : 10;
  if (capTop) {
    capTop->x = barX;
    capTop->y = capY;
  }
  engine::ScrollViewOptions bv;
  bv.x = barX;
  bv.y = capY + capH / 2 + m.barH / 2;
  bv.width = 20;
  bv.height = m.barH;
  bv.isBounceEnabled = false;
  auto barra = engine::newScrollView(group_.get(), bv);
  if (auto thumb = engine::newImageRect(&app.engine.stage().root(), "Images/scroll_bar.png", 19, m.barH)) {
    thumb->x = 10;
    thumb->y = m.barH * 1.41896024f + 0.15715535f;
    barra->insert(thumb);
  }
  barra->setScrollHeight(m.barH + m.thumbRange);
  if (auto capBottom = engine::newImage(group_.get(), "Images/soporte1.png")) {
    capBottom->x = barX;
    capBottom->y = capY + m.barH + capH;
  }
  texto_ = vista;
  barra_ = barra;

  // The two views follow each other linearly: the text's top matches the thumb's start.
  const float rt = std::max(rangoTexto_, 1.0f);
  const float rb = rangoBarra_;
  std::weak_ptr<engine::ScrollView> wt = vista, wb = barra;
  auto arrastre = [](engine::ScrollEvent::Phase p) { return p != engine::ScrollEvent::Phase::Scrolled; };
  vista->setListener([wb, rt, rb, arrastre](const engine::ScrollEvent& ev) {
    auto b = wb.lock();
    if (!b || !arrastre(ev.phase)) return;
    b->scrollToPosition(-(rb / rt) * ev.contentY - rb, 1);
  });
  barra->setListener([wt, rt, rb, arrastre](const engine::ScrollEvent& ev) {
    auto t = wt.lock();
    if (!t || !arrastre(ev.phase)) return;
    t->scrollToPosition(-(rt / rb) * ev.contentY - rt, 1);
  });
  barra->scrollToPosition(-rb);

  // The choice: "No Acepto" whenever the screen is built.
  auto radios = engine::newGroup(group_.get());
  const float radioY = m.radioY;
  auto radio = [&](const char* id, const char* label, float x, bool on) {
    engine::SwitchOptions o;
    o.style = engine::SwitchOptions::Style::Radio;
    o.id = id;
    o.x = x;
    o.y = radioY;
    o.sheet = engine::ImageSheet{"Images/radio.png", 44, 44, 2};
    o.initialSwitchState = on;
    auto sw = engine::newSwitch(radios.get(), o);
    engine::TextOptions t;
    t.text = label;
    t.font = "Ubuntu-B";
    t.fontSize = 19;
    t.align = engine::TextAlign::Left;
    t.color = engine::colors::white;
    auto text = engine::newText(group_.get(), t);
    text->anchorX = 0;
    text->x = x + 30;
    text->y = radioY;
    // The label chooses its radio too.
    std::weak_ptr<engine::Switch> weak = sw;
    text->addTap("radio", [weak](const engine::TapEvent&) {
      if (auto s = weak.lock()) s->setState(true, true);
      return true;
    });
    return sw;
  };
  acepto_ = radio("Acepto", "Acepto", kCentreX - 170, false);
  noAcepto_ = radio("NoAcepto", "No Acepto", kCentreX + 40, true);

  if (modo == 0) {
    aceptar_ = engine::newImage(group_.get(), "Images/aceptar.png");
    if (aceptar_) {
      aceptar_->x = kCentreX;
      aceptar_->y = radioY + 75;
    }
    attachTaps();
  } else if (auto bar = app.navegacion_var->Botones_terminos_navegacion()) {
    group_->insert(bar);
  }
  app.navegacion->terminos_condiciones();
}

void terminos_condiciones::attachTaps() {
  account::attachTap(aceptar_, "EventBoton_a", [owner = &app] { owner->terminos->EventBoton_a(); });
}

void terminos_condiciones::detachTaps() {
  if (aceptar_) aceptar_->removeTap("EventBoton_a");
}

void terminos_condiciones::Destroy() {
  sending_ = false;
  ScreenCore::Destroy();
}

// Only the owning pointers need dropping; texto_ and barra_ are weak and expire with their views.
void terminos_condiciones::release() {
  acepto_.reset();
  noAcepto_.reset();
  aceptar_.reset();
}

void terminos_condiciones::Remove() {
  if (modo_ == 0) detachTaps();
}

void terminos_condiciones::Add() {
  // Before the first build, or once the group is gone, there is no button to attach to.
  if (modo_ == 0 && group_) attachTaps();
}

void terminos_condiciones::EventBoton_a() {
  // The acceptance under way answers for itself: a second tap starts nothing.
  if (modo_ != 0 || !group_ || sending_) return;
  if (!acepto_ || !acepto_->isOn()) {
    cubrir();
    app.Notificaciones->Terminos(kCentreX, 670);
    return;
  }
  const nlohmann::json profile = engine::firstObject(app.fileSqlite->Ver_Datos_Login());
  const std::string codigo = replies::textField(profile, "CODIGO");
  sending_ = true;
  ocupado(true);
  app.fileSqlite->Actualizar_Primer_Ingreso(
      codigo, guard([this, codigo](const Outcome& outcome) {
        sending_ = false;
        ocupado(false);
        if (!outcome.delivered()) {
          // Without the flag the next sign-in would take the first-log-in road again and replace the
          // password just chosen: the member is told and tries again from here.
          cubrir();
          app.Notificaciones->Mns_Notificacion("No cuentas con una conexión a internet.");
          return;
        }
        Destroy();
        app.pantalla("inicio").main();
        app.fileSqlite->Actualizar_Ultimo_Ingreso(codigo);
        registro::registroEvento(app, 1, ubicacion_);
      }));
}

}  // namespace velmora
