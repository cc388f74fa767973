#include "marco/comboBox.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/App.hpp"
#include "base/Screen.hpp"
#include "base/medidas.hpp"
#include "base/screen_table.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "marco/navegacion.hpp"

namespace velmora {

namespace {

// Presses on the box do nothing for this long after the list opened or closed.
constexpr engine::Millis kArming = 300;
constexpr engine::Millis kFadeIn = 100;
// Room kept between the box's left edge and its text, so the text never touches the frame.
constexpr float kTextInset = 16;
// Rows beyond the visible area built a frame while the list is open: few enough that no frame
// carries much more than the rows it shows.
constexpr std::size_t kFilasDeMas = 4;

std::string asText(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  return v.dump();
}

std::string nombreOf(const nlohmann::json& item) {
  if (!item.is_object()) return {};
  auto it = item.find("nombre");
  return it == item.end() ? std::string{} : asText(*it);
}

nlohmann::json idOf(const nlohmann::json& item) {
  if (!item.is_object()) return nullptr;
  auto it = item.find("id");
  return it == item.end() ? nlohmann::json(nullptr) : *it;
}

// The smallest size a name is shrunk to so that the whole of it fits its box.
constexpr float kMenorTamano = 10;

// Lays a label or row text out inside its box: the text area of the caller's width and height,
// centred on the box, with the text starting at least kTextInset in from the box's left edge, and
// its lines centred on the box's middle. A name the area cannot hold at the picker's size is
// shrunk until it fits, never cut: two names that differ only in their last word ("AHORRO
// PERMANENTE", "AHORRO PROGRAMADO") must not read the same. Text boxes draw their lines from the
// top, so the box is made just as tall as its lines. `arrowRoom` is kept free at the box's right
// end, where the closed picker draws its arrow.
void placeInside(engine::Text& text, float size, float boxX, float boxWidth, float y, float width,
                 float height, float arrowRoom = 0) {
  const float areaLeft = boxX - width / 2;
  const float areaRight = boxWidth > 0 && arrowRoom > 0
                              ? std::min(boxX + width / 2, boxX + boxWidth / 2 - arrowRoom)
                              : boxX + width / 2;
  const float left = boxWidth > 0 ? std::max(areaLeft, boxX - boxWidth / 2 + kTextInset) : areaLeft;
  text.setWrapWidth(std::max(1.0f, areaRight - left));
  text.setFixedHeight(0);
  text.setFont(text.font(), size);
  auto fits = [&] {
    // A word longer than the area stands on a line of its own, past the area's right edge.
    for (float w : text.lineWidths())
      if (w > text.wrapWidth() + 0.5f) return false;
    const float lineHeight = text.lineHeight();
    if (height <= 0 || lineHeight <= 0) return true;
    const auto room =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(height / lineHeight + 1e-4f)));
    return text.lines().size() <= room;
  };
  while (!fits() && size > kMenorTamano) {
    size = std::max(kMenorTamano, size - 1);
    text.setFont(text.font(), size);
  }
  text.anchorX = 0;
  text.anchorY = 0.5f;
  text.x = left;
  text.y = y;
}

}  // namespace

comboBox::comboBox(App& app) : Module(app) {}

comboBox::~comboBox() = default;

engine::TextOptions comboBox::lineaTexto(std::string text, float y, float width, float height) const {
  engine::TextOptions o;
  o.text = std::move(text);
  o.x = looks_.x;
  o.y = y;
  o.width = width;
  o.height = height;
  o.fontSize = looks_.size;
  o.align = engine::TextAlign::Left;
  o.color = looks_.grey;
  return o;
}

float comboBox::flecha() const {
  // The arrow stands in a square at the box's right end, as tall as the box.
  return box_ ? box_->height() : 0;
}

int comboBox::cual() const {
  if (this == app.comboBox2.get()) return 2;
  if (this == app.comboBox3.get()) return 3;
  return 1;
}

