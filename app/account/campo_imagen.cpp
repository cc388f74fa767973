#include "account/campo_imagen.hpp"

#include <utility>

#include "engine/engine.hpp"

namespace velmora {

namespace {
engine::Stage& stage() { return engine::Engine::current().stage(); }
}  // namespace

CampoImagen::CampoImagen(engine::Group& parent, Opciones opciones)
    : o_(std::move(opciones)), self_(std::make_shared<CampoImagen*>(this)) {
  imagen_ = engine::newImage(&parent, o_.imagen);
  if (imagen_) {
    imagen_->x = o_.x;
    imagen_->y = o_.y;
  }
  engine::TextOptions t;
  t.x = o_.x;
  t.y = o_.y;
  t.font = o_.fuente;
  t.fontSize = o_.tamano;
  t.align = engine::TextAlign::Center;
  t.color = o_.color;
  rotulo_ = engine::newText(&parent, t);

  campo_ = engine::newTextField(&parent, o_.x, o_.y, o_.ancho, o_.alto);
  campo_->font = o_.fuente;
  campo_->fontSize = o_.tamano;
  campo_->textColor = o_.color;
  campo_->hasBackground = false;
  campo_->align = o_.alineacion;
  campo_->isSecure = o_.seguro;
  campo_->inputType = o_.teclado;
  campo_->isVisible = false;
  std::weak_ptr<CampoImagen*> weak = self_;
  campo_->setUserInputListener([weak](const engine::TextInputEvent& ev) {
    auto s = weak.lock();
    if (!s) return;
    CampoImagen& self = **s;
    using Phase = engine::TextInputEvent::Phase;
    if (ev.phase == Phase::Began) {
      self.empezar();
      return;
    }
    if (ev.phase == Phase::Submitted) {
      // The return key closes the keyboard; losing the focus ends the editing.
      stage().setKeyboardFocus(nullptr);
      self.terminar();
      return;
    }
    if (ev.phase == Phase::Ended || ev.phase == Phase::Cancelled) {
      self.terminar();
      return;
    }
    if (self.entrada_ && self.o_.alEditar) self.o_.alEditar();
  });
  refrescar();
  enganchar();
}

CampoImagen::~CampoImagen() {
  self_.reset();
  soltar();
}

const std::string& CampoImagen::texto() const { return campo_->text(); }

void CampoImagen::ponerTexto(const std::string& texto) {
  campo_->setText(texto);
  refrescar();
}

void CampoImagen::enganchar() {
  if (!imagen_) return;
  std::weak_ptr<CampoImagen*> weak = self_;
  imagen_->addTouch("campo", [weak](const engine::TouchEvent& ev) {
    auto s = weak.lock();
    if (!s) return true;
    CampoImagen& self = **s;
    if (ev.phase == engine::TouchPhase::Ended && self.imagen_ && self.imagen_->hitTest(ev.x, ev.y))
      self.empezar();
    return true;
  });
  imagen_->addTap("campo", [](const engine::TapEvent&) { return true; });
}

void CampoImagen::desenganchar() {
  if (!imagen_) return;
  imagen_->removeTouch("campo");
  imagen_->removeTap("campo");
}

void CampoImagen::empezar() {
  if (!campo_ || campo_->removed()) return;
  campo_->isVisible = true;
  if (rotulo_) rotulo_->isVisible = false;
  if (stage().keyboardFocus() != campo_.get()) stage().setKeyboardFocus(campo_.get());
  if (!escribiendo_) {
    escribiendo_ = true;
    // While the keyboard is up, a tap anywhere else closes it (and still reaches what it hit). A
    // tap on the field's own image (the very tap that opened it, among others) keeps it open.
    std::weak_ptr<CampoImagen*> weak = self_;
    stage().setGlobalTapListener([weak](float x, float y) {
      auto s = weak.lock();
      if (s && (*s)->imagen_ && (*s)->imagen_->hitTest(x, y)) return;
      stage().setKeyboardFocus(nullptr);
    });
    if (o_.alEmpezar) o_.alEmpezar();
  }
}

void CampoImagen::terminar() {
  const bool estaba = escribiendo_;
  if (escribiendo_) {
    escribiendo_ = false;
    stage().setGlobalTapListener(nullptr);
  }
  if (campo_) campo_->isVisible = false;
  refrescar();
  if (estaba && entrada_ && o_.alTerminar) o_.alTerminar();
}

void CampoImagen::refrescar() {
  if (!rotulo_ || !campo_) return;
  const std::string& t = campo_->text();
  std::string shown;
  if (t.empty()) {
    shown = o_.placeholder;
  } else if (o_.seguro) {
    shown.assign(t.size(), '*');
  } else {
    shown = o_.mostrar ? o_.mostrar(t) : t;
  }
  rotulo_->setText(shown);
  rotulo_->isVisible = !oculto_ && !escribiendo_;
}

void CampoImagen::ocultar() {
  oculto_ = true;
  if (imagen_) imagen_->isVisible = false;
  if (rotulo_) rotulo_->isVisible = false;
}

void CampoImagen::mostrar() {
  oculto_ = false;
  if (imagen_) imagen_->isVisible = true;
  refrescar();
}

void CampoImagen::soltar() {
  if (!engine::Engine::exists()) return;
  if (campo_ && stage().keyboardFocus() == campo_.get()) stage().dropKeyboardFocus(campo_.get());
  if (escribiendo_) {
    escribiendo_ = false;
    stage().setGlobalTapListener(nullptr);
  }
}

}  // namespace velmora
