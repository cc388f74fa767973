#include "account/login.hpp"

#include <utility>

#include "account/cuenta_comun.hpp"
#include "account/o_password.hpp"
#include "account/sign_in.hpp"
#include "account/terminos_condiciones.hpp"
#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "datos/replies.hpp"
#include "engine/engine.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/comboBox.hpp"
#include "marco/navegacion.hpp"

namespace velmora {

using nlohmann::json;

namespace {

constexpr engine::Color kFieldGrey = engine::Color::rgb(179, 179, 179);
// The picker's box is 56 high: at 376 its lower edge stays clear of the field image's top (405).
constexpr float kPickerY = 376;
constexpr float kFieldY = 440;
// The image that frames the field, and the native field typed into inside it.
constexpr float kFieldImageW = 460, kFieldImageH = 70;
constexpr float kFieldW = 400, kFieldH = 40;

}  // namespace

login::login(App& app) : FormScreen(app, "login"), signIn_(std::make_unique<SignIn>(app)) {
  // The buttons the settings module makes for the form call the form by these names.
  app.continuaciones.registrar("login.EventBoton_e()", [this](const nlohmann::json&) { EventBoton_e(); });
  app.continuaciones.registrar("login.EventBoton_f()", [this](const nlohmann::json&) { EventBoton_f(); });
  app.continuaciones.registrar("login.EventBoton_t()", [this](const nlohmann::json&) { EventBoton_t(); });
}

login::~login() = default;

json login::tiposDocumento() {
  return json::array({{{"nombre", "Cédula de Ciudadanía"}, {"id", "1"}},
                      {{"nombre", "Cédula de Extranjería"}, {"id", "2"}},
                      {{"nombre", "Tarjeta de Identidad"}, {"id", "3"}},
                      {{"nombre", "Pasaporte"}, {"id", "4"}},
                      {{"nombre", "NIT"}, {"id", "5"}}});
}

// NOLINTNEXTLINE(bugprone-exception-escape): a screen's entry, not the program's main
void login::main() {
  // A screen still up from an earlier call goes first, so the module never leaves an orphan.
  Destroy();

  // The prefill of the last sign-in, when the member asked to be remembered.
  json stored = app.fileSqlite->Ver_Datos_Interno();
  json prefill;
  if (stored.is_array() && !stored.empty()) {
    const json& row = stored[0];
    auto flag = row.find("RECORDAR_DATOS");
    if (flag != row.end() && flag->is_number() && flag->get<double>() == 1) prefill = row;
  }
  int position = 0;
  std::string number;
  if (!prefill.is_null()) {
    auto tipo = prefill.find("TIPO_ID");
    if (tipo != prefill.end() && tipo->is_number_integer()) {
      long long t = tipo->get<long long>();
      if (t >= 1 && t <= 5) position = static_cast<int>(t);
    }
    number = replies::textField(prefill, "IDENTIFICACION");
  }

  auto& props = *app.properties;
  group_ = engine::newGroup(&app.engine.stage().root());
  account::fondo(*group_);

  const float top = static_cast<float>(props.top());
  const float bottom = static_cast<float>(props.bottom());
  account::bienvenida(*group_, top);

  buildField(kFieldY);
  field_->setText(number);
  showFieldText();

  // The remember-me box, just left of its label, three field heights below the field.
  const float checkY = kFieldY + 3 * kFieldH;
  remember_ = !prefill.is_null();
  auto box =
      account::casilla(*group_, "Recordar mis datos", "Recordar", "Images/Checkbox.png", checkY, remember_);
  checkLabel_ = std::move(box.etiqueta);
  check_ = std::move(box.caja);

  send_ = props.Create_Boton("enviar.png", kSendX, kSendY);
  if (send_) group_->insert(send_);

  forget_ = props.Create_Boton("Forget_Pass.png", kCentreX, bottom - 270);
  if (forget_) group_->insert(forget_);
  // The line lies on the link's own underline (286 wide, 12 units below its centre): anywhere else
  // between the two links it reads as a second underline.
  auto line = engine::newLine(group_.get(), kCentreX - 143, bottom - 258, kCentreX + 143, bottom - 258);
  line->color = engine::Color::rgb(230, 230, 230);
  line->strokeWidth = 1;
  terms_ = props.Create_Boton("Terminos_condiciones.png", kCentreX, bottom - 240);
  if (terms_) group_->insert(terms_);

  // The picker goes above the rest of the form: its open list reaches down over the send image.
  auto picker = app.comboBox->crearComboBox(tiposDocumento(), kFieldImageW - 40, kFieldImageH - 20, kPickerY,
                                            position, 0);
  if (picker) group_->insert(picker);

  // Registers "login" as the current screen.
  if (auto bar = app.navegacion->main("login")) group_->insert(bar);
  enabled_ = true;
}

void login::buildField(float y) {
  fieldImage_ = engine::newImage(group_.get(), "Images/TextField.png");
  if (fieldImage_) {
    fieldImage_->x = kCentreX;
    fieldImage_->y = y;
  }
  engine::TextOptions shown;
  shown.x = kCentreX;
  shown.y = y;
  shown.font = "Ubuntu-R";
  shown.fontSize = 22;
  shown.align = engine::TextAlign::Center;
  shown.color = kFieldGrey;
  fieldText_ = engine::newText(group_.get(), shown);

  field_ = engine::newTextField(group_.get(), kCentreX, y, kFieldW, kFieldH);
  field_->font = "Ubuntu-R";
  field_->fontSize = 22;
  field_->textColor = kFieldGrey;
  field_->hasBackground = false;
  field_->align = engine::TextAlign::Center;
  // Passports carry letters: the full keyboard, not the number pad.
  field_->inputType = engine::KeyboardType::Default;
  field_->isVisible = false;
  field_->setUserInputListener(guard([this](const engine::TextInputEvent& ev) {
    using Phase = engine::TextInputEvent::Phase;
    if (ev.phase == Phase::Began) {
      beginTyping();
    } else if (ev.phase == Phase::Submitted) {
      // The return key closes the keyboard; the focus change brings the end of editing.
      app.engine.stage().setKeyboardFocus(nullptr);
      endTyping();
    } else if (ev.phase == Phase::Ended || ev.phase == Phase::Cancelled) {
      endTyping();
    }
  }));
  attachTaps();
}

void login::beginTyping() {
  if (!group_ || !field_) return;
  field_->isVisible = true;
  if (fieldText_) fieldText_->isVisible = false;
  if (app.engine.stage().keyboardFocus() != field_.get()) {
    app.engine.stage().setKeyboardFocus(field_.get());
  }
  if (!typing_) {
    typing_ = true;
    // While the keyboard is up, a tap anywhere else closes it (and still reaches what it hit).
    app.engine.stage().setGlobalTapListener(
        [&stage = app.engine.stage()](float, float) { stage.setKeyboardFocus(nullptr); });
  }
}

void login::endTyping() {
  if (typing_) {
    typing_ = false;
    app.engine.stage().setGlobalTapListener(nullptr);
  }
  if (field_) field_->isVisible = false;
  showFieldText();
}

void login::showFieldText() {
  if (!fieldText_ || !field_) return;
  fieldText_->setText(field_->text().empty() ? std::string(kPlaceholder) : field_->text());
  fieldText_->isVisible = !fieldImage_ || fieldImage_->isVisible;
}

void login::attachTaps() {
  if (fieldImage_) {
    // A touch that ends on the framing image opens the keyboard; taps there go no further.
    fieldImage_->addTouch("campo", [this](const engine::TouchEvent& ev) {
      if (ev.phase == engine::TouchPhase::Ended && fieldImage_ && fieldImage_->hitTest(ev.x, ev.y))
        beginTyping();
      return true;
    });
    fieldImage_->addTap("campo", [](const engine::TapEvent&) { return true; });
  }
  App* owner = &app;
  account::attachTap(send_, "EventBoton_e", [owner] { owner->login->EventBoton_e(); });
  account::attachTap(forget_, "EventBoton_f", [owner] { owner->login->EventBoton_f(); });
  account::attachTap(terms_, "EventBoton_t", [owner] { owner->login->EventBoton_t(); });
  if (checkBlocker_) {
    checkBlocker_->removeSelf();
    checkBlocker_.reset();
  }
}

void login::detachTaps() {
  if (fieldImage_) {
    fieldImage_->removeTouch("campo");
    fieldImage_->removeTap("campo");
  }
  if (send_) send_->removeTap("EventBoton_e");
  if (forget_) forget_->removeTap("EventBoton_f");
  if (terms_) terms_->removeTap("EventBoton_t");
  if (check_ && group_ && !checkBlocker_) {
    // The box has no listener of ours to take off: a shield over it takes its touches instead.
    checkBlocker_ = engine::newRect(group_.get(), check_->x, check_->y, 40, 40);
    checkBlocker_->paint.fill = engine::colors::transparent;
    checkBlocker_->isHitTestable = true;
    checkBlocker_->addTouch("inerte", [](const engine::TouchEvent&) { return true; });
  }
}

void login::release() {
  if (check_) remember_ = check_->isOn();
  auto& stage = app.engine.stage();
  if (field_ && stage.keyboardFocus() == field_.get()) stage.setKeyboardFocus(nullptr);
  endTyping();
  fieldImage_.reset();
  field_.reset();
  fieldText_.reset();
  check_.reset();
  checkLabel_.reset();
  checkBlocker_.reset();
  send_.reset();
  forget_.reset();
  terms_.reset();
  enabled_ = false;
}

void login::disable() {
  app.comboBox->Remove_Combo();
  if (send_) send_->isVisible = false;
  enabled_ = false;
}

void login::enable() {
  app.comboBox->Add_Combo();
  if (send_) send_->isVisible = true;
  enabled_ = true;
}

// Nested dialogs each lay a layer; none is ever left behind once its dialog is gone.
void login::Ocultar() {
  // The open list ends across the send image: hidden whole rather than showing its lower edge
  // under the last row.
  if (send_) {
    sendBajoLista_ = send_->isVisible;
    send_->isVisible = false;
  }
  if (fieldImage_) fieldImage_->isVisible = false;
  if (fieldText_) fieldText_->isVisible = false;
  if (check_) check_->isVisible = false;
  if (checkLabel_) checkLabel_->isVisible = false;
}

void login::Visible() {
  if (send_ && sendBajoLista_) send_->isVisible = true;
  sendBajoLista_ = false;
  if (fieldImage_) fieldImage_->isVisible = true;
  if (fieldText_) fieldText_->isVisible = true;
  if (check_) check_->isVisible = true;
  if (checkLabel_) checkLabel_->isVisible = true;
}

void login::EventBoton_e() { signIn_->start(); }

void login::EventBoton_f() {
  Destroy();
  app.o_password->main();
}

void login::EventBoton_t() {
  Destroy();
  app.terminos->main_vol();
}

std::string login::numeroDocumento() const { return field_ ? field_->text() : std::string(); }

bool login::recordarDatos() const { return check_ ? check_->isOn() : remember_; }

void login::quitarEnviar() {
  if (!send_) return;
  send_->removeTap("EventBoton_e");
  send_->isVisible = false;
}

void login::mostrarEnviar() {
  if (send_) send_->isVisible = true;
}

}  // namespace velmora
