#include "marco/Notificaciones.hpp"

#include <algorithm>
#include <utility>

#include "Vista/Librerias/texto.hpp"
#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "base/screen_table.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "marco/Notificaciones_marco.hpp"
#include "marco/navegacion.hpp"

// The dialogs' frame: the group they stand in, the panel, the lines, the buttons and the handler
// each button label chooses. The notices' texts, the message box, the log-out confirmations and
// what the buttons give back are in the Notificaciones_*.cpp files beside this one.

namespace velmora {

namespace {

// Offsets are vertical distances from the screen centre, one per line, spread evenly around it:
// three lines stand at -30, 0 and 30. The lists are function statics, so the returned reference
// stays valid after the call.
const std::vector<float>& standardOffsets(std::size_t lines) {
  static const std::vector<float> one{0}, two{-15, 15}, three{-30, 0, 30}, five{-45, -22.5f, 0, 22.5f, 45},
      none{};
  switch (lines) {
    case 1:
      return one;
    case 2:
      return two;
    case 3:
      return three;
    case 5:
      return five;
    default:
      return none;
  }
}

// Room kept below a backend text in its panel, and the share of a grown panel's height kept above
// it: the panel picture's stripe lies in its top 8 %.
constexpr float kPanelPadding = 20;
constexpr float kPanelTopShare = 0.12f;
// The smallest size a backend text shrinks to when even the tallest panel cannot hold it.
constexpr float kMenorTamano = 12;

// The size test must come first: for a string shorter than `tail` the unsigned subtraction would
// wrap, and `compare` would throw for a position past the end.
bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Space kept between a notice's panel and its button when the panel has to move.
constexpr float kButtonGap = 12;

// A notice's button stands where the caller's own button stood (the send image of a form, say),
// and the panel is drawn after it: where the two would meet, the panel and everything drawn with
// it from `first` on move up, clear of the button, so that the member always sees the way on.
void despejarBoton(engine::Group& group, const engine::Image& button, const engine::Image& frame,
                   std::size_t first) {
  const engine::Bounds b = button.contentBounds();
  const engine::Bounds p = frame.contentBounds();
  // Only the vertical extents are compared, and edges that merely touch do not count as meeting. A
  // button wholly above or wholly below the panel leaves everything where it is; the horizontal
  // position plays no part.
  if (b.yMin >= p.yMax || b.yMax <= p.yMin) return;
  // Past the check above the button's top is higher than the panel's bottom, so `dy` is negative
  // and moves things up. With the button's top at 700 and the panel's bottom at 720, `dy` is 700 -
  // 12 - 720 = -32, and the panel then ends at 688, 12 above the button.
  const float dy = b.yMin - kButtonGap - p.yMax;
  const auto& children = group.children();
  // Starting at `first` leaves alone what was inserted earlier, namely the button itself and any
  // backdrop. The panel and its text move by the same amount, so the lines keep their places on
  // the panel.
  for (std::size_t i = first; i < children.size(); ++i) {
    if (children[i]) children[i]->y += dy;
  }
}

Notificaciones::Notificaciones(App& app) : Module(app) {}

void Notificaciones::prepararDialogos(engine::Assets& assets, float scale) {
  // The panel and the accept button of the notices and the message box; the rarer dialogs' buttons
  // are decoded when first shown, each kept picture being memory held for the run.
  for (const char* file : kImagenesFijas) assets.keepImage(assets.resolve(file, engine::BaseDir::Resource));
  // The notices' and the message box's lines; the fonts of the rarer dialogs open when first used.
  assets.prepareFont("Ubuntu-R", 23, scale, engine::Assets::commonGlyphs());
}

Notificaciones::~Notificaciones() {
  // Buttons on the stage hold handlers bound to this catalogue: take them with it.
  if (group_) group_->removeSelf();
}

// ---- frame ----

std::shared_ptr<engine::Rect> Notificaciones::Fondo_oscuro() {
  auto rect = engine::newRect(&app.engine.stage().root(), kCentreX, kCentreY,
                              engine::DisplayMetrics::kContentWidth, engine::DisplayMetrics::kContentHeight);
  rect->paint.fill = engine::colors::black;
  rect->alpha = 0.7f;
  return rect;
}

void Notificaciones::nuevoGrupo(bool keepWayOnward) {
  if (!keepWayOnward) wayOnward_ = nullptr;
  if (group_) group_->removeSelf();
  group_ = engine::newGroup(&app.engine.stage().root());
}

// Forgets the way onward together with the dialog. A handler that still needs it has to take it
// out of `wayOnward_` before calling this.
void Notificaciones::quitar() {
  wayOnward_ = nullptr;
  if (group_) group_->removeSelf();
  group_.reset();
}

// A backend text keeps every word and stays inside its panel: a panel too short for it grows, as
// far as the visible area above the notice's button allows, and only a text taller than that
// shrinks further. The panel and the text then stand inside that room, the text below the
// picture's top stripe, which stretches with it.
void Notificaciones::ajustarPanel(engine::Image& frame, engine::Text& block, const engine::Image* button) {
  const float top = static_cast<float>(app.properties->top()) + kPanelPadding;
  float bottom = static_cast<float>(app.properties->bottom()) - kPanelPadding;
  if (button) {
    const engine::Bounds b = button->contentBounds();
    // A button below the panel's middle leaves it the room above it.
    if (b.yMin > kCentreY) bottom = std::min(bottom, b.yMin - kButtonGap);
  }
  const float room = std::max(frame.height(), bottom - top);
  auto needed = [&] { return (block.height() + kPanelPadding) / (1 - kPanelTopShare); };
  float size = block.fontSize();
  while (needed() > room && size > kMenorTamano) {
    size = std::max(kMenorTamano, size - 1);
    block.setFont("Ubuntu-R", size);
  }
  if (needed() > room) {
    engine::log("Notificaciones: a backend text taller than the screen is cut");
    block.setFixedHeight(room * (1 - kPanelTopShare) - kPanelPadding);
  }
  const float h = needed();
  if (h <= frame.height() && block.height() <= frame.height() - 40) return;
  frame.setSize(frame.width(), std::max(h, frame.height()));
  const float ph = frame.height();
  const float cy = std::clamp(kCentreY, top + ph / 2, std::max(top + ph / 2, bottom - ph / 2));
  frame.y = cy;
  block.y = cy - ph / 2 + kPanelTopShare * ph + block.height() / 2;
}

std::shared_ptr<engine::Image> Notificaciones::panel(float cy) {
  auto img = engine::newImage(group_.get(), "Images/Notificacion.png");
  if (!img) return nullptr;
  img->x = kCentreX;
  img->y = cy;
  img->setSize(anchoPanel(), img->naturalHeight);
  return img;
}

// What a message line leaves free on each side of the panel, together.
constexpr float kLineaMargen = 24;

float Notificaciones::anchoPanel() const {
  const auto& m = app.engine.metrics();
  return std::min(static_cast<float>(0.8 * app.properties->right()), 0.95f * m.visibleWidth());
}

void Notificaciones::lineas(const std::vector<std::string>& lines, const std::vector<float>& offsets,
                            float size, const std::string& font) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    engine::TextOptions opts;
    opts.text = lines[i];
    opts.x = kCentreX;
    opts.y = kCentreY + (i < offsets.size() ? offsets[i] : 0.0f);
    opts.font = font;
    opts.fontSize = size;
    opts.align = engine::TextAlign::Center;
    opts.color = kTextColour;
    // The lines are cut by count of characters; on a narrow screen a long one would run past the
    // panel and the screen's edges, so it gives up some size instead.
    if (auto t = engine::newText(group_.get(), opts)) texto::ajustarAncho(*t, anchoPanel() - kLineaMargen);
  }
}

