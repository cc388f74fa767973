#include "base/Scroll_Bar.hpp"

#include <cmath>

namespace velmora {

namespace {
// The thumb sits this far down the bar's content (a factor of the track length), so that at
// offset 0 only the lowest part of the track shows it.
constexpr float kThumbFactor = 1.41896024f;
constexpr float kThumbBias = 0.15715535f;
// A coupled move lasts less than a frame, so it is made at once: a timed scroll restarted at every
// frame of a moving list would never land, and the thumb would lag the whole drag.
constexpr engine::Millis kCoupledMs = 0;
// Offsets closer than this are the same place: no scroll is commanded for them.
constexpr float kSamePlace = 0.001f;
}  // namespace

std::shared_ptr<Scroll_Bar> Scroll_Bar::crear(const Escena& scene, float x, float y, float h, float K,
                                              std::function<float()> R) {
  auto bar = std::make_shared<Scroll_Bar>(scene, x, y, h, K, std::move(R));
  bar->wire();
  return bar;
}

std::shared_ptr<Scroll_Bar> Scroll_Bar::crear(const Escena& scene, float x, float y, float h, float K,
                                              float R) {
  return crear(scene, x, y, h, K, [R] { return R; });
}

Scroll_Bar::Scroll_Bar(const Escena& scene, float x, float y, float h, float K, std::function<float()> R)
    : K_(K), R_(std::move(R)) {
  // Built off stage in a holder of our own; the caller's insert moves each part to its group.
  holder_ = engine::newOffstageGroup(scene);
  engine::Group* holder = holder_.get();
  top_ = engine::newImage(holder, "Images/soporte2.png");
  const float capW = top_ ? top_->width() : 20.f;
  const float capH = top_ ? top_->height() : 10.f;
  if (top_) {
    top_->x = x;
    top_->y = y;
  }
  bottom_ = engine::newImage(holder, "Images/soporte1.png");
  if (bottom_) {
    bottom_->x = x;
    bottom_->y = y + h + capH;
  }
  const float left = x - capW / 2;
  const float top = y + capH / 2;
  engine::ScrollViewOptions o;
  o.x = left + 10;
  o.y = top + h / 2;
  o.width = 20;
  o.height = h;
  // Deep enough for the bar to travel its whole range, from -K (thumb filling the track) to 0.
  o.scrollHeight = h + K;
  o.hideBackground = true;
  o.hideScrollBar = true;
  o.isBounceEnabled = false;
  o.horizontalScrollDisabled = true;
  bar_ = engine::newScrollView(holder, o);
  thumb_ = engine::newImageRect(holder, "Images/scroll_bar.png", 19, h);
  if (thumb_) {
    thumb_->x = 10;
    thumb_->y = h * kThumbFactor + kThumbBias;
    bar_->insert(thumb_);
  }
  // The list starts at its top, so the thumb starts filling the track.
  bar_->scrollToPosition(-K_, 0);
}

void Scroll_Bar::wire() {
  std::weak_ptr<Scroll_Bar> weak = weak_from_this();
  bar_->setListener([weak](const engine::ScrollEvent& ev) {
    if (auto self = weak.lock()) self->scrollListener(ev);
  });
}

float Scroll_Bar::barraPara(float listOffset) const {
  const float r = R();
  if (r <= 0 || K_ <= 0) return -K_;
  return -K_ - (K_ / r) * listOffset;
}

float Scroll_Bar::listaPara(float barOffset) const {
  const float r = R();
  if (r <= 0 || K_ <= 0) return 0;
  return -r - (r / K_) * barOffset;
}

void Scroll_Bar::colocar(float listOffset) {
  if (!bar_ || bar_->removed()) return;
  const float target = barraPara(listOffset);
  if (std::fabs(bar_->contentY() - target) < kSamePlace) return;
  bar_->scrollToPosition(target, kCoupledMs);
}

void Scroll_Bar::listListener(const engine::ScrollEvent& ev) {
  if (R() <= 0) return;
  colocar(ev.contentY);
}

void Scroll_Bar::scrollListener(const engine::ScrollEvent& ev) {
  // Only a move of the member's finger counts: the bar's own commanded scrolls come back as
  // Scrolled events, and a touch that merely begins or ends moves nothing.
  if (ev.phase != engine::ScrollEvent::Phase::Moved || !bar_ || bar_->isLocked()) return;
  auto list = list_.lock();
  if (!list || list->removed() || R() <= 0) return;
  const float target = listaPara(ev.contentY);
  if (std::fabs(list->contentY() - target) < kSamePlace) return;
  list->scrollToPosition(target, kCoupledMs);
}

void Scroll_Bar::bloquear(bool locked) {
  if (bar_) bar_->setIsLocked(locked);
}

}  // namespace velmora
