#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/medidas.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/native.hpp"
#include "engine/stage.hpp"

namespace velmora {

// The text input of the account forms: a framing image that shows what was typed (or a
// placeholder), with a native text field that comes onto the image only while the member types.
// A touch that ends on the image opens the keyboard; while it is up a tap anywhere else, or the
// return key, closes it. Secure fields show one "*" per byte of what was typed, never the text.
class CampoImagen {
 public:
  struct Opciones {
    std::string imagen = "Images/TextField.png";
    float x = kCentreX, y = 0;
    // The native field laid over the image while typing.
    float ancho = 400, alto = 40;
    std::string placeholder;
    bool seguro = false;
    std::string fuente = "Ubuntu-R";
    float tamano = 22;
    engine::Color color = engine::Color::rgb(179, 179, 179);
    engine::TextAlign alineacion = engine::TextAlign::Center;
    engine::KeyboardType teclado = engine::KeyboardType::Default;
    // What the image shows for a non-empty value (secure fields ignore it).
    std::function<std::string(const std::string&)> mostrar;
    // Typing began, the text changed, typing ended (after the display was updated).
    std::function<void()> alEmpezar, alEditar, alTerminar;
  };

  CampoImagen(engine::Stage& stage, engine::Group& parent, Opciones opciones);
  ~CampoImagen();
  CampoImagen(const CampoImagen&) = delete;
  CampoImagen& operator=(const CampoImagen&) = delete;

  const std::string& texto() const;
  // A program write: the field and the image take it, no event is fired.
  void ponerTexto(const std::string& texto);

  // The image's touch (opening the keyboard) and its tap swallower.
  void attachTaps();
  void detachTaps();
  // While off, the field's input events are ignored (the keyboard still opens).
  void aceptarEntrada(bool si) { entrada_ = si; }

  void ocultar();
  void mostrar();
  // Closes the keyboard if this field holds it (the screen is going).
  void soltar();

  bool escribiendo() const { return escribiendo_; }
  const std::shared_ptr<engine::Image>& imagen() const { return imagen_; }
  const std::shared_ptr<engine::Text>& rotulo() const { return rotulo_; }
  const std::shared_ptr<engine::TextField>& campo() const { return campo_; }

 private:
  void empezar();
  void terminar();
  void refrescar();
  // Takes the stage's tap listener away, only while it is this field's own.
  void soltarToque();

  engine::Stage& stage_;
  Opciones o_;
  std::shared_ptr<engine::Image> imagen_;
  std::shared_ptr<engine::Text> rotulo_;
  std::shared_ptr<engine::TextField> campo_;
  bool escribiendo_ = false;
  bool entrada_ = true;
  bool oculto_ = false;
  // Listeners on the stage are guarded by it: a field that is gone answers nothing.
  engine::Lifetime life_;
};

}  // namespace velmora