// Needs `nuevoGrupo` to have run. The button goes in before `first` is taken and the panel and
// lines after it, so `first` marks exactly what `despejarBoton` may move. The lines must exist
// before that call or they would stay behind when the panel moves up. A missing button or panel
// picture skips only the adjustment; the rest of the notice still appears.
void Notificaciones::aviso(const std::string& label, float bx, float by,
                           const std::vector<std::string>& lines) {
  auto button = Create_Boton(label, bx, by);
  if (button) group_->insert(button);
  const std::size_t first = group_->numChildren();
  auto frame = panel(kCentreY);
  lineas(lines, standardOffsets(lines.size()));
  if (button && frame) despejarBoton(*group_, *button, *frame, first);
}

std::shared_ptr<engine::Image> Notificaciones::Create_Boton(const std::string& label, float x, float y) {
  std::string file = "Images/aceptar.png";
  if (label == "Boton si") {
    file = "Images/si.png";
  } else if (endsWith(label, "Boton no")) {
    file = "Images/no.png";
  }
  auto img = engine::newImage(&app.engine.stage().root(), file);
  if (!img) return nullptr;
  img->x = x;
  img->y = y;
  img->name = label;
  auto handler = handlerFor(label);
  // The tap stops here: nothing under the dialog may see it while listeners come back.
  img->addTap(label, [handler](const engine::TapEvent&) {
    handler();
    return true;
  });
  return img;
}