comboBox::Looks comboBox::looks(int variant) const {
  const auto light = engine::Color::rgb(179, 179, 179);
  const auto dark = engine::Color::rgb(96, 96, 96);
  if (cual() == 3) {
    return {"Images/combobox3.png",
            "Images/Combo3.png",
            "Images/Combo_Over3.png",
            "Selecciona un año",
            32,
            kCentreX,
            light};
  }
  if (variant == 0) {
    return {"Images/combobox.png",
            "Images/Combo.png",
            "Images/Combo_Over.png",
            "Tipo de Documento",
            22,
            kCentreX,
            light};
  }
  if (variant == 1) {
    return {"Images/combobox1.png",
            "Images/Combo1.png",
            "Images/Combo_Over1.png",
            "Producto",
            18,
            kCentreX - 100,
            dark};
  }
  return {"Images/combobox1.png",
          "Images/Combo1.png",
          "Images/Combo_Over1.png",
          "Pago",
          18,
          kCentreX + 100,
          dark};
}

std::shared_ptr<engine::Button> comboBox::newButton(const engine::ButtonOptions& options,
                                                    engine::Group* parent) {
  return engine::newButton(parent, options);
}

engine::GroupPtr comboBox::crearComboBox(const nlohmann::json& items, float width, float height, float y,
                                         int position, int variant) {
  life_.renew();
  items_ = items.is_array() ? items : nlohmann::json::array();
  variant_ = variant;
  width_ = width;
  height_ = height;
  y_ = y;
  looks_ = looks(variant);
  open_ = false;
  armed_ = true;
  disabled_ = false;
  dejarDeSeguir();
  rows_.clear();
  listed_.clear();
  desde_ = hasta_ = 0;

  // The previous picker's objects stay wherever their screen put them; only the module forgets them.
  group_ = engine::newOffstageGroup(app.engine.scene());
  engine::ButtonOptions box;
  box.id = "comboBox";
  box.defaultFile = looks_.box;
  box.overFile = looks_.box;
  box.x = looks_.x;
  box.y = y;
  // A box left on a screen by an earlier picker of this module must not drive the current one.
  box.onRelease = [this, vigente = life_.stamp()](const engine::ButtonEvent&) {
    if (!vigente) return true;
    return reaccion();
  };
  box_ = newButton(box, group_.get());

  const bool preselected = position >= 1 && static_cast<std::size_t>(position) <= items_.size();
  label_ = engine::newText(
      group_.get(),
      lineaTexto(preselected ? nombreOf(items_[static_cast<std::size_t>(position - 1)]) : looks_.placeholder,
                 y, width, height));
  if (label_)
    placeInside(*label_, looks_.size, looks_.x, box_ ? box_->width() : 0, y, width, height, flecha());

  value_ = preselected ? position : 0;
  // Decode the row images now, while the screen builds, so the frame that opens the list only
  // places them.
  auto& assets = app.engine.assets();
  assets.image(assets.resolve(looks_.row, engine::BaseDir::Resource));
  assets.image(assets.resolve(looks_.rowOver, engine::BaseDir::Resource));
  return group_;
}

bool comboBox::reaccion() {
  if (disabled_ || !armed_ || !group_) return true;
  if (open_) {
    hideCombo();
  } else {
    showCombo();
  }
  return true;
}

void comboBox::armar() {
  // A picker replaced in the meantime, or a module gone with its app, keeps nothing armed.
  engine::after(app.engine.runtime(), life_, kArming, [this] { armed_ = true; });
}

void comboBox::showCombo() {
  if (!group_ || !label_) return;
  armed_ = false;
  app.engine.stage().setKeyboardFocus(nullptr);
  open_ = true;

  // Every item but those named as the box shows is listed; the names are compared as rows come
  // into view, so opening a long list costs what it shows.
  shown_ = label_->text();
  listed_.clear();
  scanned_ = 0;
  listarHasta(0);
  rowHeight_ = 0;
  desde_ = hasta_ = 0;
  // The rows share one image, hence one height; they are built as the visible area reaches them,
  // this frame and whenever the screen moves under the list.
  // The sample row only measures: left on the stage it is made on, it would be drawn over every
  // screen and take touches, one more at every opening.
  engine::ButtonOptions medida;
  medida.defaultFile = looks_.row;
  auto muestra = listed_.empty() ? nullptr : newButton(medida, &app.engine.stage().root());
  if (muestra) {
    rowHeight_ = muestra->height();
    // Only measured: left on the stage it would stay there as a live button of its own.
    muestra->removeSelf();
    construirVisibles(0);
    seguimiento_ = app.engine.runtime().onFrame(life_.guard([this] { construirVisibles(kFilasDeMas); }));
  }

  group_->alpha = 0;
  engine::TransitionParams fade;
  fade.time = kFadeIn;
  fade.alpha = 1.0f;
  app.engine.runtime().transition(group_, fade);
  armar();
  ocultar();
}

