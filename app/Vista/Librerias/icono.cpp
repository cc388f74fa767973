/*
 * Draws the pictures, boxes and white lines of the kit screens and runs their dialogs. The drawing
 * methods put their object in the caller's group, or on the stage root when that is null. The
 * dialogs share one path: nuevoDialogo makes a group with the dark layer and the panel and starts
 * the fade-in, then the public method adds touch areas, buttons and message on top. Their handlers
 * go through cierra, which accepts one touch, fades the group out and sets the timer that removes
 * it. The records stay in dialogos_ until a later nuevoDialogo drops them, since handlers and
 * timers still refer to them.
 */
#include "Vista/Librerias/icono.hpp"

#include <algorithm>

#include "Vista/Librerias/boton.hpp"
#include "Vista/Librerias/kit_colores.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/properties.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"

namespace velmora {

// State of one dialog. The touch handlers keep its raw address, so it lives behind a unique_ptr in
// dialogos_ and does not move when the vector grows.
struct icono::Dialogo {
  engine::GroupPtr group;
  // Kept so that cierra can cancel a fade-in that is still running.
  engine::TransitionId fadeIn;
  engine::Timer quitar;  // removes the group once the fade-out is over
  engine::Timer accion;  // the yes-action, 200 ms after "Si"
  // Set by the touch that closes the dialog and never reset, so "Si" and "No" cannot both take
  // effect.
  bool cerrando = false;
};

icono::icono(App& app) : Module(app) {
  // The continuations that exist from the start; the points screens register theirs as they come.
  App* owner = &app;
  app.continuaciones.registrar("inicio.main()",
                               [owner](const nlohmann::json&) { owner->destinos.inicio().main(); });
}

// Defined here, where Dialogo is complete: the unique_ptrs in dialogos_ need the full type to
// delete it.
icono::~icono() = default;

namespace {
// Gives the parent for a new object; the stage root stands in for a null group.
engine::Group* into(App& app, const engine::GroupPtr& group) {
  return group ? group.get() : &app.engine.stage().root();
}
}  // namespace

// ---- images ----

std::shared_ptr<engine::Image> icono::ajustada(const std::string& file, double x, double y, double size,
                                               const engine::GroupPtr& group, engine::BaseDir dir) {
  auto img = engine::newImage(into(app, group), file, dir);
  if (!img) return nullptr;
  // One factor for both sides keeps the proportions: a 400 x 200 file with size 100 gives k = 0.25
  // and a 100 x 50 image.
  const float longer = std::max(img->naturalWidth, img->naturalHeight);
  // Without a positive side there is nothing to divide by, so the factor stays 1.
  const float k = longer > 0 ? static_cast<float>(size) / longer : 1.0f;
  img->setSize(img->naturalWidth * k, img->naturalHeight * k);
  img->x = static_cast<float>(x);
  img->y = static_cast<float>(y);
  return img;
}

std::shared_ptr<engine::Image> icono::logo(double x, double y, double width, const engine::GroupPtr& group) {
  // Both sides are imposed instead of going through ajustada: a width of 200 gives 200 x 60.
  auto img = engine::newImageRect(into(app, group), "Vista/Imagenes/logo.png", static_cast<float>(width),
                                  static_cast<float>(0.3 * width));
  if (!img) return nullptr;
  img->x = static_cast<float>(x);
  img->y = static_cast<float>(y);
  return img;
}

std::shared_ptr<engine::Image> icono::volver(double x, double y, double size, const engine::GroupPtr& group) {
  return ajustada("Vista/Imagenes/volver.png", x, y, size, group, engine::BaseDir::Resource);
}

std::shared_ptr<engine::Image> icono::salirPuerta(double x, double y, double size,
                                                  const engine::GroupPtr& group) {
  return ajustada("Vista/Imagenes/salirPuerta.png", x, y, size, group, engine::BaseDir::Resource);
}

std::shared_ptr<engine::Image> icono::cargarImagenDocuments(std::string_view stem, double x, double y,
                                                            double size, const engine::GroupPtr& group,
                                                            std::string_view carpeta, bool releer) {
  // The stems carry ids from the backend: one that names another folder is refused, so a reply
  // can never make the app read outside its documents folder.
  if (stem.empty() || stem.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
      stem == "." || stem == "..") {
    // The stem itself may hold bytes that are no UTF-8, hence the cleaning before it is logged.
    // The test above gives its character set an explicit length of 3 because the set contains a
    // NUL, at which a plain literal would end.
    engine::log("icono: picture name refused: " + engine::utf8Sanitize(stem));
    return nullptr;
  }
  // Stem "12" in folder "fotos" gives "fotos/12.png", and without a folder "12.png". Just the stem
  // is checked above; carpeta is joined as it stands, so it must be a name the app itself chose.
  const std::string file =
      (carpeta.empty() ? std::string() : std::string(carpeta) + "/") + std::string(stem) + ".png";
  auto& assets = app.engine.assets();
  // A download may have replaced the file since it was last drawn.
  if (releer) assets.forget(assets.resolve(file, engine::BaseDir::Documents));
  return ajustada(file, x, y, size, group, engine::BaseDir::Documents);
}

// ---- boxes and layers ----

std::shared_ptr<engine::Rect> icono::cuadro_blanco(double x, double y, const engine::GroupPtr& group) {
  // The measures follow the font size: at fontsize 40 the box is 80 x 24 with a corner radius of
  // 8.
  const double fs = app.fontsize;
  auto r = engine::newRoundedRect(into(app, group), static_cast<float>(x), static_cast<float>(y),
                                  static_cast<float>(2 * fs), static_cast<float>(0.6 * fs),
                                  static_cast<float>(0.2 * fs));
  r->paint.fill = engine::colors::white;
  return r;
}

std::shared_ptr<engine::Rect> icono::cuadro_blanco_completo(double x, double y, double size,
                                                            const engine::GroupPtr& group) {
  auto r = engine::newRoundedRect(into(app, group), static_cast<float>(x), static_cast<float>(y),
                                  static_cast<float>(size), static_cast<float>(size),
                                  static_cast<float>(0.1 * size));
  r->paint.fill = engine::colors::white;
  return r;
}

std::shared_ptr<engine::Rect> icono::cuadro_amarillo(double x, double y, const engine::GroupPtr& group) {
  // At fontsize 40 this gives 72 x 20 with a corner radius of 4.
  const double fs = app.fontsize;
  auto r = engine::newRoundedRect(into(app, group), static_cast<float>(x), static_cast<float>(y),
                                  static_cast<float>(1.8 * fs), static_cast<float>(0.5 * fs),
                                  static_cast<float>(0.1 * fs));
  r->paint.fill = kit::kAmarillo;
  return r;
}

std::shared_ptr<engine::Rect> icono::cuadro_verde(double x, double y, double width,
                                                  const engine::GroupPtr& group) {
  auto r = engine::newRoundedRect(into(app, group), static_cast<float>(x), static_cast<float>(y),
                                  static_cast<float>(width), static_cast<float>(width / 3),
                                  static_cast<float>(width / 20));
  r->paint.fill = kit::kTeal;
  return r;
}

std::shared_ptr<engine::Rect> icono::cuadroNotificacion(const engine::GroupPtr& group) {
  const auto& p = *app.propiedades;
  auto r = engine::newRect(into(app, group), static_cast<float>(p.centerX()), static_cast<float>(p.centerY()),
                           static_cast<float>(p.right()), static_cast<float>(p.bottom()));
  r->paint.fill = engine::colors::black;
  r->alpha = 0.7f;
  return r;
}

std::shared_ptr<engine::Rect> icono::fondoOpciones(const engine::GroupPtr& group) {
  // Reuses the dialog layer and changes colour and opacity alone, so a change to the geometry in
  // cuadroNotificacion shows here too.
  auto r = cuadroNotificacion(group);
  r->paint.fill = engine::colors::white;
  r->alpha = 0.85f;
  return r;
}

void icono::despliegue(double x, double y, double, const engine::GroupPtr& group) {
  const float fs = static_cast<float>(app.fontsize);
  // The height is 0.866 of the base, which makes the three sides equal: at fontsize 100 the base
  // is 20 and the height 17.32. The third point has the larger y, so the triangle points down.
  const float half = 0.1f * fs, h = 0.1732f * fs;
  auto tri = engine::newPolygon(into(app, group), static_cast<float>(x), static_cast<float>(y),
                                {{-half, -h / 2}, {half, -h / 2}, {0, h / 2}});
  tri->paint.fill = engine::colors::white;
  tri->paint.stroke = kit::kGris06;
  tri->paint.strokeWidth = 0.06f * fs;
}

// ---- lines ----

std::shared_ptr<engine::Line> icono::linea(double x1, double y, double x2, const engine::GroupPtr& group) {
  auto l = engine::newLine(into(app, group), static_cast<float>(x1), static_cast<float>(y),
                           static_cast<float>(x2), static_cast<float>(y));
  l->color = engine::colors::white;
  l->strokeWidth = static_cast<float>(0.04 * app.fontsize);
  l->alpha = 0.85f;
  return l;
}

std::shared_ptr<engine::Line> icono::LineaCompleta(const engine::GroupPtr& group) {
  const auto& p = *app.propiedades;
  // With an inset of 20 and fontsize 40 the line lies at y = 20 + 76 = 96.
  return linea(p.right(), p.barraSup() + 1.9 * app.fontsize, p.left(), group);
}

std::shared_ptr<engine::Line> icono::LineaCompletaMedia(double y, const engine::GroupPtr& group) {
  const auto& p = *app.propiedades;
  // Stops one font size short of the visible edge on both sides.
  return linea(p.right() - app.fontsize, y, p.left() + app.fontsize, group);
}

std::shared_ptr<engine::Line> icono::LineaMedia(double y, const engine::GroupPtr& group) {
  const auto& p = *app.propiedades;
  // Keeps five font sizes clear on the left and one on the right.
  return linea(p.right() - app.fontsize, y, p.left() + 5 * app.fontsize, group);
}

std::shared_ptr<engine::Line> icono::lineaBlanca(double y, double x1, double x2,
                                                 const engine::GroupPtr& group) {
  // The order of arguments differs: y comes first here and second in linea.
  return linea(x1, y, x2, group);
}

// ---- dialogs ----

icono::Dialogo& icono::nuevoDialogo(bool escudo) {
  // Dialogs that are gone leave the list here, never from inside their own timers.
  std::erase_if(dialogos_, [](const std::unique_ptr<Dialogo>& d) {
    // A record goes when its group is off the display and neither timer is waiting. Both timers
    // run for kFundido, so the group can already be removed while the yes-action is still due.
    return d->group->removed() && !d->quitar.pending() && !d->accion.pending();
  });
  auto d = std::make_unique<Dialogo>();
  d->group = engine::newGroup(&app.engine.stage().root());
  d->group->alpha = 0;
  // Modal from the first moment, before the fade-in has shown anything.
  d->group->isHitTestable = true;
  const auto& p = *app.propiedades;
  // The shield is an extra hit area beneath the rest of the dialog, without a handler of its own.
  // At twice the visible width and height it reaches half a screen beyond each edge.
  if (escudo)
    app.boton->boton_invisible(nullptr, p.centerX(), p.centerY(), 2 * p.width(), 2 * p.height(), d->group);
  cuadroNotificacion(d->group);
  // At fontsize 40 the panel is 360 x 120.
  cuadro_verde(p.centerX(), p.centerY(), 9 * app.fontsize, d->group);
  engine::TransitionParams in;
  in.time = kFundido;
  in.alpha = 1.0f;
  d->fadeIn = app.engine.runtime().transition(d->group, in);
  dialogos_.push_back(std::move(d));
  // Refers to the record on the heap, not to the vector's slot, so it stays valid when later
  // dialogs are added.
  return *dialogos_.back();
}

// The dialog handlers call this before anything else. It returns true once per dialog, so a double
// tap, or touches on two buttons, cannot run the follow-up twice.
bool icono::cierra(Dialogo& d, const Toque& t) {
  // The first touch that ends on the dialog decides; later ones find it closing.
  if (t.phase != engine::TouchPhase::Ended || d.cerrando) return false;
  d.cerrando = true;
  auto& rt = app.engine.runtime();
  // The fade-out starts from wherever the fade-in had got to, and the dialog goes when it is over
  // whatever happens to the transition meanwhile.
  rt.cancelTransition(d.fadeIn);
  engine::TransitionParams out;
  out.time = kFundido;
  out.alpha = 0.0f;
  rt.transition(d.group, out);
  // The callback holds the group itself and so does not depend on the record.
  engine::GroupPtr group = d.group;
  d.quitar.start(rt, kFundido, [group] { group->removeSelf(); });
  return true;
}

namespace {
// The message: a kit text at the panel's centre, 0.65 of the visible width wide.
void mensajeDe(App& app, const engine::GroupPtr& group, std::string_view mensaje, const char* fuente) {
  // Size code 1 makes the letters half a font size. The callers add the message last, after the
  // panel and buttons.
  const auto& p = *app.propiedades;
  app.texto->crear(mensaje, p.centerX(), p.centerY(), 0.65 * p.width(), 0, "center", 1, fuente, "blanco",
                   group);
}
}  // namespace

void icono::notificacion(std::string_view mensaje) {
  Dialogo& d = nuevoDialogo(false);
  // The handlers run after this method has returned, so they capture the record's address;
  // dialogos_ keeps the record at least while its group is on display.
  Dialogo* self = &d;
  const auto& p = *app.propiedades;
  auto dismiss = [this, self](const Toque& t) { cierra(*self, t); };
  // Goes in before the button, which therefore lies above it. Both share one handler, and cierra
  // ignores whichever comes second.
  app.boton->boton_invisible(dismiss, p.centerX(), p.centerY(), p.right(), p.bottom(), d.group);
  app.boton->boton_amarillo(p.centerX(), p.centerY() + 4 * app.fontsize, d.group, dismiss, "Aceptar");
  mensajeDe(app, d.group, mensaje, "R");
}

void icono::notificacionSalir(std::string_view mensaje, std::function<void()> si,
                              const engine::GroupPtr& pantalla) {
  Dialogo& d = nuevoDialogo(false);
  Dialogo* self = &d;
  const auto& p = *app.propiedades;
  auto no = [this, self](const Toque& t) { cierra(*self, t); };
  // Held weakly, so an open question does not keep a closed screen alive. An expired pointer looks
  // the same as one that was never set, which is why `bound` records whether a screen was given.
  std::weak_ptr<engine::Group> asking = pantalla;
  const bool bound = pantalla != nullptr;
  auto yes = [this, self, si = std::move(si), asking, bound](const Toque& t) {
    if (!cierra(*self, t)) return;
    // The timer belongs to the record, which nuevoDialogo keeps while it is pending. `si` is
    // copied into the callback.
    self->accion.start(app.engine.runtime(), kFundido, [si, asking, bound] {
      if (bound) {
        // Both tests are needed: the screen may be destroyed, or still be held somewhere though
        // off the display.
        auto screen = asking.lock();
        if (!screen || screen->removed()) return;  // the screen that asked is gone
      }
      // An empty function is accepted; "Si" then just closes the dialog.
      if (si) si();
    });
  };
  app.boton->boton_invisible(no, p.centerX(), p.centerY(), p.right(), p.bottom(), d.group);
  // The buttons share this row, 2.2 font sizes either side of the centre: with centerX 160 and
  // fontsize 40, at 72 and 248.
  const double by = p.centerY() + 4 * app.fontsize;
  app.boton->boton_azul(p.centerX() - 2.2 * app.fontsize, by, d.group, yes, "Si");
  app.boton->boton_morado(p.centerX() + 2.2 * app.fontsize, by, d.group, no, "No");
  mensajeDe(app, d.group, mensaje, "B");
}

void icono::notificacionOnEvent(std::string_view mensaje, std::string_view continuacion,
                                const engine::GroupPtr& pantalla) {
  Dialogo& d = nuevoDialogo(true);
  Dialogo* self = &d;
  const auto& p = *app.propiedades;
  // The name is copied because the caller's text may be gone by the time of the touch. The screen
  // is held strongly here, unlike in notificacionSalir, so it can be removed on acceptance.
  auto accept = [this, self, name = std::string(continuacion), pantalla](const Toque& t) {
    if (!cierra(*self, t)) return;
    // Nothing waits for the fade: the screen is removed and the continuation runs within the touch
    // itself, in that order, so the next screen is not built while the old one is still on
    // display.
    if (pantalla) pantalla->removeSelf();
    if (app.continuaciones.ejecutar(name)) return;
    // The screen that asked is gone already: rather than an empty display, the home screen.
    engine::log("icono: no next step for " + engine::utf8Sanitize(name) + "; opening the home screen");
    app.properties->Destroy();
    app.destinos.inicio().main();
  };
  app.boton->boton_invisible(accept, p.centerX(), p.centerY(), p.right(), p.bottom(), d.group);
  app.boton->boton_amarillo(p.centerX(), p.centerY() + 4 * app.fontsize, d.group, accept, "Aceptar");
  mensajeDe(app, d.group, mensaje, "B");
}

// Filters on removed() because a finished dialog stays in the list until the next one is opened.
std::vector<engine::GroupPtr> icono::dialogos() const {
  std::vector<engine::GroupPtr> out;
  for (const auto& d : dialogos_)
    if (!d->group->removed()) out.push_back(d->group);
  return out;
}

}  // namespace velmora
