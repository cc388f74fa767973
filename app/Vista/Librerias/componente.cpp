#include "Vista/Librerias/componente.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "Vista/Librerias/boton.hpp"
#include "Vista/Librerias/icono.hpp"
#include "Vista/Librerias/propiedades.hpp"
#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/config.hpp"
#include "base/direccion_web.hpp"
#include "base/properties.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"

namespace velmora {

namespace {

// An option's fields, whatever the reply put there.
const nlohmann::json& campo(const nlohmann::json& option, const char* key) {
  // The static null gives the function something to refer to when the option is no object or lacks
  // the key. Otherwise the reference points into the option and is good only as long as the option
  // is.
  static const nlohmann::json kNull;
  if (!option.is_object()) return kNull;
  auto it = option.find(key);
  return it == option.end() ? kNull : *it;
}

// A missing or null name gives an empty text, and any other value its JSON form, so the number 12
// shows as "12". The replace handler keeps dump from throwing on bytes that are no valid UTF-8.
std::string nombreOpcion(const nlohmann::json& option) {
  const nlohmann::json& n = campo(option, "nombre");
  if (n.is_string()) return n.get<std::string>();
  if (n.is_null()) return {};
  return n.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Anything but an array counts as zero options, so testing this count first makes it possible to
// index the list.
std::size_t numOpciones(const nlohmann::json& opciones) { return opciones.is_array() ? opciones.size() : 0; }

// The pointer is borrowed for the insertion only; a null group means the root of the stage.
engine::Group* into(App& app, const engine::GroupPtr& group) {
  return group ? group.get() : &app.engine.stage().root();
}

// Rows built in a frame beyond those in view, so the next few are ready before they show.
constexpr std::size_t kFilasDeMas = 4;

// Comparing characters works for negative char values too, which std::isdigit accepts only after a
// cast to unsigned.
bool esDigito(char c) { return c >= '0' && c <= '9'; }

// The kit's scroll view: a catalogue dialog or a push popup lying over it keeps it still, as it
// keeps every other kit piece from taking a touch.
class VistaKit : public engine::ScrollView {
 public:
  static std::shared_ptr<VistaKit> crear(App& app, const engine::ScrollViewOptions& o, const boton& kit) {
    auto sv = std::make_shared<VistaKit>();
    // Made inside a holder that goes at once: the view belongs nowhere until the caller inserts it.
    auto holder = engine::newOffstageGroup(app.engine.scene());
    sv->init(holder.get(), o);
    VistaKit* self = sv.get();
    const boton* shield = &kit;
    sv->removeTouch("scroll");
    sv->addTouch("scroll", [self, shield](const engine::TouchEvent& ev) {
      if (ev.phase == engine::TouchPhase::Began && shield->bajoDialogo(*self)) return true;
      return self->handleTouch(ev);
    });
    return sv;
  }
};

}  // namespace

// ---- picker ----

engine::GroupPtr componente::select(const nlohmann::json& opciones, double y, Valor valor,
                                    const engine::GroupPtr& parent, std::optional<std::size_t> inicial,
                                    const nlohmann::json&, std::string_view tipo,
                                    std::optional<Valor> etiqueta, std::optional<Valor> extra) {
  const double fs = app.fontsize;
  const auto& p = *app.propiedades;
  // Besides holding the pieces, this group tells an open list whether its picker is still there:
  // the rows ask for it before they write anything.
  auto g = engine::newGroup(into(app, parent));
  std::weak_ptr<engine::Group> weakPicker = g;
  // The handler below needs the box's label, which is created after it. Both share this slot,
  // which is filled further down and read at the moment of the touch.
  auto caja = std::make_shared<std::weak_ptr<engine::Text>>();
  const std::string kind(tipo);
  // One copy of the options, shared by the box and every row of its list.
  auto shared = std::make_shared<const nlohmann::json>(opciones);
  // Only a finger lifted inside the box opens the list, so a drag that begins on the picker and is
  // taken over by a scroll view opens nothing.
  auto open = [this, weakPicker, shared, valor, kind, etiqueta, extra, caja](const Toque& t) {
    if (t.phase != engine::TouchPhase::Ended) return;
    abrirLista(weakPicker, shared, valor, kind, etiqueta, extra, *caja);
  };
  const double width = 8.1 * fs;
  app.boton->boton_textField(open, p.centerX(), y, fs, width, 0.12 * fs, 0.07 * fs, g);
  std::string shown = numOpciones(opciones) > 0 ? nombreOpcion(opciones[0]) : std::string();
  // Position 1 is the prompt, so only 2 up to the count is accepted. With four entries, 3 shows
  // opciones[2] and writes its id; 1, 5 or no position leave the prompt showing and `valor`
  // untouched.
  if (inicial && *inicial >= 2 && *inicial <= numOpciones(opciones)) {
    const nlohmann::json& chosen = opciones[*inicial - 1];
    shown = nombreOpcion(chosen);
    // A preselected option writes its id alone: `etiqueta` and `extra` stay as they were and no
    // continuation runs, unlike a choice made in the list.
    app.named.poner(valor, campo(chosen, "id"));
  }
  *caja = app.texto->crear(shown, p.centerX() - width / 2 + 0.3 * fs, y, 7 * fs, 0.6 * fs, "left", 2, "R",
                           "grisOscuro", g);
  // The label starts 3.75 fontsize left of the centre and is 7 wide, so it ends 3.25 to the right.
  // The arrow, centred at 3.35, begins about there.
  app.icono->despliegue(p.centerX() + width / 2 - 0.7 * fs, y, 0, g);
  return g;
}

void componente::cerrarLista() {
  if (filas_.seguimiento) app.engine.runtime().removeFrameListener(filas_.seguimiento);
  filas_ = {};
  if (lista_) lista_->removeSelf();
  lista_.reset();
}

void componente::abrirLista(const std::weak_ptr<engine::Group>& picker,
                            const std::shared_ptr<const nlohmann::json>& shared, Valor valor,
                            const std::string& tipo, std::optional<Valor> etiqueta,
                            std::optional<Valor> extra, const std::weak_ptr<engine::Text>& caja) {
  cerrarLista();
  app.engine.stage().setKeyboardFocus(nullptr);
  const nlohmann::json& opciones = *shared;
  const double fs = app.fontsize, fsY = app.fontsizeY;
  const auto& p = *app.propiedades;
  lista_ = engine::newGroup(&app.engine.stage().root());
  engine::GroupPtr list = lista_;
  // A picker whose screen went while its list was open: the list only closes.
  auto vivo = [picker] {
    auto g = picker.lock();
    return g && !g->removed() && g->onStage();
  };
  app.icono->fondoOpciones(list);
  app.boton->boton_invisible(
      [this](const Toque& t) {
        if (t.phase == engine::TouchPhase::Ended) cerrarLista();
      },
      p.centerX(), p.centerY(), p.right(), p.bottom(), list);
  const double titleY = p.centerY() - 3 * fsY;
  app.boton->boton_textField(nullptr, p.centerX(), titleY, 1.3 * fs, 8.1 * fs, 0.12 * fs, 0.07 * fs, list);
  const std::string prompt = numOpciones(opciones) > 0 ? nombreOpcion(opciones[0]) : std::string();
  app.texto->crear(prompt, p.centerX(), titleY, 8 * fs, 0, "center", 1, "B", "grisOscuro", list);
  auto scroll = scrollView(p.centerY() - 2 * fsY, p.left(), p.right(), 5 * fsY);
  list->insert(scroll);
  std::weak_ptr<engine::ScrollView> weakScroll = scroll;
  const std::size_t n = numOpciones(opciones);
  const double paso = 1.4 * fs;
  filas_ = {};
  filas_.vista = scroll;
  filas_.total = n;
  filas_.primera = fs;
  filas_.paso = paso;
  filas_.construir = [this, shared, valor, tipo, etiqueta, extra, caja, weakScroll, vivo, fs](std::size_t i,
                                                                                              double rowY) {
    auto sv = weakScroll.lock();
    if (!sv) return;
    auto row = [this, i, shared, valor, tipo, etiqueta, extra, caja, weakScroll, vivo](const Toque& t) {
      if (t.phase == engine::TouchPhase::Moved) {
        // Dragging a row scrolls the list.
        if (auto s = weakScroll.lock(); s && t.y != t.yStart) app.engine.stage().takeOver(s.get(), t.touchId);
        return;
      }
      if (t.phase != engine::TouchPhase::Ended) return;
      if (!vivo()) {
        cerrarLista();
        return;
      }
      elegir(*shared, i, valor, tipo, etiqueta, extra, caja);
    };
    app.boton->boton_textField(row, 5 * fs, rowY, 1.25 * fs, 7 * fs, 0.12 * fs, 0.07 * fs, sv);
    app.texto->crear(nombreOpcion((*shared)[i]), 2 * fs, rowY, 5.5 * fs, 0, "left", 2, "M", "grisOscuro", sv);
  };
  // Room under the last row, so it can be scrolled clear of the bottom edge; made now, so the list
  // scrolls as far as it would with every row in it.
  const double finY = n > 1 ? fs + static_cast<double>(n - 1) * paso : fs;
  filas_.fondo = app.boton->boton_invisible(nullptr, 5 * fs, finY, fs, 2 * fs, scroll);
  construirVisibles(0);
  filas_.seguimiento = app.engine.runtime().onFrame(life_.guard([this] { construirVisibles(kFilasDeMas); }));
}

void componente::construirVisibles(std::size_t deMas) {
  auto sv = filas_.vista.lock();
  if (!sv || sv->removed() || !filas_.construir) return;
  // The view's span in its content's units (the content's top is the view's top when unscrolled).
  const double top = -sv->contentY(), alto = sv->viewHeight();
  const double mitad = 0.625 * filas_.primera;  // half a row: rows are 1.25 font sizes high
  // Rows are built top down, each after the one before, so they lie in the order they always
  // had. Every row reaching within one row of the view's bottom is built now, whatever it costs
  // (a name on two lines reaches over the row below); those half a view further come at most
  // `deMas` a frame, so the opening frame builds only what is in view.
  auto hasta = [&](double bottom) {
    const double k = std::floor((bottom + mitad - filas_.primera) / filas_.paso) + 1;
    return static_cast<std::size_t>(std::clamp(k + 1, 1.0, static_cast<double>(filas_.total)));
  };
  const std::size_t antes = filas_.hechas;
  const std::size_t ahora = hasta(top + alto + filas_.paso);
  const std::size_t luego = std::min(hasta(top + alto * 1.5), std::max(antes, ahora) + deMas);
  for (; filas_.hechas < std::max(ahora, luego); ++filas_.hechas)
    filas_.construir(filas_.hechas, filas_.primera + static_cast<double>(filas_.hechas - 1) * filas_.paso);
  // The room stays last, above every row in drawing order, as it lay when built after them.
  if (filas_.hechas != antes)
    if (auto fondo = filas_.fondo.lock()) sv->content().insert(fondo);
}

// `i` must be a valid position in the list; abrirLista hands out 1 up to the count less one.
void componente::elegir(const nlohmann::json& opciones, std::size_t i, Valor valor, const std::string& tipo,
                        std::optional<Valor> etiqueta, std::optional<Valor> extra,
                        const std::weak_ptr<engine::Text>& caja) {
  const nlohmann::json& option = opciones[i];
  // An option without an id gives null here, and that null is written to `valor` like any other
  // id.
  const nlohmann::json id = campo(option, "id");
  app.named.poner(valor, id);
  if (etiqueta) app.named.poner(*etiqueta, nombreOpcion(option));
  if (auto box = caja.lock()) box->setText(engine::utf8Sanitize(nombreOpcion(option)));
  // The list goes before a continuation runs, so whatever the next step builds is not left under
  // it.
  cerrarLista();
  if (tipo == "catalogoCiudad") {
    if (!app.continuaciones.ejecutar("Catalogo.Seleccion()", id)) engine::log("componente: no branch step");
  } else if (tipo == "cuenta") {
    // The search goes by id and does not stop at the first match: if two destinations share an id,
    // the last one's fields remain. `etiqueta`, which received the name above, now gets the
    // `cuenta` value, null when there is none.
    for (std::size_t k = 1; k < numOpciones(opciones); ++k) {
      if (campo(opciones[k], "id") != id) continue;
      if (etiqueta) app.named.poner(*etiqueta, campo(opciones[k], "cuenta"));
      if (extra) app.named.poner(*extra, nombreOpcion(opciones[k]));
    }
    // Runs after the loop so that the step finds the destination's values already written.
    if (!app.continuaciones.ejecutar("mis_cupos_3.listarCuenta()"))
      engine::log("componente: no account step");
  }
}

// ---- text field ----

std::string componente::fuenteCampo(std::string_view fuente) {
  // The codes are case-sensitive, and one that is not listed, "r" for instance, falls through to
  // the last font instead of failing.
  if (fuente == "R") return "AvenirNextCyr-Regular";
  if (fuente == "M") return "AvenirNextCyr-Medium";
  if (fuente == "B") return "AvenirNextCyr-Bold2";
  if (fuente == "L") return "AvenirNextCyr-Light";
  return "Ubuntu-R";
}

// Gives null both for an unknown id and for a label that is gone. The map holds labels weakly, so
// a screen can drop its fields without telling this module.
std::shared_ptr<engine::Text> componente::textFieldText(const std::string& idCampo) const {
  auto it = textFieldText_.find(idCampo);
  return it == textFieldText_.end() ? nullptr : it->second.lock();
}

engine::GroupPtr componente::textField(const engine::GroupPtr& parent, double x, double y, double height,
                                       double width, double tam, std::string_view color,
                                       std::string_view fuente, bool seguro, const std::string& idCampo,
                                       std::string_view placeholder, std::string_view tipo, Valor valor,
                                       std::string_view inicial,
                                       const std::shared_ptr<engine::ScrollView>& scroll) {
  const double fs = app.fontsize;
  auto g = engine::newGroup(into(app, parent));
  // The native field is smaller than its frame, so the outline stays visible around it: a box of
  // 10 by 2 gets a field of 9.5 by 1.6.
  auto field = engine::newTextField(g.get(), static_cast<float>(x), static_cast<float>(y),
                                    static_cast<float>(0.95 * width), static_cast<float>(0.8 * height));
  field->hasBackground = false;
  field->textColor = kit::kGris03;
  // Hidden until the first touch; until then the label is what the member sees.
  field->isVisible = false;
  field->id = idCampo;
  field->isSecure = seguro;
  field->font = fuenteCampo(fuente);
  field->fontSize = static_cast<float>(app.texto->setTam(tam));
  field->inputType =
      (tipo == "money" || tipo == "number") ? engine::KeyboardType::Number : engine::KeyboardType::Default;
  // Set before the input listener is attached, so this text does not reach `valor` by itself; the
  // first input event writes it.
  field->setText(std::string(inicial));
  // The box and its hit area lie under the native field, which takes touches first once shown.
  std::weak_ptr<engine::TextField> weakField = field;
  // As with the picker, the label is made after the handler that needs it, so the handler gets a
  // slot to be filled later.
  auto label = std::make_shared<std::weak_ptr<engine::Text>>();
  std::weak_ptr<engine::ScrollView> weakScroll = scroll;
  auto touch = [this, weakField, label, weakScroll](const Toque& t) {
    auto f = weakField.lock();
    if (!f || f->removed()) return;
    auto l = label->lock();
    // Swaps the two faces of the control: the label goes and the native field shows. The input
    // listener swaps them back when editing ends.
    auto editing = [&] {
      if (l) l->isVisible = false;
      f->isVisible = true;
    };
    if (t.phase == engine::TouchPhase::Began) {
      editing();
      app.engine.stage().setKeyboardFocus(f.get());
    } else if (t.phase == engine::TouchPhase::Moved) {
      editing();
      // The distance counts both up and down: 10 units keep the field in editing, 11 drop the
      // keyboard and hand the touch to the scroll view if it is still there.
      if (std::abs(t.y - t.yStart) > 10) {
        app.engine.stage().setKeyboardFocus(nullptr);
        if (auto sv = weakScroll.lock(); sv && !sv->removed())
          app.engine.stage().takeOver(sv.get(), t.touchId);
      }
    }
  };
  auto box = app.boton->boton_textField(touch, x, y, height, width, redondeos_ * fs, borde_ * fs, g, idCampo);
  // The frame and its area were inserted after the field and so lie above it; without this step
  // they would cover the text being typed.
  g->toFront(field);
  // The label starts where the native field does, so the text keeps its place when they swap. With
  // x at 10 and width 8 that is 6.2.
  const double left = x - 0.95 * width / 2;
  auto shown = app.texto->crear(placeholder, left, y, width, 0, "left", tam, fuente, color, g);
  *label = shown;
  textFieldText_[idCampo] = shown;
  // The listener outlives this call, so it needs its own copy of the placeholder: the view may
  // point to text that is gone by then. The kind is reduced to a flag for the same reason.
  const std::string ph(placeholder);
  const bool money = tipo == "money";
  // The field owns this listener, so the listener holds the field weakly; a shared pointer would
  // keep both alive for ever.
  field->setUserInputListener([this, weakField, label, ph, money, valor](const engine::TextInputEvent& ev) {
    auto f = weakField.lock();
    if (!f) return;
    // The value is the raw text, written before the phase is looked at. A money field therefore
    // stores "1500000" while its label shows "$1,500,000".
    app.named.poner(valor, f->text());
    if (ev.phase != engine::TextInputEvent::Phase::Ended &&
        ev.phase != engine::TextInputEvent::Phase::Submitted)
      return;
    f->isVisible = false;
    const std::string& typed = f->text();
    if (auto l = label->lock()) {
      // The empty text is tested first, so an emptied money field goes back to its placeholder
      // instead of a lone "$".
      l->setText(engine::utf8Sanitize(typed.empty() ? ph
                                      : money       ? "$" + properties::comma_value(typed)
                                                    : typed));
      l->isVisible = true;
    }
    // Focus is dropped only while it is still on this field. If the member has moved to another
    // field, clearing it would end the editing there.
    if (app.engine.stage().keyboardFocus() == f.get()) app.engine.stage().setKeyboardFocus(nullptr);
  });
  (void)box;
  return g;
}

// ---- scroll view ----

std::shared_ptr<engine::ScrollView> componente::scrollView(double top, double left, double width,
                                                           double height, const engine::GroupPtr&) {
  engine::ScrollViewOptions o;
  o.x = static_cast<float>(left + width / 2);
  o.y = static_cast<float>(top + height / 2);
  o.width = static_cast<float>(width);
  o.height = static_cast<float>(height);
  o.hideBackground = true;
  o.horizontalScrollDisabled = true;
  App* owner = &app;
  o.listener = [owner](const engine::ScrollEvent& ev) {
    if (ev.phase == engine::ScrollEvent::Phase::Moved) owner->engine.stage().setKeyboardFocus(nullptr);
  };
  return VistaKit::crear(app, o, *app.boton);
}

// ---- accept-or-refuse pair ----

engine::GroupPtr componente::selectRatio(const engine::GroupPtr& parent, double y, const nlohmann::json&,
                                         Valor valor) {
  const double fs = app.fontsize;
  const auto& p = *app.propiedades;
  // Written at once, so a screen that reads the answer before any press finds false, which matches
  // "Acepto" being on at the start.
  app.named.poner(valor, false);
  auto g = engine::newGroup(into(app, parent));
  // The first switch's handler has to look at the second, which does not exist yet; the slot is
  // filled in the last step.
  auto second = std::make_shared<std::weak_ptr<engine::Switch>>();
  auto make = [&](double leftEdge, bool on, const char* label) {
    engine::SwitchOptions o;
    o.style = engine::SwitchOptions::Style::Radio;
    // leftEdge and `y` are the switch's left and top edges, so half a fontsize is added to get its
    // centre.
    o.x = static_cast<float>(leftEdge + fs / 2);
    o.y = static_cast<float>(y + fs / 2);
    o.width = o.height = static_cast<float>(fs);
    o.sheet = engine::ImageSheet{"Images/radio.png", 44, 44, 2};
    o.initialSwitchState = on;
    o.id = label;
    App* owner = &app;
    o.onPress = [owner, second, valor](const engine::SwitchEvent&) {
      auto s = second->lock();
      // Whichever switch was pressed, the answer is read from the second one, so both write the
      // same value; if that switch is gone it is false.
      owner->named.poner(valor, s && s->isOn());
    };
    auto sw = engine::newSwitch(g.get(), o);
    app.texto->crear(label, o.x + 0.8 * fs, o.y, 5.5 * fs, 0, "left", 2, "B", "blanco", g);
    // The press comes through a kit hit area over the switch, so that a dialog or a push popup
    // over the screen covers the pair as it covers every other pressable kit piece.
    std::weak_ptr<engine::Switch> weak = sw;
    app.boton->boton_invisible(
        [weak](const Toque& t) {
          auto s = weak.lock();
          // A press only ever turns a switch on, as fits a pair in which choosing one replaces the
          // other.
          if (s && t.phase == engine::TouchPhase::Ended) s->setState(true, true);
        },
        o.x, o.y, fs, fs, g, label);
    return sw;
  };
  make(p.centerX() - 3.5 * fs, true, "Acepto");
  *second = make(p.centerX() + 0.7 * fs, false, "No acepto");
  return g;
}

// ---- kit bottom bar ----

std::string componente::portalQuejas() const {
  return config::text("portalQuejas", "https://pqrs.cooperativavelmora.coop/loginPQRSTesmarol.asp");
}

void componente::abrirDireccion(const std::string& url, const char* que) {
  abrirEnNavegador(app.engine.device(), url, std::string("componente: ") + que);
}

void componente::abrirEnlace(const char* clave) {
  const nlohmann::json& links = app.RutasGlobales;
  // find is called only on an object; otherwise `it` still needs a value, and the object test is
  // repeated before `it` is looked at. is_string has to come before get_ref, which throws for any
  // other type.
  auto it = links.is_object() ? links.find(clave) : links.end();
  if (!links.is_object() || it == links.end() || !it->is_string() ||
      it->get_ref<const std::string&>().empty()) {
    engine::log(std::string("componente: no address for link ") + clave);
    return;
  }
  abrirDireccion(it->get<std::string>(), clave);
}

engine::GroupPtr componente::navegacion_inferior(const engine::GroupPtr& group) {
  auto bar = engine::newGroup(into(app, group));
  const float bottom = static_cast<float>(app.properties->bottom());
  const float centre = engine::DisplayMetrics::kContentWidth / 2;
  std::weak_ptr<engine::Group> kitScreen = group;
  App* owner = &app;
  // The kit screen stays below the branches and product-request screens and goes with the next
  // destroy-all step, when the member moves on from them.
  auto parkBelow = [owner, kitScreen] {
    owner->properties->alDestruir([kitScreen] {
      if (auto g = kitScreen.lock()) g->removeSelf();
    });
  };
  struct Entrada {
    const char* file;
    float dx, dy;
    std::function<void()> accion;
  };
  const std::array<Entrada, 5> entradas = {{
      {"sedes.png", -190, 90,
       [owner, parkBelow] {
         parkBelow();
         owner->destinos.sedes().main();
       }},
      {"solicitud productos.png", -100, 80,
       [owner, parkBelow] {
         owner->properties->Destroy();
         parkBelow();
         owner->destinos.solicitud_productos().main();
       }},
      {"chat.png", 0, 100, [this] { abrirEnlace("chat"); }},
      {"informacion_productos.png", 100, 80, [this] { abrirEnlace("Informacion"); }},
      {"pqrsf.png", 190, 90, [this] { abrirDireccion(portalQuejas(), "the complaints portal"); }},
  }};
  for (const Entrada& e : entradas) {
    auto img = engine::newImage(bar.get(), std::string("Images/") + e.file);
    if (!img) continue;
    img->x = centre + e.dx;
    img->y = bottom - e.dy;
    engine::DisplayObject* self = img.get();
    img->addTap("navegacion_inferior", [owner, self, accion = e.accion](const engine::TapEvent&) {
      // Under a catalogue dialog or a push popup the bar is covered.
      if (!owner->boton->bajoDialogo(*self)) accion();
      return true;
    });
  }
  return bar;
}

// ---- dates ----

std::string componente::convertirfecha(std::string_view fecha) {
  static constexpr std::array<const char*, 12> kMeses = {"Enero",      "Febrero", "Marzo",     "Abril",
                                                         "Mayo",       "Junio",   "Julio",     "Agosto",
                                                         "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  // Month in the first two characters, day in the 4th and 5th, year in the 7th to 10th; the
  // separators may be anything and whatever follows (a time) is ignored.
  if (fecha.size() < 10) return std::string(fecha);
  // The eight digit places are checked before any arithmetic, so the sums below cannot work on
  // other characters.
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
    if (!esDigito(fecha[i])) return std::string(fecha);
  const int month = (fecha[0] - '0') * 10 + (fecha[1] - '0');
  const int day = (fecha[3] - '0') * 10 + (fecha[4] - '0');
  // Days up to 31 pass for any month, so "02/31/1990" becomes "31 de Febrero de 1990". A day-first
  // "15/03/1990" has month 15 and comes back unchanged.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::string(fecha);
  // Day and year are copied as text, which keeps a leading zero: "03/05/1990" gives "05 de Marzo
  // de 1990".
  return std::string(fecha.substr(3, 2)) + " de " + kMeses[static_cast<std::size_t>(month - 1)] + " de " +
         std::string(fecha.substr(6, 4));
}

}  // namespace velmora