bool comboBox::construirFila(std::size_t k, bool alFinal) {
  const std::size_t i = listed_[k];
  engine::ButtonOptions opts;
  opts.id = std::to_string(i + 1);
  opts.defaultFile = looks_.row;
  opts.overFile = looks_.rowOver;
  opts.x = looks_.x;
  opts.onRelease = [this, vigente = life_.stamp(), i](const engine::ButtonEvent&) {
    // Rows of a replaced picker, or of a covered screen, take the press and do nothing.
    if (!vigente || disabled_ || !open_) return true;
    updateCombo(i);
    return true;
  };
  // Made outside the group and put in place below, so that a row built above the others still
  // lies beneath them, as if the list had been built top to bottom.
  auto row = newButton(opts, &app.engine.stage().root());
  if (!row) return false;
  // The first row's centre one row below the box's, each further row 2 units higher up on the one
  // before it.
  const float rowY = y_ + rowHeight_ + static_cast<float>(k) * (rowHeight_ - 2);
  row->y = rowY;

  auto rowText =
      engine::newText(&app.engine.stage().root(), lineaTexto(nombreOf(items_[i]), rowY, width_, height_));
  if (rowText) placeInside(*rowText, looks_.size, looks_.x, row->width(), rowY, width_, height_);

  if (alFinal) {
    group_->insert(row);
    if (rowText) group_->insert(rowText);
    rows_.push_back(row);
    if (rowText) rows_.push_back(rowText);
    if (hasta_ == desde_) desde_ = k;
    hasta_ = k + 1;
  } else {
    // Just above the first built row.
    const auto& children = group_->children();
    const auto at = static_cast<std::size_t>(std::find(children.begin(), children.end(), rows_.front()) -
                                             children.begin());
    if (rowText) group_->insert(at, rowText);
    group_->insert(at, row);
    std::vector<engine::ObjectPtr> built{row};
    if (rowText) built.push_back(rowText);
    rows_.insert(rows_.begin(), built.begin(), built.end());
    desde_ = k;
  }
  return true;
}

void comboBox::construirVisibles(std::size_t deMas) {
  if (!open_ || !group_ || group_->removed() || rowHeight_ <= 0 || listed_.empty()) return;
  // Every row the screen shows is built now, whatever it costs; the rows half a screen beyond both
  // edges, there so that rows are ready a little before they show (a moving screen is followed one
  // frame late), come at most `deMas` a frame, so the opening frame builds only what is in view.
  const float margin = app.engine.metrics().visibleHeight() / 2;
  std::size_t primera = 0, ultima = 0;
  if (!filasEntre(0, primera, ultima)) return;
  construirRun(primera, ultima, listed_.size());
  if (deMas == 0 || !filasEntre(margin, primera, ultima)) return;
  construirRun(primera, ultima, deMas);
}

