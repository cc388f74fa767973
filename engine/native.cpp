/*
 * Turns keys, touches, page loads and alert answers into events for the program's listeners. A
 * text field or web view changes its own state first and then hands an event to deliver(), which
 * posts it to the runtime, or calls the listener at once when the object has no runtime. Posted
 * steps hold weak pointers and check again that the object is still in place. A web view also maps
 * between stage units, device pixels and CSS pixels, using the scale, shown area and scroll set
 * when a page arrives. Alerts form a stack whose last entry is the one answered.
 */
#include "engine/native.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/page_loader.hpp"
#include "engine/runtime.hpp"
#include "engine/web_page.hpp"

namespace engine {

const char* inputPhaseName(TextInputEvent::Phase phase) {
  switch (phase) {
    case TextInputEvent::Phase::Began:
      return "began";
    case TextInputEvent::Phase::Editing:
      return "editing";
    case TextInputEvent::Phase::Submitted:
      return "submitted";
    case TextInputEvent::Phase::Ended:
      return "ended";
    case TextInputEvent::Phase::Cancelled:
      return "cancelled";
  }
  return "";
}

namespace {

SceneStage* stageOf(const DisplayObject& o) {
  const SceneServices* s = o.scene();
  return s ? s->stage : nullptr;
}

Runtime* runtimeOf(const DisplayObject& o) {
  const SceneServices* s = o.scene();
  return s ? s->runtime : nullptr;
}

// Steps back over UTF-8 continuation bytes (10xxxxxx) to the byte that starts the last character.
// For "aé", bytes 61 C3 A9, it starts at A9, steps back once and returns 1, so backspace() removes
// both bytes of the "é".
std::size_t lastCodePointStart(const std::string& s) {
  if (s.empty()) return 0;
  std::size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}
}  // namespace

// ---- TextField ----

void TextField::setText(std::string text) { text_ = std::move(text); }

std::string TextField::displayText() const {
  if (isSecure) return std::string(text_.size(), '*');
  return text_;
}

// With a stage, focus goes through it so that it knows which field has the keyboard; Began is sent
// from here only when there is no stage. isEditable is not looked at here but in the touch
// listener set by newTextField().
void TextField::focusByUser() {
  if (removed()) return;
  if (SceneStage* stage = stageOf(*this)) {
    stage->setKeyboardFocus(this);
  } else {
    TextInputEvent ev;
    ev.phase = TextInputEvent::Phase::Began;
    ev.text = text_;
    deliver(ev);
  }
}

void TextField::typeText(const std::string& typed) {
  // A numeric keypad has nothing but digits on it.
  std::string chars;
  if (inputType == KeyboardType::Number) {
    for (char c : typed)
      if (c >= '0' && c <= '9') chars += c;
  } else {
    chars = typed;
  }
  // Tested after the keypad filter, so typing "abc" into a Number field changes nothing and sends
  // no event, while "1a2" adds "12".
  if (removed() || !isEditable || chars.empty()) return;
  TextInputEvent ev;
  ev.phase = TextInputEvent::Phase::Editing;
  ev.oldText = text_;
  // Typing goes at the end of the text, so the start is the old length. It counts bytes, not
  // characters, as does the position backspace() reports.
  ev.startPosition = static_cast<int>(text_.size());
  text_ += chars;
  ev.newCharacters = chars;
  ev.text = text_;
  deliver(ev);
}

void TextField::backspace() {
  if (removed() || !isEditable || text_.empty()) return;
  TextInputEvent ev;
  ev.phase = TextInputEvent::Phase::Editing;
  ev.oldText = text_;
  const std::size_t cut = lastCodePointStart(text_);
  text_.erase(cut);
  ev.startPosition = static_cast<int>(cut);
  ev.numDeleted = 1;
  ev.text = text_;
  deliver(ev);
}

void TextField::submit() {
  if (removed()) return;
  TextInputEvent ev;
  ev.phase = TextInputEvent::Phase::Submitted;
  ev.text = text_;
  deliver(ev);
}

void TextField::endEditing() {
  if (removed()) return;
  SceneStage* stage = stageOf(*this);
  if (stage && stage->keyboardFocus() == this) {
    stage->setKeyboardFocus(nullptr);  // delivers Ended
    return;
  }
  TextInputEvent ev;
  ev.phase = TextInputEvent::Phase::Ended;
  ev.text = text_;
  deliver(ev);
}

void TextField::cancelEditing() {
  if (removed()) return;
  // Cleared without the Ended that a focus change sends.
  if (SceneStage* stage = stageOf(*this)) stage->dropKeyboardFocus(this);
  TextInputEvent ev;
  ev.phase = TextInputEvent::Phase::Cancelled;
  ev.text = text_;
  deliver(ev);
}

void TextField::deliver(const TextInputEvent& ev) {
  if (removed()) return;
  TextInputEvent e = ev;
  e.target = this;
  Runtime* runtime = runtimeOf(*this);
  if (!runtime) {
    if (listener_) {
      // The listener is copied before the call, so one that clears or replaces itself while
      // running does not destroy the function being executed. The posted path and
      // WebView::deliver() do the same.
      auto fn = listener_;
      fn(e);
    }
    return;
  }
  // Input phases arrive through the loop, in order, like every other event. A field removed in
  // the meantime gets nothing.
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  runtime->post([weak, e]() mutable {
    auto self = weak.lock();
    if (!self || self->removed()) return;
    auto* field = static_cast<TextField*>(self.get());
    if (!field->listener_) return;
    auto fn = field->listener_;
    e.target = field;
    fn(e);
  });
}

// Dropping the listener also releases whatever it captured, which could otherwise keep other
// objects alive for as long as someone holds the removed field.
void TextField::onRemoved() {
  if (SceneStage* stage = stageOf(*this)) stage->dropKeyboardFocus(this);
  listener_ = nullptr;
}

std::shared_ptr<TextField> newTextField(Group* parent, float x, float y, float w, float h) {
  auto f = std::make_shared<TextField>();
  f->x = x;
  f->y = y;
  f->setSize(w, h);
  // Half the height, but at least 10: a field 30 high gets 15, one 16 high gets 10 rather than 8,
  // and one without a height gets 20.
  f->fontSize = h > 0 ? std::max(10.0f, h * 0.5f) : 20;
  TextField* self = f.get();
  // A touch on the field gives it the keyboard, and the field keeps the touch to itself.
  f->addTouch("field", [self](const TouchEvent& ev) {
    if (ev.phase == TouchPhase::Began && self->isEditable) self->focusByUser();
    return true;
  });
  if (Group* into = joinScene(*f, parent)) into->insert(f);
  return f;
}

// ---- WebView ----

namespace {
PageLoader* loaderOf(const DisplayObject& o) {
  const SceneServices* s = o.scene();
  return s ? s->pages : nullptr;
}
// A finger that moves this far (content units) drags the page rather than taps it.
constexpr float kDragSlop = 10;
}  // namespace

void WebView::request(const std::string& url) {
  if (removed()) return;
  url_ = url;
  loading_ = true;
  // Counted before the loader is called, so a step that remembered the earlier number, such as the
  // one tapAt() posts, sees that the view has moved on.
  ++navigation_;
  page_.reset();
  scroll_ = 0;
  history.push_back(url);
  if (PageLoader* loader = loaderOf(*this)) loader->load(*this);
}

void WebView::back() {
  if (removed() || history.size() < 2) return;
  // The last entry is the current address, so it is dropped and the one before it loaded without
  // being pushed again. With a single entry there is nowhere to go back to, and the call does
  // nothing.
  history.pop_back();
  url_ = history.back();
  loading_ = true;
  ++navigation_;
  page_.reset();
  scroll_ = 0;
  if (PageLoader* loader = loaderOf(*this)) loader->load(*this);
}

void WebView::finishLoad(int errorCode, std::string message) {
  if (removed()) return;
  loading_ = false;
  UrlRequestEvent ev;
  ev.url = url_;
  ev.type = errorCode == 0 ? "loaded" : "other";
  ev.errorCode = errorCode;
  ev.errorMessage = std::move(message);
  deliver(ev);
}

void WebView::showPage(std::shared_ptr<WebPage> page, float scale, Bounds shown) {
  if (removed()) return;
  page_ = std::move(page);
  // The scale is a divisor in visibleTexts() and textPoint(), so zero or a negative value becomes
  // 1.
  scale_ = scale > 0 ? scale : 1;
  shown_ = shown;
  scroll_ = 0;
  ++pageStamp_;
}

// The furthest scroll is the page height in device pixels, capped at the tallest picture, less the
// shown height. A page of 2000 CSS pixels at ratio 2, within that cap, in an area 1000 units high
// at scale 2 gives 4000 - 2000 = 2000. Without a page the only position is 0.
void WebView::scrollTo(float devicePixels) {
  float most = 0;
  if (page_) {
    const float pageH = std::min(static_cast<float>(page_->height()) * page_->pixelRatio(),
                                 static_cast<float>(WebPage::kMaxPictureHeight));
    most = std::max(0.0f, pageH - shown_.height() * scale_);
  }
  scroll_ = std::clamp(std::round(devicePixels), 0.0f, most);
}

bool WebView::toPage(float x, float y, int& px, int& py) const {
  if (!page_) return false;
  const Bounds b = shown_;
  if (!b.contains(x, y)) return false;
  const float r = page_->pixelRatio();
  // Stage units become device pixels, the scroll is added in those, and the ratio then leads to
  // CSS pixels. With scale 1.5, ratio 3 and a scroll of 300, a point 100 units below the top gives
  // (150 + 300) / 3 = 150.
  px = static_cast<int>(std::floor((x - b.xMin) * scale_ / r));
  py = static_cast<int>(std::floor(((y - b.yMin) * scale_ + scroll_) / r));
  return true;
}

std::vector<WebView::PageText> WebView::visibleTexts() const {
  std::vector<PageText> out;
  if (!page_ || loading_) return out;
  const Bounds b = shown_;
  const float r = page_->pixelRatio();
  for (const auto& l : page_->lines()) {
    // Device pixels within the view, then content units on the stage.
    const float top = static_cast<float>(l.y) * r - scroll_,
                bottom = static_cast<float>(l.y + l.h) * r - scroll_;
    const float mid = (top + bottom) / 2;
    // A line counts as shown by its middle. At ratio 2, a line at y 100 with height 20 spans -15
    // to 25 under a scroll of 215 and is kept; under 230 it spans -30 to 10, its middle is -10 and
    // it is left out.
    if (mid < 0 || mid > b.height() * scale_) continue;
    const float left = static_cast<float>(l.x) * r, right = static_cast<float>(l.x + l.w) * r;
    if (left >= b.width() * scale_) continue;
    Bounds box{b.xMin + left / scale_, b.yMin + top / scale_, b.xMin + std::min(right / scale_, b.width()),
               b.yMin + bottom / scale_};
    out.push_back({l.text, box, &l});
  }
  return out;
}

std::optional<Point> WebView::textPoint(const std::string& needle, bool exact) const {
  for (const auto& t : visibleTexts()) {
    const std::size_t at = exact ? (t.text == needle ? 0 : std::string::npos) : t.text.find(needle);
    if (at == std::string::npos) continue;
    const auto& line = *static_cast<const WebPage::Line*>(t.line);
    const auto [l, r] = line.span(at, needle.size());
    const float k = page_->pixelRatio() / scale_;
    const float mid = shown_.xMin + (l + r) / 2 * k;
    // Matched text may run past the right edge while its box is cut there, so the x is held to the
    // box and the point stays within the shown area.
    return Point{std::min(mid, t.box.xMax), (t.box.yMin + t.box.yMax) / 2};
  }
  return std::nullopt;
}

void WebView::tapAt(float x, float y) {
  int px = 0, py = 0;
  if (removed() || loading_ || !toPage(x, y, px, py)) return;
  auto link = page_->linkAt(px, py);
  if (!link) return;
  UrlRequestEvent ev;
  ev.url = *link;
  ev.type = "link";
  deliver(ev);
  // The view then goes to the link, unless its listener sent it elsewhere first.
  const std::uint64_t nav = navigation_;
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  auto follow = [weak, nav, url = *link] {
    auto self = weak.lock();
    if (!self || self->removed()) return;
    auto* view = static_cast<WebView*>(self.get());
    if (view->navigation_ != nav) return;
    if (loaderOf(*view) && !PageLoader::fetchable(url)) {
      // An address it cannot open (a phone number, another scheme): the page stays as it is and
      // the view says why, as a device's view does.
      UrlRequestEvent failed;
      failed.url = url;
      failed.type = "other";
      failed.errorCode = -1;
      failed.errorMessage = PageLoader::kUnsupported;
      view->deliver(failed);
      return;
    }
    view->request(url);
  };
  if (Runtime* runtime = runtimeOf(*this)) {
    runtime->post(std::move(follow));
  } else {
    follow();
  }
}

bool WebView::handleTouch(const TouchEvent& ev) {
  switch (ev.phase) {
    case TouchPhase::Began:
      pressed_ = true;
      dragging_ = false;
      pressY_ = ev.y;
      pressScroll_ = scroll_;
      if (SceneStage* s = stageOf(*this)) s->setFocus(this, ev.touchId);
      break;
    case TouchPhase::Moved:
      if (!pressed_) break;
      if (!dragging_ && std::hypot(ev.x - ev.xStart, ev.y - ev.yStart) > kDragSlop) dragging_ = true;
      // Scroll is worked out from the press, not from the previous move, so rounding does not add
      // up. A finger 20 units above where it pressed, at scale 2, scrolls 40 device pixels further
      // down the page.
      if (dragging_) scrollTo(pressScroll_ - (ev.y - pressY_) * scale_);
      break;
    case TouchPhase::Ended: {
      const bool tap = pressed_ && !dragging_;
      pressed_ = dragging_ = false;
      if (SceneStage* s = stageOf(*this)) s->setFocus(nullptr, ev.touchId);
      if (tap) tapAt(ev.x, ev.y);
      break;
    }
    case TouchPhase::Cancelled:
      pressed_ = dragging_ = false;
      if (SceneStage* s = stageOf(*this)) s->setFocus(nullptr, ev.touchId);
      break;
  }
  return true;
}

void WebView::onRemoved() {
  listener_ = nullptr;
  page_.reset();
}

void WebView::deliver(const UrlRequestEvent& ev) {
  if (removed()) return;
  Runtime* runtime = runtimeOf(*this);
  if (!runtime) {
    if (listener_) {
      auto fn = listener_;
      fn(ev);
    }
    return;
  }
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  runtime->post([weak, ev] {
    auto self = weak.lock();
    if (!self || self->removed()) return;
    auto* view = static_cast<WebView*>(self.get());
    if (!view->listener_) return;
    auto fn = view->listener_;
    fn(ev);
  });
}

std::shared_ptr<WebView> newWebView(Group* parent, float x, float y, float w, float h) {
  auto v = std::make_shared<WebView>();
  v->x = x;
  v->y = y;
  v->setSize(w, h);
  // A page takes the touches that land on it: a drag scrolls it, a tap follows a link.
  WebView* self = v.get();
  v->addTouch("page", [self](const TouchEvent& ev) { return self->handleTouch(ev); });
  if (Group* into = joinScene(*v, parent)) into->insert(v);
  return v;
}

// ---- NativeUi ----

namespace {
// Without a loop the callback runs inside the caller. That is why cancelAlert() and answerAlert()
// take the alert off the list first: a callback that shows another alert then finds the list
// already settled.
void runLater(Runtime* loop, std::function<void()> fn) {
  if (loop) {
    loop->post(std::move(fn));
  } else {
    fn();
  }
}
}  // namespace

AlertId NativeUi::showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                            std::function<void(int)> onComplete) {
  AlertState a;
  a.id = AlertId{next_++};
  a.title = std::move(title);
  a.message = std::move(message);
  a.buttons = std::move(buttons);
  a.onComplete = std::move(onComplete);
  alerts_.push_back(std::move(a));
  return alerts_.back().id;
}

void NativeUi::cancelAlert(AlertId id) {
  auto it = std::find_if(alerts_.begin(), alerts_.end(),
                         [&](const AlertState& a) { return a.id.value == id.value; });
  if (it == alerts_.end()) return;
  auto fn = std::move(it->onComplete);
  alerts_.erase(it);
  if (fn) runLater(loop_, [fn] { fn(0); });
}

bool NativeUi::answerAlert(int index) {
  if (alerts_.empty()) return false;
  const auto& top = alerts_.back();
  // The test for less than 1 comes first because a negative index cast to an unsigned type would
  // become huge. An alert with no buttons cannot be answered here, only cancelled.
  if (index < 1 || static_cast<std::size_t>(index) > top.buttons.size()) return false;
  auto fn = std::move(alerts_.back().onComplete);
  alerts_.pop_back();
  if (fn) runLater(loop_, [fn, index] { fn(index); });
  return true;
}

}  // namespace engine
