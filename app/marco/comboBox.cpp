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

// Lays a label or row text out inside its box: the text area of the caller's width and height,
// centred on the box, with the text starting at least kTextInset in from the box's left edge, and
// the lines that fit the area's height centred on the box's middle. Text boxes draw their lines
// from the top, so the box is made just as tall as the lines it keeps.
void placeInside(engine::Text& text, float boxX, float boxWidth, float y, float width, float height) {
  const float areaLeft = boxX - width / 2;
  const float areaRight = boxX + width / 2;
  const float left = boxWidth > 0 ? std::max(areaLeft, boxX - boxWidth / 2 + kTextInset) : areaLeft;
  text.setWrapWidth(std::max(1.0f, areaRight - left));
  text.setFixedHeight(0);
  const float lineHeight = text.lineHeight();
  if (height > 0 && lineHeight > 0) {
    const auto fit =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(height / lineHeight + 1e-4f)));
    if (text.lines().size() > fit) text.setFixedHeight(lineHeight * static_cast<float>(fit));
  }
  text.anchorX = 0;
  text.anchorY = 0.5f;
  text.x = left;
  text.y = y;
}

}  // namespace

comboBox::comboBox(App& app) : Module(app) {}

comboBox::~comboBox() = default;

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
  rows_.clear();

  // The previous picker's objects stay wherever their screen put them; only the module forgets them.
  group_ = std::make_shared<engine::Group>();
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
  engine::TextOptions label;
  label.text = preselected ? nombreOf(items_[static_cast<std::size_t>(position - 1)]) : looks_.placeholder;
  label.x = looks_.x;
  label.y = y;
  label.width = width;
  label.height = height;
  label.fontSize = looks_.size;
  label.align = engine::TextAlign::Left;
  label.color = looks_.grey;
  label_ = engine::newText(group_.get(), label);
  if (label_) placeInside(*label_, looks_.x, box_ ? box_->width() : 0, y, width, height);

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

  const std::string shown = label_->text();
  float rowY = y_;
  bool first = true;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::string nombre = nombreOf(items_[i]);
    if (nombre == shown) continue;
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
    auto row = newButton(opts, group_.get());
    if (!row) continue;
    const float rowHeight = row->height();
    rowY += first ? rowHeight : rowHeight - 2;
    first = false;
    row->y = rowY;
    rows_.push_back(row);

    engine::TextOptions text;
    text.text = nombre;
    text.x = looks_.x;
    text.y = rowY;
    text.width = width_;
    text.height = height_;
    text.fontSize = looks_.size;
    text.align = engine::TextAlign::Left;
    text.color = looks_.grey;
    auto rowText = engine::newText(group_.get(), text);
    placeInside(*rowText, looks_.x, row->width(), rowY, width_, height_);
    rows_.push_back(rowText);
  }

  group_->alpha = 0;
  engine::TransitionParams fade;
  fade.time = kFadeIn;
  fade.alpha = 1.0f;
  app.engine.runtime().transition(group_, fade);
  armar();
  ocultar();
}

void comboBox::updateCombo(std::size_t index) {
  if (index >= items_.size() || !label_) return;
  label_->setText(nombreOf(items_[index]));
  // A longer or shorter name keeps to the box as the placeholder did.
  placeInside(*label_, looks_.x, box_ ? box_->width() : 0, y_, width_, height_);
  value_ = idOf(items_[index]);
  hideCombo();
}

void comboBox::hideCombo() {
  visible();
  armed_ = false;
  app.engine.stage().setKeyboardFocus(nullptr);
  open_ = false;
  for (auto& obj : rows_) obj->removeSelf();
  rows_.clear();
  armar();
}

void comboBox::Remove_Combo() { disabled_ = true; }

void comboBox::Add_Combo() { disabled_ = false; }

void comboBox::ocultar() {
  const std::string id = app.navegacion->Respuesta_Pantalla();
  const int which = cual();
  const ScreenDescriptor* row = findScreen(id);
  if (!row) return;
  if (which == 1 && (id == "login" || id == "o_pass" || id == "pago_aportes" || id == "pago_creditos")) {
    row->module(app).Ocultar();
  } else if (which == 2 && (id == "pago_aportes" || id == "pago_creditos")) {
    row->module(app).Ocultar1();
  } else if (which == 3 && id == "certificados") {
    row->module(app).Ocultar();
  }
}

void comboBox::visible() {
  const std::string id = app.navegacion->Respuesta_Pantalla();
  const int which = cual();
  const ScreenDescriptor* row = findScreen(id);
  if (!row) return;
  if (which == 1 && (id == "login" || id == "o_pass" || id == "pago_aportes" || id == "pago_creditos")) {
    row->module(app).Visible();
  } else if (which == 2 && (id == "pago_aportes" || id == "pago_creditos")) {
    row->module(app).Visible1();
  } else if (which == 3 && id == "certificados") {
    row->module(app).Visible();
  }
}

}  // namespace velmora
