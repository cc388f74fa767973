/*
 * Turns what happens to text fields, web views and alert boxes into events for their listeners.
 * With a runtime at hand, the listener is called from the runtime's queue, after the call that
 * caused the event has returned; without one it runs at once. Fields and web views find their
 * runtime through their own scene, alerts through the scene in use. A queued field or page event
 * holds its object weakly and looks up the listener on delivery, so removing the object or
 * clearing the listener in time drops the event.
 */
#include "engine/native.hpp"

#include <algorithm>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"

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
// Null when there is neither a parent nor a stage in use; the factories below then return an
// object that belongs to no group.
Group* parentOrStage(Group* parent) {
  if (parent) return parent;
  const SceneServices* s = sceneInUse();
  return s && s->stage ? &s->stage->root() : nullptr;
}

Stage* stageOf(const DisplayObject& o) {
  const SceneServices* s = o.scene();
  return s ? s->stage : nullptr;
}

Runtime* runtimeOf(const DisplayObject& o) {
  const SceneServices* s = o.scene();
  return s ? s->runtime : nullptr;
}

// Steps back over UTF-8 continuation bytes (10xxxxxx) to the byte that opens the last character.
// For "aé", bytes 61 C3 A9, it starts at 2, skips A9 and returns 1.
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

void TextField::focusByUser() {
  if (removed()) return;
  if (Stage* stage = stageOf(*this)) {
    stage->setKeyboardFocus(this);
  } else {
    // With no stage there is no focus to move, so Began is sent from here.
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
  // Tested after the filter: letters alone on a numeric keypad change nothing and send no event.
  if (removed() || !isEditable || chars.empty()) return;
  TextInputEvent ev;
  ev.phase = TextInputEvent::Phase::Editing;
  ev.oldText = text_;
  // Taken before the append, as a byte offset. Typing "1a2" into a Number field holding "7" gives
  // startPosition 1, newCharacters "12" and text "712".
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
  // Counts characters while startPosition counts bytes: deleting the é of "aé" erases two bytes,
  // with numDeleted 1 and startPosition 1.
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
  Stage* stage = stageOf(*this);
  // The focused field gets its Ended from the focus change alone; going on to the code below would
  // send a second one.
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
  if (Stage* stage = stageOf(*this)) stage->dropKeyboardFocus(this);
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
      // Called through a copy, because the listener may clear or replace itself while it runs.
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

// Clearing the listener also releases whatever it captured, and leaves events still in the queue
// with nobody to call.
void TextField::onRemoved() {
  if (Stage* stage = stageOf(*this)) stage->dropKeyboardFocus(this);
  listener_ = nullptr;
}

std::shared_ptr<TextField> newTextField(Group* parent, float x, float y, float w, float h) {
  auto f = std::make_shared<TextField>();
  f->x = x;
  f->y = y;
  f->setSize(w, h);
  // Half the height but at least 10, or 20 without a height: h 30 gives 15, h 12 gives 10.
  f->fontSize = h > 0 ? std::max(10.0f, h * 0.5f) : 20;
  // The touch handler is stored in the field itself, so it takes a plain pointer; a shared_ptr
  // would keep the field alive for ever.
  TextField* self = f.get();
  // A touch on the field gives it the keyboard, and the field keeps the touch to itself.
  f->addTouch("field", [self](const TouchEvent& ev) {
    if (ev.phase == TouchPhase::Began && self->isEditable) self->focusByUser();
    return true;
  });
  if (Group* p = parentOrStage(parent)) p->insert(f);
  return f;
}

// ---- WebView ----

void WebView::request(const std::string& url) {
  if (removed()) return;
  url_ = url;
  loading_ = true;
  // The last entry is the current page, which back() relies on.
  history.push_back(url);
}

void WebView::back() {
  // Needs the current page and one before it: from "a", "b" it drops "b" and loads "a" without
  // adding an entry.
  if (removed() || history.size() < 2) return;
  history.pop_back();
  url_ = history.back();
  loading_ = true;
}

void WebView::finishLoad(int errorCode, std::string message) {
  if (removed()) return;
  // loading() changes at once, while the listener hears of it later through the queue.
  loading_ = false;
  UrlRequestEvent ev;
  ev.url = url_;
  ev.type = errorCode == 0 ? "loaded" : "other";
  ev.errorCode = errorCode;
  ev.errorMessage = std::move(message);
  deliver(ev);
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
  // A page takes the touches that land on it.
  v->addTouch("page", [](const TouchEvent&) { return true; });
  if (Group* p = parentOrStage(parent)) p->insert(v);
  return v;
}

// ---- NativeUi ----

namespace {
void runLater(std::function<void()> fn) {
  const SceneServices* s = sceneInUse();
  if (s && s->runtime) {
    s->runtime->post(std::move(fn));
  } else {
    fn();
  }
}
}  // namespace

AlertId NativeUi::showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                            std::function<void(int)> onComplete) {
  AlertState a;
  // Ids start at 1, so a zero AlertId stands for no alert.
  a.id = AlertId{next_++};
  a.title = std::move(title);
  a.message = std::move(message);
  a.buttons = std::move(buttons);
  a.onComplete = std::move(onComplete);
  alerts_.push_back(std::move(a));
  return alerts_.back().id;
}

// Takes out an alert at any depth of the stack; an id already answered or cancelled is ignored.
void NativeUi::cancelAlert(AlertId id) {
  auto it = std::find_if(alerts_.begin(), alerts_.end(),
                         [&](const AlertState& a) { return a.id.value == id.value; });
  if (it == alerts_.end()) return;
  // Moved out before the erase destroys it. The alert is gone before its callback runs, so the
  // callback can show another one.
  auto fn = std::move(it->onComplete);
  alerts_.erase(it);
  if (fn) runLater([fn] { fn(0); });
}

bool NativeUi::answerAlert(int index) {
  if (alerts_.empty()) return false;
  const auto& top = alerts_.back();
  // With two buttons only 1 and 2 are accepted; other values leave the alert up. An alert without
  // buttons can be closed only by cancelAlert().
  if (index < 1 || static_cast<std::size_t>(index) > top.buttons.size()) return false;
  auto fn = std::move(alerts_.back().onComplete);
  alerts_.pop_back();
  if (fn) runLater([fn, index] { fn(index); });
  return true;
}

}  // namespace engine