// Looks in three places in order: the fixed table, the password screens' special case, then the
// "no" labels of the screen table. Matching is exact, so "Sin internet" and "Sin internet_1" lead
// to different handlers. The returned functions hold `this`, so a button must not outlive this
// object.
std::function<void()> Notificaciones::handlerFor(const std::string& label) {
  using H = void (Notificaciones::*)();
  static const std::vector<std::pair<std::string_view, H>> plain{
      {"Ingreso Primera Vez", &Notificaciones::EventBoton_ipv},
      {"No Existe Usuario", &Notificaciones::EventBoton_neu},
      {"No Existe UsuarioR", &Notificaciones::EventBoton_neuR},
      {"Ingrese Usuario", &Notificaciones::EventBoton_iu},
      {"Clave Errada", &Notificaciones::EventBoton_e},
      {"Sin internet", &Notificaciones::EventBoton_s_intenet},
      {"Sin internet_1", &Notificaciones::EventBoton_s_intenet_1},
      {"Clave actualizada", &Notificaciones::EventBoton_a},
      {"terminos", &Notificaciones::EventBoton_t},
      {"Datos Actualizados", &Notificaciones::EventBoton_actualizar},
      {"completar", &Notificaciones::EventBoton_completar_intenet},
      {"completar_1", &Notificaciones::EventBoton_completar_1_intenet},
      {"Selecciona_P", &Notificaciones::EventBoton_PP_P},
      {"Selecciona_N", &Notificaciones::EventBoton_PP_N},
      {"no hay cupos", &Notificaciones::EventBoton_nhc},
      {"no hay cupos_1", &Notificaciones::EventBoton_nhc_1},
      {"no hay cupos_2", &Notificaciones::EventBoton_nhc_2},
      {"no hay cupos_3", &Notificaciones::EventBoton_nhc_3},
      {"registrado_", &Notificaciones::EventBoton_TR},
      {"No Existe Aplicativo", &Notificaciones::EventBoton_nea},
      {"Okey Notificacion", &Notificaciones::EventBoton_o_notification},
      {"Boton si", &Notificaciones::EventBoton_si},
      {"T_Boton no", &Notificaciones::T_EventBoton_no},
  };
  for (const auto& [name, fn] : plain) {
    // The init-capture copies the member pointer into the closure; a structured binding cannot be
    // captured by its plain name before C++20.
    if (name == label) return [this, fn = fn] { (this->*fn)(); };
  }
  if (label == "C_Boton no") {
    // Shared by the password screens' confirmation and the agreements directory's: the screen on
    // display when the button is made decides.
    const std::string id = app.navegacion->Respuesta_Pantalla();
    if (id == "o_pass" || id == "c_pass") return [this] { P_EventBoton_no(); };
  }
  // The first matching row wins. Rows of the log-in road are passed over, as are rows with an
  // empty label, so an empty `label` cannot match here.
  for (const auto& row : screenTable()) {
    // The password screens' rows share "C_Boton no" with the agreements directory; they were
    // resolved above.
    if (!row.loginRoad && !row.noLabel.empty() && row.noLabel == label) {
      // The closure takes its own copies of the id and the flag, so the handler refers to the
      // screen the label belongs to, whichever one is current at the tap.
      std::string id(row.id);
      bool menuCase = row.noRestoresMenu;
      return [this, id, menuCase] { EventBoton_no_de(id, menuCase); };
    }
  }
  // Every dialog passes a known label; an unknown one still must not strand the member.
  engine::log("Notificaciones: unknown button label '" + label + "'");
  return [this] {
    quitar();
    restaurar(app.navegacion->Respuesta_Pantalla());
  };
}

}  // namespace velmora
