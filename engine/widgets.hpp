#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/runtime.hpp"

namespace engine {

// ---- image button ----
struct ButtonEvent {
  TouchPhase phase = TouchPhase::Ended;  // Began: pressed; Ended: released over the button
  class Button* target = nullptr;
  std::string id;  // the button's id
};

struct ButtonOptions {
  std::string id;
  std::string defaultFile;  // image shown at rest
  std::string overFile;     // image shown while pressed (defaults to defaultFile)
  float x = 0, y = 0;
  float width = 0, height = 0;  // 0: the image's natural size
  BaseDir dir = BaseDir::Resource;
  std::function<bool(const ButtonEvent&)> onRelease;  // tap on release
  std::function<bool(const ButtonEvent&)> onPress;
  std::function<bool(const ButtonEvent&)> onEvent;  // every phase
  // A label drawn over the images (optional).
  std::string label;
  std::string labelFont{};  // empty: the app's default font
  float labelSize = 0;
  Color labelColor = colors::white;
};

// A pressable image. It keeps the touch focus while pressed and fires on release over itself.
class Button : public Group {
 public:
  Button() : Group(ObjectKind::Button) { anchorX = anchorY = 0.5f; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }
  bool pressed() const { return pressed_; }
  const std::string& defaultFile() const { return defaultFile_; }
  const std::string& overFile() const { return overFile_; }
  bool hitTest(float cx, float cy) const override;
  Bounds contentBounds() const override;
  float width() const override { return w_; }
  float height() const override { return h_; }

 private:
  friend std::shared_ptr<Button> newButton(Group*, const ButtonOptions&);
  bool handleTouch(const TouchEvent& ev);
  ButtonOptions opts_;
  std::string defaultFile_, overFile_;
  std::shared_ptr<Image> defaultImage_, overImage_;
  float w_ = 0, h_ = 0;
  bool enabled_ = true, pressed_ = false;
};
std::shared_ptr<Button> newButton(Group* parent, const ButtonOptions& options);

// ---- scroll view ----
struct ScrollEvent {
  enum class Phase { Began, Moved, Ended, Scrolled } phase = Phase::Moved;
  float contentY = 0;  // content offset (0 at the top, negative when scrolled down)
};

struct ScrollViewOptions {
  float x = 0, y = 0, width = 0, height = 0;  // centre and size of the viewport
  float scrollHeight = 0;                     // 0: follows the inserted content
  bool hideBackground = true;
  Color backgroundColor = colors::white;
  bool hideScrollBar = true;
  bool isBounceEnabled = false;
  bool horizontalScrollDisabled = true;
  bool isLocked = false;
  std::function<void(const ScrollEvent&)> listener;
};

// A vertical viewport over a content group. Dragging scrolls unless locked; scrolling from code
// works even when locked. A touch that moves more than 10 units vertically is taken over from the
// child that had it.
class ScrollView : public Group {
 public:
  ScrollView() : Group(ObjectKind::ScrollView) { anchorX = anchorY = 0.5f; }
  Group& content() { return *content_; }
  const GroupPtr& contentPtr() const { return content_; }
  // Inserting into the scroll view puts the object into its content.
  void insertContent(const ObjectPtr& obj);
  void insert(const ObjectPtr& child) override { insertContent(child); }
  void insert(std::size_t index, const ObjectPtr& child) override;
  void remove(const ObjectPtr& child) override;
  // The viewport on the stage: the renderer clips the content to it.
  Bounds viewportBounds() const { return contentBounds(); }
  // Whether a touch that moved `dy` vertically from where it began should come to this view.
  bool wantsTakeOver(float dy) const;
  void setScrollHeight(float h);
  float scrollHeight() const;
  void setIsLocked(bool locked) { locked_ = locked; }
  bool isLocked() const { return locked_; }
  // y: the content offset to reach (0 top, negative further down); time 0 jumps.
  void scrollToPosition(float y, Millis time = 0, const std::function<void()>& onComplete = {});
  void scrollToY(float y, Millis time = 0) { scrollToPosition(y, time); }
  float contentY() const;
  float maxScroll() const;  // the most negative offset (<= 0)
  float viewWidth() const { return w_; }
  float viewHeight() const { return h_; }
  bool hitTest(float cx, float cy) const override;
  Bounds contentBounds() const override;
  float width() const override { return w_; }
  float height() const override { return h_; }
  void setListener(std::function<void(const ScrollEvent&)> fn) { opts_.listener = std::move(fn); }

 protected:
  explicit ScrollView(ObjectKind k) : Group(k) { anchorX = anchorY = 0.5f; }
  void init(Group* parent, const ScrollViewOptions& options);
  bool handleTouch(const TouchEvent& ev);
  void setContentY(float y, bool notify);
  // The same within `lowest`, the maxScroll() the caller has just found.
  void setContentY(float y, bool notify, float lowest);
  virtual void onScrolled() {}
  ScrollViewOptions opts_;
  GroupPtr content_;
  std::shared_ptr<Rect> background_;
  float w_ = 0, h_ = 0;
  bool locked_ = false;
  float dragStartY_ = 0, dragStartContentY_ = 0;
  bool dragging_ = false;
  TransitionId scrollTransition_;
  // A scroll from code with a duration, stepped by a frame listener.
  ListenerId scrollFrame_;
  void stopScrollAnimation();

