#include "account/campo_imagen.hpp"

#include <algorithm>
#include <utility>

#include "engine/engine.hpp"

namespace velmora {

namespace {

// The field whose typing the stage's one tap listener belongs to. When the member taps from one
// field straight into the next, the first one's end of typing arrives after the next one set its
// listener: it must not take the next one's away, or the keyboard could no longer be closed.
const CampoImagen* duenoDelToque = nullptr;

}  // namespace

void CampoImagen::soltarToque() {
  if (duenoDelToque != this) return;
  duenoDelToque = nullptr;
  stage_.setGlobalTapListener(nullptr);
}

CampoImagen::CampoImagen(engine::Stage& stage, engine::Group& parent, Opciones opciones)
    : stage_(stage), o_(std::move(opciones)) {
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
  campo_->setUserInputListener(life_.guard([this](const engine::TextInputEvent& ev) {
    CampoImagen& self = *this;
    using Phase = engine::TextInputEvent::Phase;
    if (ev.phase == Phase::Began) {
      self.empezar();
      return;
    }
    if (ev.phase == Phase::Submitted) {
      // The return key closes the keyboard; losing the focus ends the editing.
      stage_.setKeyboardFocus(nullptr);
      // If clearing the focus has already delivered Ended, terminar has run once; this second call
      // finds escribiendo_ false and does not fire alTerminar again.
      self.terminar();
      return;
    }
    if (ev.phase == Phase::Ended || ev.phase == Phase::Cancelled) {
      self.terminar();
      return;
    }
    if (self.entrada_ && self.o_.alEditar) self.o_.alEditar();
  }));
  refrescar();
  attachTaps();
}

CampoImagen::~CampoImagen() {
  // Stamps go stale before soltar touches the stage, so a focus event it sets off cannot enter a
  // half-destroyed object.
  life_.renew();
  soltar();
}

const std::string& CampoImagen::texto() const { return campo_->text(); }

void CampoImagen::ponerTexto(const std::string& texto) {
  campo_->setText(texto);
  refrescar();
}

void CampoImagen::attachTaps() {
  if (!imagen_) return;
  // A touch that comes after the field went still stops here, as it did while the field stood.
  imagen_->addTouch("campo", [this, alive = life_.stamp()](const engine::TouchEvent& ev) {
    if (!alive) return true;
    CampoImagen& self = *this;
    if (ev.phase == engine::TouchPhase::Ended && self.imagen_ && self.imagen_->hitTest(ev.x, ev.y))
      self.empezar();
    return true;
  });
  imagen_->addTap("campo", [](const engine::TapEvent&) { return true; });
}

void CampoImagen::detachTaps() {
  if (!imagen_) return;
  imagen_->removeTouch("campo");
  imagen_->removeTap("campo");
}

void CampoImagen::empezar() {
  if (!campo_ || campo_->removed()) return;
  campo_->isVisible = true;
  if (rotulo_) rotulo_->isVisible = false;
  if (stage_.keyboardFocus() != campo_.get()) stage_.setKeyboardFocus(campo_.get());
  if (!escribiendo_) {
    escribiendo_ = true;
    // While the keyboard is up, a tap anywhere else closes it (and still reaches what it hit). A
    // tap on the field's own image (the very tap that opened it, among others) keeps it open.
    duenoDelToque = this;
    stage_.setGlobalTapListener([this, &stage = stage_, alive = life_.stamp()](float x, float y) {
      if (alive.valid() && imagen_ && imagen_->hitTest(x, y)) return;
      stage.setKeyboardFocus(nullptr);
    });
    if (o_.alEmpezar) o_.alEmpezar();
  }
}

void CampoImagen::terminar() {
  const bool estaba = escribiendo_;
  if (escribiendo_) {
    escribiendo_ = false;
    soltarToque();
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
    // One mark per character typed, not per byte: "ñ" is two bytes of UTF-8.
    const auto chars = std::count_if(t.begin(), t.end(),
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    shown.assign(static_cast<std::size_t>(chars), '*');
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
  if (campo_ && stage_.keyboardFocus() == campo_.get()) stage_.dropKeyboardFocus(campo_.get());
  if (escribiendo_) {
    escribiendo_ = false;
    soltarToque();
  }
}

}  // namespace velmora
