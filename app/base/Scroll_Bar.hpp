#pragma once

#include <functional>
#include <memory>

#include "engine/display.hpp"
#include "engine/widgets.hpp"

namespace velmora {

// The app's own two-way scroll bar beside a list or a long text: a fixed track between two cap
// images and a tall thumb in a narrow clipping view. Scrolling the list moves the thumb and
// dragging the thumb scrolls the list, through two inverse linear maps:
//   bar  = -K - (K / R) * list        list = -R - (R / K) * bar
// K (the bar offset at which the thumb fills the track) is fixed per use; R (the list offset that
// stands for the list's bottom) is read again at every event, so a list that grows or shrinks keeps
// a correct bar.
//
// The caller inserts `vista()` and the two caps into its own group and calls `listListener` from
// its list's scroll listener; the bar view's own listener is wired here.
class Scroll_Bar : public std::enable_shared_from_this<Scroll_Bar> {
 public:
  // The scene the bar's parts are made in (the engine's).
  using Escena = std::shared_ptr<const engine::SceneServices>;
  // Track top cap centred at (x, y), track length h; with the full offset K and the list range R.
  static std::shared_ptr<Scroll_Bar> crear(const Escena& scene, float x, float y, float h, float K,
                                           std::function<float()> R);
  static std::shared_ptr<Scroll_Bar> crear(const Escena& scene, float x, float y, float h, float K, float R);

  const std::shared_ptr<engine::ScrollView>& vista() const { return bar_; }
  const std::shared_ptr<engine::Image>& tapaSuperior() const { return top_; }
  const std::shared_ptr<engine::Image>& tapaInferior() const { return bottom_; }
  const std::shared_ptr<engine::Image>& pulgar() const { return thumb_; }

  // The list this bar drives when its thumb is dragged (held weakly: the screen owns it).
  void acoplar(const std::shared_ptr<engine::ScrollView>& list) { list_ = list; }

  // List-to-bar map: call from the list's scroll listener with every event.
  void listListener(const engine::ScrollEvent& ev);
  // Bar-to-list map: the bar view's listener. Only the member's own drags of the thumb count:
  // the bar's commanded scrolls come back as events too, and answering those would fight a list
  // that scrolls past the bar's range (the menu's list goes further than its bar).
  void scrollListener(const engine::ScrollEvent& ev);

  // Places the bar for a list offset without moving the list (a rebuilt list, the menu's reset).
  void colocar(float listOffset);
  float K() const { return K_; }
  float R() const { return R_ ? R_() : 0.f; }
  float barraPara(float listOffset) const;
  float listaPara(float barOffset) const;

  // Screens that lock their list while disabled lock the bar with it.
  void bloquear(bool locked);

  Scroll_Bar(const Escena& scene, float x, float y, float h, float K, std::function<float()> R);

 private:
  void wire();

  float K_;
  std::function<float()> R_;
  engine::GroupPtr holder_;
  std::shared_ptr<engine::ScrollView> bar_;
  std::shared_ptr<engine::Image> top_, bottom_, thumb_;
  std::weak_ptr<engine::ScrollView> list_;
};

}  // namespace velmora
