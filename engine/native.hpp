#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.hpp"

namespace engine {

// Native controls are display objects (they follow their group and go with it when it is removed)
// but are drawn above every display object and take touches first.

enum class KeyboardType { Default, Number, Decimal, Phone, Email, Money };

struct TextInputEvent {
  enum class Phase { Began, Editing, Submitted, Ended, Cancelled } phase = Phase::Began;
  class TextField* target = nullptr;
  std::string text;  // the field's text after the change
  std::string newCharacters;
  std::string oldText;
  int startPosition = 0;
  int numDeleted = 0;
};
const char* inputPhaseName(TextInputEvent::Phase phase);

class TextField : public DisplayObject {
 public:
  TextField() : DisplayObject(ObjectKind::TextField) {}
  void setText(std::string text);  // fires no event, like a program write
  const std::string& text() const { return text_; }
  std::string placeholder;
  bool isSecure = false;
  KeyboardType inputType = KeyboardType::Default;
  std::string font{};  // empty: the app's default font
  float fontSize = 20;
  Color textColor = colors::black;
  bool hasBackground = true;
  TextAlign align = TextAlign::Left;
  bool isEditable = true;
  // The text as drawn: secure fields show one "*" per byte.
  std::string displayText() const;

  void setUserInputListener(std::function<void(const TextInputEvent&)> fn) { listener_ = std::move(fn); }
  void clearUserInputListener() { listener_ = nullptr; }
  bool hasUserInputListener() const { return static_cast<bool>(listener_); }

  // What the keyboard does (the simulator's keys, the harness's `type`): edits fire Editing.
  void focusByUser();  // a tap on the field: focus + Began
  void typeText(const std::string& chars);
  void backspace();
  void submit();         // return key: Submitted
  void endEditing();     // focus moved away: Ended
  void cancelEditing();  // the keyboard was dismissed without a change: Cancelled
  void deliver(const TextInputEvent& ev);

 protected:
  void onRemoved() override;

 private:
  std::string text_;
  std::function<void(const TextInputEvent&)> listener_;
};
std::shared_ptr<TextField> newTextField(Group* parent, float x, float y, float w, float h);

struct UrlRequestEvent {
  std::string url;
  std::string type = "link";  // "link", "loaded", "other"
  int errorCode = 0;          // 0: no error
  std::string errorMessage;
};

class WebPage;

class WebView : public DisplayObject {
 public:
  WebView() : DisplayObject(ObjectKind::WebView) {}
  void request(const std::string& url);
  const std::string& url() const { return url_; }
  bool loading() const { return loading_; }
  void setUrlListener(std::function<void(const UrlRequestEvent&)> fn) { listener_ = std::move(fn); }
  void clearUrlListener() { listener_ = nullptr; }
  bool hasUrlListener() const { return static_cast<bool>(listener_); }
  void back();
  // The page loader reports here (the engine's loader, or a test).
  void finishLoad(int errorCode = 0, std::string message = {});
  void deliver(const UrlRequestEvent& ev);
  std::vector<std::string> history;

  // Counts the loads asked for: a reply for an earlier one finds it moved on.
  std::uint64_t navigation() const { return navigation_; }
  // The page on show (null while none arrived), laid out for this view, and `scale` device pixels
  // per content unit. Showing one starts it at its top.
  const std::shared_ptr<WebPage>& page() const { return page_; }
  // `shown`: the part of the view on the screen (content units), where the page is laid out: a
  // view wider than the screen shows its page whole within the screen.
  void showPage(std::shared_ptr<WebPage> page, float scale, Bounds shown);
  const Bounds& pageBounds() const { return shown_; }
  // Something on the page changed (an image arrived).
  void pageChanged() { ++pageStamp_; }
  std::uint64_t pageStamp() const { return pageStamp_; }
  // How far the page is scrolled, in device pixels from its top.
  float scroll() const { return scroll_; }
  void scrollTo(float devicePixels);
  // The page's lines shown within the view, where they are on the stage (content units).
  struct PageText {
    std::string text;
    Bounds box;
    const void* line = nullptr;  // the page's line (WebPage::Line)
  };
  std::vector<PageText> visibleTexts() const;
  // Where (content units) the first line shown holding `needle` shows it: the middle of that part
  // of the line.
  std::optional<Point> textPoint(const std::string& needle, bool exact) const;
  // A finger lifted at a content point without dragging: the link there, if any, is asked for.
  void tapAt(float x, float y);

 protected:
  void onRemoved() override;

 private:
  bool handleTouch(const TouchEvent& ev);
  // Content point to page point (CSS pixels); false without a page.
  bool toPage(float x, float y, int& px, int& py) const;
  std::string url_;
  bool loading_ = false;
  std::function<void(const UrlRequestEvent&)> listener_;
  std::uint64_t navigation_ = 0;
  std::shared_ptr<WebPage> page_;
  std::uint64_t pageStamp_ = 0;
  float scale_ = 1;
  Bounds shown_{};
  float scroll_ = 0;
  // The drag under way: where it began and the scroll then; past the slop it scrolls, not taps.
  bool dragging_ = false, pressed_ = false;
  float pressY_ = 0, pressScroll_ = 0;
  friend std::shared_ptr<WebView> newWebView(Group* parent, float x, float y, float w, float h);
};
std::shared_ptr<WebView> newWebView(Group* parent, float x, float y, float w, float h);

// Native alert box: buttons in order; the callback gets the 1-based index of the button chosen
// (0 when it was cancelled from code).
struct AlertId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};
struct AlertState {
  AlertId id;
  std::string title, message;
  std::vector<std::string> buttons;
  std::function<void(int index)> onComplete;
};

class NativeUi {
 public:
  AlertId showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                    std::function<void(int)> onComplete);
  void cancelAlert(AlertId id);
  // The alert on top (the simulator draws it; tests answer it).
  const AlertState* currentAlert() const { return alerts_.empty() ? nullptr : &alerts_.back(); }
  const std::vector<AlertState>& alerts() const { return alerts_; }
  // Answer the alert on top by its 1-based button index; the callback runs through the runtime.
  bool answerAlert(int index);

  void setActivityIndicator(bool on) { busy_ = on; }
  bool activityIndicator() const { return busy_; }

  // The loop an answer's callback is posted to (none: it runs at once).
  void setLoop(Runtime* loop) { loop_ = loop; }

 private:
  Runtime* loop_ = nullptr;
  std::vector<AlertState> alerts_;
  std::uint64_t next_ = 1;
  bool busy_ = false;
};

}  // namespace engine
