#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/Module.hpp"
#include "base/medidas.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets.hpp"

namespace velmora {

// A drop-down picker: a box showing the current choice (or a placeholder) that drops the other
// items below it. The app holds three of these (comboBox, comboBox2, comboBox3), one picker each,
// so a form can show two side by side; which of the three this is decides whose items it hides
// while its list is open.
class comboBox : public Module {
 public:
  explicit comboBox(App& app);
  ~comboBox() override;

  // items: [{nombre, id}] in list order; width/height: the label's text area; y: the box's centre;
  // position: 1-based preselected item or 0; variant: the looks. Returns the picker group for the
  // caller to insert into its screen group.
  engine::GroupPtr crearComboBox(const nlohmann::json& items, float width, float height, float y,
                                 int position, int variant);
  // The id of the item chosen last (as the caller gave it), the preselected position before a
  // choice, 0 when nothing is chosen.
  nlohmann::json returnCombo() const { return value_; }
  void Remove_Combo();
  void Add_Combo();

  // Reactions of the box and of the rows.
  void showCombo();
  void updateCombo(std::size_t index);
  void hideCombo();

  // Builds an image button from {default, over, onRelease}.
  std::shared_ptr<engine::Button> newButton(const engine::ButtonOptions& options, engine::Group* parent);

  // For inspection.
  bool abierto() const { return open_; }
  const engine::GroupPtr& group() const { return group_; }

 private:
  struct Looks {
    std::string box, row, rowOver, placeholder;
    float size = 22, x = kCentreX;
    engine::Color grey;
  };
  Looks looks(int variant) const;
  int cual() const;
  // Room the label leaves free at the box's right end for the arrow.
  float flecha() const;
  void ocultar();
  void visible();
  void armar();
  bool reaccion();
  // Builds the listed rows that the visible area shows, and those between them and the rows built
  // so far, keeping the built rows a run in list order; then up to `deMas` of those lying within
  // half a screen beyond it.
  void construirVisibles(std::size_t deMas);
  // The listed rows [primera, ultima] lying in the visible area widened by `margin` on both sides;
  // false when none does.
  bool filasEntre(float margin, std::size_t& primera, std::size_t& ultima);
  // Builds up to `cuantas` rows extending the built run towards [primera, ultima].
  void construirRun(std::size_t primera, std::size_t ultima, std::size_t cuantas);
  // Builds the k-th listed row at the end of the group or just above the rows built so far.
  bool construirFila(std::size_t k, bool alFinal);
  // Lists the items (all but those named as the box shows) until the k-th listed one is known or
  // the items run out.
  void listarHasta(std::size_t k);
  void dejarDeSeguir();
  // The box's label and each row's text: `text` at the left, in the picker's size and grey.
  engine::TextOptions lineaTexto(std::string text, float y, float width, float height) const;

  nlohmann::json items_ = nlohmann::json::array();
  nlohmann::json value_ = 0;
  int variant_ = 0;
  float width_ = 0, height_ = 0, y_ = 0;
  Looks looks_;
  engine::GroupPtr group_;
  std::shared_ptr<engine::Button> box_;
  std::shared_ptr<engine::Text> label_;
  std::vector<engine::ObjectPtr> rows_;
  // While the list is open: the items it lists (positions in items_), the row height, and the run
  // [desde_, hasta_) of listed rows built so far. Rows are built as they come into view, so a long
  // list opens as fast as a short one.
  std::vector<std::size_t> listed_;
  std::string shown_;
  std::size_t scanned_ = 0;  // items compared with shown_ so far
  float rowHeight_ = 0;
  std::size_t desde_ = 0, hasta_ = 0;
  engine::ListenerId seguimiento_{};
  bool open_ = false;
  bool armed_ = false;
  bool disabled_ = false;
  // Renewed by every new picker, so that an arming that falls due for an earlier one is dropped.
  engine::Lifetime life_;
};

}  // namespace velmora
