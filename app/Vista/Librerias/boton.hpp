#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/Module.hpp"
#include "engine/display.hpp"

namespace velmora {

class AreaToque;

// One phase of a touch on a hit area. Ended means the finger was lifted inside the area; a touch
// lifted outside it, or taken over by a scrolling list, ends as Cancelled.
struct Toque {
  engine::TouchPhase phase = engine::TouchPhase::Began;
  float x = 0, y = 0;            // content units
  float xStart = 0, yStart = 0;  // where the touch began
  AreaToque* target = nullptr;
  int touchId = 0;
};
using ManejadorToque = std::function<void(const Toque&)>;

// The kit's one pressable primitive: a transparent picture of a given size that takes every touch
// falling inside it, whether or not it has a handler (without one it is a touch shield).
class AreaToque : public engine::Image {
 public:
  // The creator's ids: a text or a number (null when none was given).
  nlohmann::json ident = nullptr;
  nlohmann::json ident2 = nullptr;
  // On a coloured button (but the catalogue button, which carries the catalogue's id) the label
  // object stands for the id.
  std::weak_ptr<engine::Text> etiqueta;
  bool tieneManejador() const { return static_cast<bool>(handler_); }

 private:
  friend class boton;
  ManejadorToque handler_;
};

// The input box of a kit text field or picker: a frame with a hit area over it; X and Y record
// the frame's centre.
class CajaEntrada : public engine::Group {
 public:
  float X = 0, Y = 0;
  std::weak_ptr<engine::Rect> marco;
  std::weak_ptr<AreaToque> area;
};

// Every pressable thing of the kit screens, built from the hit area. Sizes are multiples of
// fontsize and of the visible width W; labels are kit texts.
class boton : public Module {
 public:
  using Module::Module;

  // A hit area centred at (x, y), inserted into `group` (the stage when null).
  std::shared_ptr<AreaToque> boton_invisible(ManejadorToque handler, double x, double y, double width,
                                             double height, const engine::GroupPtr& group,
                                             nlohmann::json id = nullptr, nlohmann::json id2 = nullptr);

  // Coloured buttons: a group holding the curved shape, the bold white label centred on it and a
  // hit area exactly over the shape; inserted into `group` and returned.
  // Yellow, 0.45 W x fontsize (wider for labels of more than 20 bytes), label size code 1.
  engine::GroupPtr boton_amarillo(double x, double y, const engine::GroupPtr& group, ManejadorToque handler,
                                  std::string_view label);
  // Yellow, 0.5 W x fontsize (same width rule), label size code 3; the hit area carries `id`.
  engine::GroupPtr boton_amarillo1(double x, double y, const engine::GroupPtr& group, ManejadorToque handler,
                                   std::string_view label, const nlohmann::json& id);
  // Teal and purple, 4 x 1 fontsize ("Si" and "No" of the yes-or-no question).
  engine::GroupPtr boton_azul(double x, double y, const engine::GroupPtr& group, ManejadorToque handler,
                              std::string_view label);
  engine::GroupPtr boton_morado(double x, double y, const engine::GroupPtr& group, ManejadorToque handler,
                                std::string_view label);
  // Wide purple and yellow, 0.85 W x 1.1 fontsize.
  engine::GroupPtr boton_morado_largo(double x, double y, const engine::GroupPtr& group,
                                      ManejadorToque handler, std::string_view label);
  engine::GroupPtr boton_amarillo_largo(double x, double y, const engine::GroupPtr& group,
                                        ManejadorToque handler, std::string_view label);

  // The back arrow (longer side 1.6 fontsize) and the log-out door (2.6 fontsize) with a hit area
  // of the picture's size. Kit screens place them at (left + fontsize, barraSup + 0.8 fontsize)
  // and (right - fontsize, barraSup + 0.8 fontsize), both with the id "volver".
  engine::GroupPtr boton_volver(double x, double y, const engine::GroupPtr& group, ManejadorToque handler,
                                nlohmann::json id = nullptr);
  engine::GroupPtr boton_salir(double x, double y, const engine::GroupPtr& group, ManejadorToque handler,
                               nlohmann::json id = nullptr);

  // The input box: a frame of width x height at (x, y) (height before width), filled and outlined
  // in the kit's input colours, with a hit area of its size carrying the handler and both ids.
  std::shared_ptr<CajaEntrada> boton_textField(ManejadorToque handler, double x, double y, double height,
                                               double width, double radio, double borde,
                                               const engine::GroupPtr& group, nlohmann::json id = nullptr,
                                               nlohmann::json id2 = nullptr);

  // Width of a yellow button: the base width up to 20 label bytes, then 0.01 W more per byte of
  // the whole label.
  double anchoAmarillo(double base, std::string_view label) const;

  // Whether a dialog of the catalogue (or the push popup it shows) lies over `obj`: the kit's hit
  // areas and bar buttons under one take no touch.
  bool bajoDialogo(const engine::DisplayObject& obj) const;
  // The dialog catalogue's group (null: none up); the app wires it when it makes its modules.
  std::function<engine::GroupPtr()> grupoDialogo;

 private:
  engine::GroupPtr coloreado(double x, double y, const engine::GroupPtr& group, ManejadorToque handler,
                             std::string_view label, double width, double height, double radius,
                             engine::Color fill, double tam, const nlohmann::json* id);
  engine::GroupPtr icono_(bool salir, double x, double y, const engine::GroupPtr& group,
                          ManejadorToque handler, nlohmann::json id);
  std::shared_ptr<engine::Image> plantilla_;
  bool plantillaLeida_ = false;
};

// Whether `a` is drawn above `b` on the stage (both on it).
bool dibujadoEncima(const engine::DisplayObject& a, const engine::DisplayObject& b);

}  // namespace velmora
