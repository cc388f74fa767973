/*
 * Makes the kit's buttons and the input box, each a drawn part with a hit area over it. The
 * coloured buttons choose size, colour and text size and leave the building to coloreado, and the
 * back and log-out icons share icono_. All of them get their touches from boton_invisible, which
 * turns an engine event into a Toque for the caller's handler. Before that it asks bajoDialogo,
 * which compares the positions of dialog and button in the display tree through dibujadoEncima. A
 * null group means the stage's root.
 */
#include "Vista/Librerias/boton.hpp"

#include <algorithm>
#include <vector>

#include "Vista/Librerias/componente.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/kit_colores.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "base/Screen.hpp"
#include "engine/engine.hpp"

namespace velmora {

namespace {
constexpr const char* kInvisible = "Vista/Imagenes/boton_invisible.png";

// Collects the object and its ancestors, then reverses them, so that index 0 is the topmost
// ancestor and two chains can be compared level by level from there.
std::vector<const engine::DisplayObject*> chainFromRoot(const engine::DisplayObject& o) {
  std::vector<const engine::DisplayObject*> chain;
  for (const engine::DisplayObject* p = &o; p; p = p->parent()) chain.push_back(p);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Gives the number of children when `child` is not among them, an index past every real one.
std::size_t indexIn(const engine::Group& g, const engine::DisplayObject* child) {
  const auto& kids = g.children();
  for (std::size_t i = 0; i < kids.size(); ++i)
    if (kids[i].get() == child) return i;
  return kids.size();
}
}  // namespace

// Finds the deepest ancestor the two share and compares the positions of the branches leading to
// each. If the root holds [screen, dialog], anything in the dialog has branch 1 and anything in
// the screen branch 0, so the dialog's side is on top however deep either object lies.
bool dibujadoEncima(const engine::DisplayObject& a, const engine::DisplayObject& b) {
  const auto ca = chainFromRoot(a), cb = chainFromRoot(b);
  // Objects in separate trees have no common drawing order. Passing this test also means that at
  // least one level matches, so `ca[i - 1]` below is a valid index.
  if (ca.empty() || cb.empty() || ca.front() != cb.front()) return false;
  std::size_t i = 0;
  while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
  // One lies inside the other: a group draws nothing of its own over its children.
  if (i == ca.size() || i == cb.size()) return false;
  // Both chains go on past this object, so it has children and the cast to Group holds.
  const auto* parent = static_cast<const engine::Group*>(ca[i - 1]);
  // Children are drawn in list order, the later one over the earlier.
  return indexIn(*parent, ca[i]) > indexIn(*parent, cb[i]);
}

// Evaluated at each touch and not when the button is made, so a dialog opened later blocks buttons
// that already exist. With no grupoDialogo set, or a dialog that is gone or off the stage, nothing
// is blocked.
bool boton::bajoDialogo(const engine::DisplayObject& obj) const {
  if (!grupoDialogo) return false;
  const engine::GroupPtr dialog = grupoDialogo();
  if (!dialog || dialog->removed() || !dialog->onStage()) return false;
  return dibujadoEncima(*dialog, obj);
}

std::shared_ptr<AreaToque> boton::boton_invisible(ManejadorToque handler, double x, double y, double width,
                                                  double height, const engine::GroupPtr& group,
                                                  nlohmann::json id, nlohmann::json id2) {
  // A flag and not a null test, so a picture that could not be loaded is not tried again for each
  // new button.
  if (!plantillaLeida_) {
    // Read once: every hit area shares the picture's decoded copy.
    plantillaLeida_ = true;
    // newImage puts the picture on the stage, so it is taken off at once; plantilla_ keeps the
    // object for its fields to be copied below.
    plantilla_ = engine::newImage(&app.engine.stage().root(), kInvisible);
    if (plantilla_) plantilla_->removeSelf();
  }
  auto area = std::make_shared<AreaToque>();
  if (plantilla_) {
    area->path = plantilla_->path;
    area->file = plantilla_->file;
    area->naturalWidth = plantilla_->naturalWidth;
    area->naturalHeight = plantilla_->naturalHeight;
  }
  // A negative size, as a layout calculation may give on a small screen, becomes 0.
  area->setSize(static_cast<float>(std::max(0.0, width)), static_cast<float>(std::max(0.0, height)));
  area->x = static_cast<float>(x);
  area->y = static_cast<float>(y);
  area->ident = std::move(id);
  area->ident2 = std::move(id2);
  area->handler_ = std::move(handler);
  // Nothing of a fully transparent picture shows, so it is not drawn at all (a full-screen one
  // would cost a whole-screen blend on every frame of a fade); it still takes every touch, and
  // works even where the picture is missing.
  area->isVisible = false;
  area->isHitTestable = true;
  // Bare pointers: the listener belongs to the area, so a shared pointer to it would be a cycle
  // that never frees it. The kit is not kept alive either and must outlive the areas it makes.
  AreaToque* self = area.get();
  const boton* kit = this;
  area->addTouch("boton_invisible", [self, kit](const engine::TouchEvent& ev) {
    // Under a catalogue dialog or a push popup the area keeps the touch from what lies below and
    // does nothing itself.
    if (!self->handler_ || kit->bajoDialogo(*self)) return true;
    Toque t;
    t.phase = ev.phase;
    // A finger lifted outside the area ends as Cancelled, so handlers that act on Ended need no
    // bounds check of their own. Moves outside are passed on unchanged, which is what lets a list
    // take over the touch.
    if (ev.phase == engine::TouchPhase::Ended && !self->hitTest(ev.x, ev.y))
      t.phase = engine::TouchPhase::Cancelled;
    t.x = ev.x;
    t.y = ev.y;
    t.xStart = ev.xStart;
    t.yStart = ev.yStart;
    // Does not keep the area alive, so a handler should use it during the call and not store it.
    t.target = self;
    t.touchId = ev.touchId;
    // Called through a copy because the handler may remove its own button, and the function would
    // then be destroyed while it runs. For the same reason nothing reads `self` after the call.
    const ManejadorToque handler = self->handler_;
    handler(t);
    return true;
  });
  // The group shares ownership of the area, so a caller may drop the returned pointer and the
  // button goes on working.
  if (group) {
    group->insert(area);
  } else {
    app.engine.stage().root().insert(area);
  }
  return area;
}

double boton::anchoAmarillo(double base, std::string_view label) const {
  const double w = app.propiedades->width();
  // The length is in bytes, so an accented letter counts as two. Past 20 the whole length adds
  // width, not just the excess: with w 320 and base 0.45, 20 bytes give 144 and 25 give 144 + 80 =
  // 224.
  return label.size() <= 20 ? base * w : base * w + 0.01 * w * static_cast<double>(label.size());
}

// Shape, label and hit area go into a group of their own in that order, so removing the returned
// group removes the whole button.
engine::GroupPtr boton::coloreado(double x, double y, const engine::GroupPtr& group, ManejadorToque handler,
                                  std::string_view label, double width, double height, double radius,
                                  engine::Color fill, double tam, const nlohmann::json* id) {
  auto g = engine::newGroup(group ? group.get() : &app.engine.stage().root());
  auto shape =
      engine::newRoundedRect(g.get(), static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                             static_cast<float>(height), static_cast<float>(radius));
  shape->paint.fill = fill;
  auto text = app.texto->crear(label, x, y, 0, 0, "center", tam, "B", "blanco", g);
  auto area = boton_invisible(std::move(handler), x, y, width, height, g, id ? *id : nlohmann::json(nullptr));
  // Only a button made without an id gets its label attached to the area; one with an id is told
  // apart by that id and leaves `etiqueta` unset.
  if (!id) area->etiqueta = text;
  return g;
}

engine::GroupPtr boton::boton_amarillo(double x, double y, const engine::GroupPtr& group,
                                       ManejadorToque handler, std::string_view label) {
  const double fs = app.fontsize;
  return coloreado(x, y, group, std::move(handler), label, anchoAmarillo(0.45, label), fs, fs / 10,
                   kit::kAmarillo, 1, nullptr);
}

engine::GroupPtr boton::boton_amarillo1(double x, double y, const engine::GroupPtr& group,
                                        ManejadorToque handler, std::string_view label,
                                        const nlohmann::json& id) {
  const double fs = app.fontsize;
  // Passing the id means the area carries it and gets no `etiqueta`, unlike the other coloured
  // buttons.
  return coloreado(x, y, group, std::move(handler), label, anchoAmarillo(0.5, label), fs, fs / 10,
                   kit::kAmarillo, 3, &id);
}

engine::GroupPtr boton::boton_azul(double x, double y, const engine::GroupPtr& group, ManejadorToque handler,
                                   std::string_view label) {
  const double fs = app.fontsize;
  // The width is fixed at four times the font size whatever the label, so a long text does not
  // widen the button; boton_morado does the same.
  return coloreado(x, y, group, std::move(handler), label, 4 * fs, fs, fs / 10, kit::kTeal, 1, nullptr);
}

engine::GroupPtr boton::boton_morado(double x, double y, const engine::GroupPtr& group,
                                     ManejadorToque handler, std::string_view label) {
  const double fs = app.fontsize;
  return coloreado(x, y, group, std::move(handler), label, 4 * fs, fs, fs / 10, kit::kMorado, 1, nullptr);
}

engine::GroupPtr boton::boton_morado_largo(double x, double y, const engine::GroupPtr& group,
                                           ManejadorToque handler, std::string_view label) {
  const double fs = app.fontsize, w = app.propiedades->width();
  // The width follows the screen and not the label: 0.85 of 320 is 272. boton_amarillo_largo uses
  // the same measures and differs only in colour.
  return coloreado(x, y, group, std::move(handler), label, 0.85 * w, 1.1 * fs, fs / 5, kit::kMorado, 1,
                   nullptr);
}

engine::GroupPtr boton::boton_amarillo_largo(double x, double y, const engine::GroupPtr& group,
                                             ManejadorToque handler, std::string_view label) {
  const double fs = app.fontsize, w = app.propiedades->width();
  return coloreado(x, y, group, std::move(handler), label, 0.85 * w, 1.1 * fs, fs / 5, kit::kAmarillo, 1,
                   nullptr);
}

engine::GroupPtr boton::icono_(bool salir, double x, double y, const engine::GroupPtr& group,
                               ManejadorToque handler, nlohmann::json id) {
  auto g = engine::newGroup(group ? group.get() : &app.engine.stage().root());
  const double size = (salir ? 2.6 : 1.6) * app.fontsize;
  auto img = salir ? app.icono->salirPuerta(x, y, size, g) : app.icono->volver(x, y, size, g);
  // The hit area takes the picture's real size. Where the picture is missing it falls back to a
  // square of `size`, so the way back or out still answers touches: with fs 20, 32 for back and 52
  // for log-out.
  const double w = img ? img->width() : size, h = img ? img->height() : size;
  boton_invisible(std::move(handler), x, y, w, h, g, std::move(id));
  return g;
}

engine::GroupPtr boton::boton_volver(double x, double y, const engine::GroupPtr& group,
                                     ManejadorToque handler, nlohmann::json id) {
  return icono_(false, x, y, group, std::move(handler), std::move(id));
}

engine::GroupPtr boton::boton_salir(double x, double y, const engine::GroupPtr& group, ManejadorToque handler,
                                    nlohmann::json id) {
  return icono_(true, x, y, group, std::move(handler), std::move(id));
}

std::shared_ptr<CajaEntrada> boton::boton_textField(ManejadorToque handler, double x, double y, double height,
                                                    double width, double radio, double borde,
                                                    const engine::GroupPtr& group, nlohmann::json id,
                                                    nlohmann::json id2) {
  auto box = std::make_shared<CajaEntrada>();
  if (group) {
    group->insert(box);
  } else {
    app.engine.stage().root().insert(box);
  }
  // Frame and hit area carry the position themselves; the box is not moved here, so setting its
  // own x and y to the same values would shift both twice.
  auto frame = engine::newRoundedRect(box.get(), static_cast<float>(x), static_cast<float>(y),
                                      static_cast<float>(width), static_cast<float>(height),
                                      static_cast<float>(radio));
  frame->paint.fill = componente::colorFondo;
  frame->paint.stroke = componente::colorStrike;
  frame->paint.strokeWidth = static_cast<float>(borde);
  box->marco = frame;
  // Added after the frame so that it lies on top, and inside the box so that both leave the stage
  // together.
  box->area = boton_invisible(std::move(handler), x, y, width, height, box, std::move(id), std::move(id2));
  box->X = static_cast<float>(x);
  box->Y = static_cast<float>(y);
  return box;
}

}  // namespace velmora