  friend std::shared_ptr<ScrollView> newScrollView(Group*, const ScrollViewOptions&);
};
std::shared_ptr<ScrollView> newScrollView(Group* parent, const ScrollViewOptions& options);

// ---- table view ----
struct RowEvent {
  enum class Phase { Press, Release, Tap, Swipe, Cancelled } phase = Phase::Release;
  std::size_t index = 0;  // 1-based, as rows are counted by the app
  class TableRow* row = nullptr;
};

class TableRow : public Group {
 public:
  std::size_t index = 0;  // 1-based
  float rowHeight = 0;
  float rowWidth = 0;
  Color rowColor = colors::white;
  std::string params;  // free text a caller attaches to the row
};

struct TableViewOptions {
  float x = 0, y = 0, width = 0, height = 0;
  bool hideBackground = true;
  bool hideScrollBar = true;
  bool isBounceEnabled = false;
  bool noLines = true;
  bool isLocked = false;
  // Called each time a row comes into view; the row group is empty and sized.
  std::function<void(TableRow&)> onRowRender;
  std::function<bool(const RowEvent&)> onRowTouch;
  std::function<void(const ScrollEvent&)> listener;
};

class TableView : public ScrollView {
 public:
  TableView() : ScrollView(ObjectKind::TableView) {}
  void insertRow(float rowHeight, Color rowColor = colors::white, std::string params = {});
  void deleteAllRows();
  std::size_t numRows() const { return rows_.size(); }
  // The row group while it is in view (a row is rendered each time it comes into view and let go
  // when it leaves); null otherwise.
  std::shared_ptr<TableRow> rowAt(std::size_t index1) const;
  bool rowRendered(std::size_t index1) const;
  void scrollToIndex(std::size_t index1, Millis time = 0);
  void reloadData();

 private:
  friend std::shared_ptr<TableView> newTableView(Group*, const TableViewOptions&);
  void onScrolled() override;
  void renderVisibleRows();
  bool handleRowTouch(std::size_t index1, const TouchEvent& ev);
  bool handleTableTouch(const TouchEvent& ev);
  void scheduleRender();
  std::size_t rowIndexAt(float cx, float cy) const;  // 1-based; 0 none
  TableViewOptions topts_;
  bool renderPending_ = false;
  std::size_t pressedRow_ = 0;
  bool rowCancelled_ = false;
  struct RowInfo {
    float top = 0, height = 0;
    Color color;
    std::string params;
    std::shared_ptr<TableRow> group;
  };
  std::vector<RowInfo> rows_;
};
std::shared_ptr<TableView> newTableView(Group* parent, const TableViewOptions& options);

// ---- switch (check box, radio) ----
struct SwitchEvent {
  class Switch* target = nullptr;
  bool isOn = false;
  std::string id;
};

struct SwitchOptions {
  enum class Style { Checkbox, Radio } style = Style::Checkbox;
  std::string id;
  float x = 0, y = 0, width = 0, height = 0;  // 0: the frame size
  // A two-frame sheet: frame 0 off, frame 1 on.
  ImageSheet sheet;
  bool initialSwitchState = false;
  std::function<void(const SwitchEvent&)> onPress;
};

// Radios that share a parent group are exclusive: turning one on turns the others off.
class Switch : public Group {
 public:
  Switch() : Group(ObjectKind::Switch) { anchorX = anchorY = 0.5f; }
  bool isOn() const { return on_; }
  void setState(bool on, bool fireEvent = false);
  bool isRadio() const { return opts_.style == SwitchOptions::Style::Radio; }
  bool hitTest(float cx, float cy) const override;
  Bounds contentBounds() const override;
  float width() const override { return w_; }
  float height() const override { return h_; }

 private:
  friend std::shared_ptr<Switch> newSwitch(Group*, const SwitchOptions&);
  void press();
  void showFrame();
  SwitchOptions opts_;
  std::shared_ptr<Image> off_, on_img_;
  float w_ = 0, h_ = 0;
  bool on_ = false;
};
std::shared_ptr<Switch> newSwitch(Group* parent, const SwitchOptions& options);

// ---- spinner ----
struct SpinnerOptions {
  float x = 0, y = 0, width = 0, height = 0;
  ImageSheet sheet;       // frame 0 is drawn and rotated
  float deltaAngle = 10;  // degrees per step
  Millis incrementEvery = 20;
};

class Spinner : public Group {
 public:
  Spinner() : Group(ObjectKind::Spinner) { anchorX = anchorY = 0.5f; }
  void start();
  void stop();
  bool spinning() const { return static_cast<bool>(timer_); }
  Bounds contentBounds() const override;
  float width() const override { return w_; }
  float height() const override { return h_; }

 protected:
  void onRemoved() override;

 private:
  friend std::shared_ptr<Spinner> newSpinner(Group*, const SpinnerOptions&);
  SpinnerOptions opts_;
  std::shared_ptr<Image> image_;
  float w_ = 0, h_ = 0;
  TimerId timer_;
};
std::shared_ptr<Spinner> newSpinner(Group* parent, const SpinnerOptions& options);

}  // namespace engine