bool comboBox::filasEntre(float margin, std::size_t& primera, std::size_t& ultima) {
  // The visible area with `margin` to spare on both sides, in the group's own units.
  const auto& m = app.engine.metrics();
  const float top = m.screenOriginY() - margin, bottom = m.screenOriginY() + m.visibleHeight() + margin;
  const auto a = group_->contentToLocal(looks_.x, top);
  const auto b = group_->contentToLocal(looks_.x, bottom);
  const float lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
  // Row k spans rowY(k) -+ rowHeight_/2, rowY(k) = y_ + rowHeight_ + k * step.
  const float step = rowHeight_ - 2;
  double first = 0, last = static_cast<double>(items_.size()) - 1;
  if (step > 0) {
    first = std::ceil((lo - y_ - rowHeight_ * 1.5f) / step);
    last = std::floor((hi - y_ - rowHeight_ * 0.5f) / step);
  }
  // The listed rows known up to the last one in view (all of them when the list ends sooner).
  if (last >= 0) listarHasta(static_cast<std::size_t>(std::min(last, static_cast<double>(items_.size()))));
  const auto n = static_cast<double>(listed_.size());
  first = std::clamp(first, 0.0, n - 1);
  last = std::clamp(last, 0.0, n - 1);
  if (first > last) return false;
  primera = static_cast<std::size_t>(first);
  ultima = static_cast<std::size_t>(last);
  return true;
}

void comboBox::construirRun(std::size_t primera, std::size_t ultima, std::size_t cuantas) {
  if (desde_ == hasta_) desde_ = hasta_ = primera;
  // Downwards from the last built row, then upwards from the first.
  for (; cuantas > 0 && hasta_ <= ultima; --cuantas)
    if (!construirFila(hasta_, true)) return;
  for (; cuantas > 0 && desde_ > primera; --cuantas)
    if (!construirFila(desde_ - 1, false)) return;
}

void comboBox::listarHasta(std::size_t k) {
  for (; listed_.size() <= k && scanned_ < items_.size(); ++scanned_) {
    const nlohmann::json& item = items_[scanned_];
    const auto it = item.is_object() ? item.find("nombre") : item.end();
    // A text name is compared where it lies; other names by their text as the rows show them.
    const bool same = !item.is_object() || it == item.end() ? shown_.empty()
                      : it->is_string()                     ? it->get_ref<const std::string&>() == shown_
                                                            : asText(*it) == shown_;
    if (!same) listed_.push_back(scanned_);
  }
}

void comboBox::dejarDeSeguir() {
  if (seguimiento_) app.engine.runtime().removeFrameListener(seguimiento_);
  seguimiento_ = {};
}

void comboBox::updateCombo(std::size_t index) {
  if (index >= items_.size() || !label_) return;
  label_->setText(nombreOf(items_[index]));
  // A longer or shorter name keeps to the box as the placeholder did.
  placeInside(*label_, looks_.size, looks_.x, box_ ? box_->width() : 0, y_, width_, height_, flecha());
  value_ = idOf(items_[index]);
  hideCombo();
}

void comboBox::hideCombo() {
  visible();
  armed_ = false;
  app.engine.stage().setKeyboardFocus(nullptr);
  open_ = false;
  dejarDeSeguir();
  for (auto& obj : rows_) obj->removeSelf();
  rows_.clear();
  listed_.clear();
  desde_ = hasta_ = 0;
  armar();
}

void comboBox::Remove_Combo() { disabled_ = true; }

void comboBox::Add_Combo() { disabled_ = false; }

namespace {

// Which of a screen's two groups of fields the open picker covers: the first (log-in, password
// recovery, both payment forms' first picker, certificates' third) or the payment forms' second.
bool firstPart(const std::string& id, int which) {
  return (which == 1 && (id == "login" || id == "o_pass" || id == "pago_aportes" || id == "pago_creditos")) ||
         (which == 3 && id == "certificados");
}
bool secondPart(const std::string& id, int which) {
  return which == 2 && (id == "pago_aportes" || id == "pago_creditos");
}

}  // namespace

void comboBox::ocultar() {
  const std::string id = app.navegacion->Respuesta_Pantalla();
  const int which = cual();
  const ScreenDescriptor* row = findScreen(id);
  if (!row) return;
  if (firstPart(id, which)) {
    row->module(app).Ocultar();
  } else if (secondPart(id, which)) {
    row->module(app).Ocultar1();
  }
}

void comboBox::visible() {
  const std::string id = app.navegacion->Respuesta_Pantalla();
  const int which = cual();
  const ScreenDescriptor* row = findScreen(id);
  if (!row) return;
  if (firstPart(id, which)) {
    row->module(app).Visible();
  } else if (secondPart(id, which)) {
    row->module(app).Visible1();
  }
}

}  // namespace velmora
