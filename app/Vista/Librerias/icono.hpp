#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Module.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"

namespace velmora {

struct Toque;

// The images, boxes and white lines of the kit screens, and the kit's three dialogs. Every
// factory inserts what it makes into the group given last (the stage when null) and returns it.
class icono : public Module {
 public:
  explicit icono(App& app);
  ~icono() override;

  // ---- images, centred at (x, y) ----
  // The logo at that width and 0.3 of it high, whatever the file's proportions.
  std::shared_ptr<engine::Image> logo(double x, double y, double width, const engine::GroupPtr& group);
  // Scaled evenly so the longer side is `size`.
  std::shared_ptr<engine::Image> volver(double x, double y, double size, const engine::GroupPtr& group);
  std::shared_ptr<engine::Image> salirPuerta(double x, double y, double size, const engine::GroupPtr& group);
  // stem + ".png" from the documents folder, where the downloaded pictures are kept; read afresh
  // at every call (a download may have replaced it). A missing file, one that is no picture, or a
  // stem that would leave the folder draws nothing (null) and logs one line. `carpeta`, a folder
  // of the app's own inside the documents folder, is where the file lies (none: the folder itself).
  // A caller that forgets a file itself whenever it replaces it passes `releer` false, so a long
  // list of pictures is decoded once rather than at every build.
  std::shared_ptr<engine::Image> cargarImagenDocuments(std::string_view stem, double x, double y, double size,
                                                       const engine::GroupPtr& group,
                                                       std::string_view carpeta = {}, bool releer = true);

  // ---- boxes and layers ----
  std::shared_ptr<engine::Rect> cuadro_blanco(double x, double y, const engine::GroupPtr& group);
  std::shared_ptr<engine::Rect> cuadro_blanco_completo(double x, double y, double size,
                                                       const engine::GroupPtr& group);
  std::shared_ptr<engine::Rect> cuadro_amarillo(double x, double y, const engine::GroupPtr& group);
  // Teal, width x width / 3, corner radius width / 20 (the dialog panel).
  std::shared_ptr<engine::Rect> cuadro_verde(double x, double y, double width, const engine::GroupPtr& group);
  // Black at 70 % (dialogs) and white at 85 % (the open picker) over the visible area.
  std::shared_ptr<engine::Rect> cuadroNotificacion(const engine::GroupPtr& group);
  std::shared_ptr<engine::Rect> fondoOpciones(const engine::GroupPtr& group);
  // The drop-down marker; `size` is not used.
  void despliegue(double x, double y, double size, const engine::GroupPtr& group);

  // ---- white lines, 0.04 fontsize thick at 85 % ----
  std::shared_ptr<engine::Line> LineaCompleta(const engine::GroupPtr& group);  // header line
  std::shared_ptr<engine::Line> LineaCompletaMedia(double y, const engine::GroupPtr& group);
  std::shared_ptr<engine::Line> LineaMedia(double y, const engine::GroupPtr& group);
  std::shared_ptr<engine::Line> lineaBlanca(double y, double x1, double x2, const engine::GroupPtr& group);

  // ---- dialogs: each in a group of its own above everything, fading in and out over 200 ms,
  // modal through a hit area over the whole visible area. They replace nothing: a later one lies
  // above an earlier one. The first dismissing touch decides; the dialog keeps taking touches
  // (and doing nothing) until it is gone. ----
  // A notice with "Aceptar"; any touch dismisses it.
  void notificacion(std::string_view mensaje);
  // A question with "Si" and "No"; "Si" calls `si` 200 ms after the touch, when the fade has
  // ended, unless the asking screen (`pantalla`, when given) is gone by then. Any other touch
  // counts as "No".
  void notificacionSalir(std::string_view mensaje, std::function<void()> si,
                         const engine::GroupPtr& pantalla = nullptr);
  // A notice whose acceptance removes `pantalla` and runs the continuation of that name at once.
  // A name nobody registered, or a continuation that fails, leaves the member on the home screen.
  void notificacionOnEvent(std::string_view mensaje, std::string_view continuacion,
                           const engine::GroupPtr& pantalla);

  // Kit dialogs still on display (fading ones included); for inspection.
  std::vector<engine::GroupPtr> dialogos() const;

  static constexpr engine::Millis kFundido = 200;

 private:
  struct Dialogo;
  Dialogo& nuevoDialogo(bool escudo);
  // Starts the fade-out when `t` is the dialog's first touch to end on it; false otherwise.
  bool cierra(Dialogo& d, const Toque& t);
  std::shared_ptr<engine::Line> linea(double x1, double y, double x2, const engine::GroupPtr& group);
  std::shared_ptr<engine::Image> ajustada(const std::string& file, double x, double y, double size,
                                          const engine::GroupPtr& group, engine::BaseDir dir);
  std::vector<std::unique_ptr<Dialogo>> dialogos_;
};

}  // namespace velmora
