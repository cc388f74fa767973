#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/medidas.hpp"
#include "core/form_screen.hpp"
#include "core/overlay_stack.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/native.hpp"
#include "engine/widgets.hpp"

namespace velmora {

class SignIn;

// The log-in screen ("login"): document type, document number, remember-me box, the send image
// that starts the sign-in, and the links to the forgotten password and the terms.
class login : public FormScreen {
 public:
  explicit login(App& app);
  ~login() override;

  // Where the send image stands: the dialogs of the sign-in put their accept button there.
  static constexpr float kSendX = kEnviarLoginX;
  static constexpr float kSendY = kEnviarLoginY;
  static constexpr const char* kPlaceholder = "# De Documento";

  // The five document types, in picker order.
  static nlohmann::json tiposDocumento();

  // NOLINTNEXTLINE(bugprone-exception-escape): a screen's entry, not the program's main
  void main() override;
  void Ocultar() override;
  void Visible() override;

  // Tap handlers of the three images (attached by properties::Create_Boton).
  void EventBoton_e();
  void EventBoton_f();
  void EventBoton_t();

  // What the sign-in reads of the form.
  std::string numeroDocumento() const;
  bool recordarDatos() const;
  // The first-log-in road takes the send image off the screen (the dialog's button stands there).
  void quitarEnviar();
  void mostrarEnviar();

  // For inspection.
  SignIn& signIn() { return *signIn_; }

 protected:
  void release() override;
  void attachTaps() override;
  void detachTaps() override;
  void disable() override;
  void enable() override;

 private:
  void buildField(float y);
  void beginTyping();
  void endTyping();
  void showFieldText();

  std::unique_ptr<SignIn> signIn_;
  std::shared_ptr<engine::Image> fieldImage_;
  std::shared_ptr<engine::TextField> field_;
  std::shared_ptr<engine::Text> fieldText_;
  std::shared_ptr<engine::Switch> check_;
  std::shared_ptr<engine::Text> checkLabel_;
  std::shared_ptr<engine::Rect> checkBlocker_;
  std::shared_ptr<engine::Image> send_, forget_, terms_;
  bool remember_ = false;  // the box's state when the screen went
  bool enabled_ = false;
  // The send image was shown when the picker's list opened over it.
  bool sendBajoLista_ = false;
  bool typing_ = false;
};

}  // namespace velmora
