#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "Vista/Librerias/kit_colores.hpp"
#include "base/Module.hpp"
#include "base/valores.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/native.hpp"
#include "engine/widgets.hpp"

namespace velmora {

// The composite controls of the kit screens, the kit bottom bar and dates in words. A control
// never hands its value back: it writes a named value (App::named) that the screen reads when the
// member continues.
class componente : public Module {
 public:
  using Module::Module;

  // Colours and shape of every input box.
  static constexpr engine::Color colorFondo = engine::colors::white;
  static constexpr engine::Color colorStrike = kit::kGris08;
  static constexpr double redondeos_ = 0.15;  // text field corner radius, in fontsize
  static constexpr double borde_ = 0.05;      // text field outline, in fontsize

  // ---- picker ----
  // `opciones`: a list of {nombre, id} (the account destinations also carry `cuenta`); the first
  // entry is the prompt. Builds the closed box at (centerX, y) into `parent` and returns its group.
  // A touch on the box opens the list over everything; choosing an option writes its id into
  // `valor` (and its name into `etiqueta` when given), shows it in the box and closes the list.
  // Kind "catalogoCiudad" then calls "Catalogo.Seleccion()" with the id; kind "cuenta" writes the
  // destination's `cuenta` into `etiqueta` and its name into `extra` and calls
  // "mis_cupos_3.listarCuenta()" (both through App::continuaciones). `inicial`, a list position
  // counted from 1, shows that option at once and writes its id.
  engine::GroupPtr select(const nlohmann::json& opciones, double y, Valor valor,
                          const engine::GroupPtr& parent, std::optional<std::size_t> inicial,
                          const nlohmann::json& sinUso, std::string_view tipo,
                          std::optional<Valor> etiqueta = std::nullopt,
                          std::optional<Valor> extra = std::nullopt);
  // The open list, while one is (for inspection).
  const engine::GroupPtr& listaAbierta() const { return lista_; }

  // ---- text field ----
  // A label that turns into a native field while it is edited. Every input event writes the
  // field's text into `valor`; when editing ends the label shows the placeholder for an empty
  // text, "$" and the digits grouped by commas for kind "money", else the text. Kinds "money"
  // and "number" get the numeric keypad. A vertical drag of more than 10 units that starts on the
  // field ends the editing and scrolls `scroll`.
  engine::GroupPtr textField(const engine::GroupPtr& parent, double x, double y, double height, double width,
                             double tam, std::string_view color, std::string_view fuente, bool seguro,
                             const std::string& idCampo, std::string_view placeholder, std::string_view tipo,
                             Valor valor, std::string_view inicial,
                             const std::shared_ptr<engine::ScrollView>& scroll);
  // The native input's fonts: its own, never those of the text factory.
  static std::string fuenteCampo(std::string_view fuente);
  // Label map: a field's id to its label.
  std::shared_ptr<engine::Text> textFieldText(const std::string& idCampo) const;

  // ---- scroll view: vertical only, background hidden; a drag drops the keyboard focus. The
  // caller inserts it where it wants. ----
  std::shared_ptr<engine::ScrollView> scrollView(double top, double left, double width, double height,
                                                 const engine::GroupPtr& sinUso = nullptr);

  // ---- accept-or-refuse pair: "Acepto" (on) and "No acepto"; `valor` becomes false, and at
  // every press whether "No acepto" is on. ----
  engine::GroupPtr selectRatio(const engine::GroupPtr& parent, double y, const nlohmann::json& sinUso,
                               Valor valor);

  // ---- kit bottom bar ----
  // The five bottom-bar pictures at the first-generation places, inserted into the kit screen's
  // `group` and returned. Branches opens over the kit screen, product requests after the
  // destroy-all step; chat and product information open the link table's "chat" and
  // "Informacion" in the browser, complaints the complaints portal. The kit screen goes with the
  // next destroy-all step after either of the first two, so it never stays live beneath the
  // screens the member moves on to.
  engine::GroupPtr navegacion_inferior(const engine::GroupPtr& group);
  // The complaints portal's log-in page (a setting).
  std::string portalQuejas() const;

  // ---- dates: "03/15/1990" -> "15 de Marzo de 1990"; a text that is no month-first date comes
  // back as it was. ----
  static std::string convertirfecha(std::string_view fecha);

 private:
  void abrirLista(const std::weak_ptr<engine::Group>& picker,
                  const std::shared_ptr<const nlohmann::json>& opciones, Valor valor, const std::string& tipo,
                  std::optional<Valor> etiqueta, std::optional<Valor> extra,
                  const std::weak_ptr<engine::Text>& caja);
  void cerrarLista();
  // Builds the open list's rows down to the view's bottom, and at most `deMas` further.
  void construirVisibles(std::size_t deMas);
  void elegir(const nlohmann::json& opciones, std::size_t i, Valor valor, const std::string& tipo,
              std::optional<Valor> etiqueta, std::optional<Valor> extra,
              const std::weak_ptr<engine::Text>& caja);
  void abrirEnlace(const char* clave);
  void abrirDireccion(const std::string& url, const char* que);

  engine::GroupPtr lista_;
  // The open list's rows, built as the list shows them: option `hechas` is the next to build, at
  // `primera + (hechas - 1) * paso` in the view's content; `fondo` is the room under the last row.
  struct FilasLista {
    std::weak_ptr<engine::ScrollView> vista;
    std::weak_ptr<engine::DisplayObject> fondo;
    std::size_t hechas = 1, total = 0;
    double primera = 0, paso = 0;
    std::function<void(std::size_t, double)> construir;
    engine::ListenerId seguimiento{};
  } filas_;
  engine::Lifetime life_;
  std::map<std::string, std::weak_ptr<engine::Text>> textFieldText_;
};

}  // namespace velmora
