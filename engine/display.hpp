#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene.hpp"
#include "engine/types.hpp"

namespace engine {

class Group;
class DisplayObject;
using ObjectPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  float x = 0, y = 0;            // content units
  float xStart = 0, yStart = 0;  // where the touch began
  DisplayObject* target = nullptr;
  int touchId = 0;
};

struct TapEvent {
  float x = 0, y = 0;
  int numTaps = 1;
  DisplayObject* target = nullptr;
};

// A handler answering true stops the event; false lets it go on to the objects below.
using TouchHandler = std::function<bool(const TouchEvent&)>;
using TapHandler = std::function<bool(const TapEvent&)>;

enum class ObjectKind {
  Group,
  Image,
  Text,
  Rect,
  Circle,
  Line,
  Polygon,
  // widgets
  Button,
  ScrollView,
  TableView,
  Switch,
  Spinner,
  // native controls, drawn above every display object
  TextField,
  WebView
};
const char* kindName(ObjectKind kind);
// Kinds that are groups (widgets are built of children): drawn, hit and dumped through them.
// Inline: every walk of the scene asks it of every object.
inline bool isGroupKind(ObjectKind k) {
  switch (k) {
    case ObjectKind::Group:
    case ObjectKind::Button:
    case ObjectKind::ScrollView:
    case ObjectKind::TableView:
    case ObjectKind::Switch:
    case ObjectKind::Spinner:
      return true;
    default:
      return false;
  }
}

// Base of everything on the stage. Positions are in content units and, like everything the app
// places, refer to the object's anchor (its centre by default) in the parent's coordinates.
// Groups are the exception: their origin is their (x, y).
class DisplayObject : public std::enable_shared_from_this<DisplayObject>, public Placement {
 public:
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  ObjectKind kind() const { return kind_; }

  // (x, y, anchor, rotation, scale and alpha are the Placement's.)
  bool isVisible = true;
  // Invisible or fully transparent objects take touches only when this is set.
  bool isHitTestable = false;
  // (id and name are declared at the end of the class: the fields a hit test reads stay together.)

  // Size before scaling, in content units (0 for groups: see contentBounds).
  virtual float width() const { return width_; }
  virtual float height() const { return height_; }
  virtual void setSize(float w, float h);

  Group* parent() const { return parent_; }
  // Detaches from the parent and marks the object removed. Removing twice is harmless, and so is
  // any later call on a removed object: it draws nothing and takes no touch.
  void removeSelf();

  // Listeners, keyed (see ListenerKey).
  void addTap(const ListenerKey& key, TapHandler handler);
  void removeTap(const ListenerKey& key);
  void addTouch(const ListenerKey& key, TouchHandler handler);
  void removeTouch(const ListenerKey& key);
  bool hasTapListeners() const { return !taps_.empty(); }
  bool hasTouchListeners() const { return !touches_.empty(); }
  // Whether this object or anything inside it has a listener: a dispatcher passes over the rest
  // of a screen (usually most of it) without looking inside.
  bool hasListenersWithin() const { return listening_ != 0; }
  bool hasListener(const ListenerKey& key) const;
  // Copies of the handlers, for a dispatcher: changes made during a dispatch apply after it.
  std::vector<TapHandler> tapHandlers() const;
  std::vector<TouchHandler> touchHandlers() const;

  // Called by the dispatcher: run this object's listeners in attach order; true when one stopped it.
  bool dispatchTap(const TapEvent& ev);
  bool dispatchTouch(const TouchEvent& ev);

  // Content-space transform helpers.
  Point localToContent(float lx, float ly) const;
  Point contentToLocal(float cx, float cy) const;
  // Axis-aligned bounds on the stage, in content units.
  virtual Bounds contentBounds() const;
  // Whether a content point falls on this object (not its children).
  virtual bool hitTest(float cx, float cy) const;
  // Visible with non-zero alpha here and in every ancestor, not removed, attached to a stage.
  bool isEffectivelyVisible() const;
  float effectiveAlpha() const;
  bool onStage() const;
  // The services of the scene this object belongs to: the one it was made in (a factory hands
  // each object its parent's), else its parent's. Null for an object of no scene (made by hand
  // outside any, or after its engine ended).
  const SceneServices* scene() const;
  const std::shared_ptr<const SceneServices>& sceneHandle() const;

  void translate(float dx, float dy) {
    x += dx;
    y += dy;
  }
  void scale(float sx, float sy) {
    xScale *= sx;
    yScale *= sy;
  }

 protected:
  explicit DisplayObject(ObjectKind kind) : kind_(kind) {}
  virtual void onRemoved() {}

  float width_ = 0, height_ = 0;

 private:
  friend class Group;
  ObjectKind kind_;
  Group* parent_ = nullptr;
  std::vector<std::pair<ListenerKey, TapHandler>> taps_;
  std::vector<std::pair<ListenerKey, TouchHandler>> touches_;
  // Objects with a listener here and in the children, kept up to date up the parent chain.
  std::size_t listening_ = 0;
  bool listens() const { return !taps_.empty() || !touches_.empty(); }
  void countListening(bool before);
  void addListening(std::size_t n);
  void dropListening(std::size_t n);
  // Shared with the engine, which empties it when it ends: an object that outlives its engine
  // finds no services rather than dangling ones.
  std::shared_ptr<const SceneServices> scene_;
  friend class Stage;
  friend Group* joinScene(DisplayObject& obj, Group* parent);
  friend GroupPtr newOffstageGroup(std::shared_ptr<const SceneServices> scene);

 public:
  // Free-form ids for handlers and tests (a button's id, a row's index ...).
  std::string id;
  std::string name;
};

class Group : public DisplayObject {
 public:
  Group() : DisplayObject(ObjectKind::Group) { anchorX = anchorY = 0; }
  ~Group() override;

  // Insertion order is z-order: the last child is drawn on top. Inserting a child that already has
  // a parent moves it. Inserting into a removed group, or inserting a removed object, does nothing.
  // Virtual so that containers (a scroll view) can put what they receive into their content.
  virtual void insert(const ObjectPtr& child);
  virtual void insert(std::size_t index, const ObjectPtr& child);
  virtual void remove(const ObjectPtr& child);
  std::size_t numChildren() const { return children_.size(); }
  ObjectPtr child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<ObjectPtr>& children() const { return children_; }
  void toFront(const ObjectPtr& child);
  void toBack(const ObjectPtr& child);

  float width() const override { return contentBounds().width(); }
  float height() const override { return contentBounds().height(); }
  Bounds contentBounds() const override;
  bool hitTest(float, float) const override { return false; }

  bool isStage = false;

 protected:
  explicit Group(ObjectKind kind) : DisplayObject(kind) { anchorX = anchorY = 0; }
  void onRemoved() override;

 private:
  friend class DisplayObject;
  void detach(DisplayObject* child);
  std::vector<ObjectPtr> children_;
};

// A file image, or one frame of an image sheet. A file that does not decode gives an object with
// valid() false that draws nothing; factory callers usually get nullptr instead (see newImage).
class Image : public DisplayObject {
 public:
  Image() : DisplayObject(ObjectKind::Image) {}
  std::string path;  // resolved path on disk
  std::string file;  // the name the app asked for ("Images/enviar.png")
  int frame = 0;     // sheet frame, 0-based
  float naturalWidth = 0, naturalHeight = 0;
  // For sheets: the source rectangle of each frame, in pixels of the file.
  struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::vector<FrameRect> frames;
  bool valid() const { return naturalWidth > 0; }
  Color tint = colors::white;
};

enum class TextAlign { Left, Center, Right };

class Text : public DisplayObject {
 public:
  Text() : DisplayObject(ObjectKind::Text) {}
  void setText(std::string text);
  const std::string& text() const { return text_; }
  void setFont(std::string font, float size);
  const std::string& font() const { return font_; }
  float fontSize() const { return fontSize_; }
  // 0: one line per hard break, no wrapping.
  void setWrapWidth(float w);
  float wrapWidth() const { return wrapWidth_; }
  // 0: height follows the lines; otherwise the box is that high and lines below are cut.
  void setFixedHeight(float h);
  float fixedHeight() const { return fixedHeight_; }
  TextAlign align = TextAlign::Left;
  Color color = colors::black;

  // Laid-out lines (UTF-8), measured with the real font.
  const std::vector<std::string>& lines() const;
  float lineHeight() const;
  float width() const override;
  float height() const override;

 private:
  void relayout() const;
  std::string text_, font_;  // empty: the app's default font
  float fontSize_ = 20, wrapWidth_ = 0, fixedHeight_ = 0;
  mutable bool dirty_ = true;
  mutable std::vector<std::string> lines_;
  mutable std::vector<float> lineWidths_;
  mutable float measuredW_ = 0, measuredH_ = 0, lineH_ = 0;

 public:
  const std::vector<float>& lineWidths() const {
    lines();
    return lineWidths_;
  }
  // Left edge of line i inside the box (0 .. width()), after alignment.
  float lineX(std::size_t i) const;
};

struct Paint {
  Color fill = colors::white;
  std::optional<Color> stroke;
  float strokeWidth = 0;
};

class Rect : public DisplayObject {
 public:
  Rect() : DisplayObject(ObjectKind::Rect) {}
  float cornerRadius = 0;
  Paint paint;
};

class Circle : public DisplayObject {
 public:
  Circle() : DisplayObject(ObjectKind::Circle) {}
  float radius() const { return width_ / 2; }
  Paint paint;
  bool hitTest(float cx, float cy) const override;
};

// A polyline through points given relative to (x, y).
class Line : public DisplayObject {
 public:
  Line() : DisplayObject(ObjectKind::Line) { anchorX = anchorY = 0; }
  std::vector<Point> points;
  Color color = colors::black;
  float strokeWidth = 1;
  // A further point, in the same coordinates as the ends given to newLine.
  void append(float px, float py);
  Bounds contentBounds() const override;
  Point origin;  // the first point given to newLine, in the parent's coordinates
};

// A filled polygon; vertices are relative to its centre.
class Polygon : public DisplayObject {
 public:
  Polygon() : DisplayObject(ObjectKind::Polygon) {}
  std::vector<Point> vertices;
  Paint paint;
};

// ---- factories. What a factory makes joins the scene of `parent` and goes into it; a stage's
// root (`&stage.root()`) puts it on top of that stage. ----

GroupPtr newGroup(Group* parent);
GroupPtr newGroup(const GroupPtr& parent);
// A group on no stage, of `scene`: what is built in it finds its pictures and fonts before the
// group, or its parts, go where they belong.
GroupPtr newOffstageGroup(std::shared_ptr<const SceneServices> scene);
// For the factories of the controls: `obj` joins the scene of `parent`, the group it is about to
// go into, before its parts are made in it, and `parent` is returned to insert it into. Null, with
// a console line naming its kind, when there is no parent to take a scene from.
Group* joinScene(DisplayObject& obj, Group* parent);
// Loads `file` (relative to the resource directory unless `baseDir` says otherwise). Returns nullptr
// when the file is missing or does not decode ("no image"); a console line says which.
std::shared_ptr<Image> newImage(Group* parent, const std::string& file, BaseDir dir = BaseDir::Resource);
// The image drawn at a chosen size.
std::shared_ptr<Image> newImageRect(Group* parent, const std::string& file, float w, float h,
                                    BaseDir dir = BaseDir::Resource);
// An image sheet of equal frames laid out left to right, top to bottom.
struct ImageSheet {
  std::string file;
  int frameWidth = 0, frameHeight = 0, numFrames = 0;
  BaseDir dir = BaseDir::Resource;
};
std::shared_ptr<Image> newSheetImage(Group* parent, const ImageSheet& sheet, int frame = 0);

struct TextOptions {
  std::string text;
  float x = 0, y = 0;
  float width = 0;     // wrap width; 0 no wrapping
  float height = 0;    // fixed height; 0 follows the text
  std::string font{};  // empty: the app's default font
  float fontSize = 20;
  TextAlign align = TextAlign::Left;
  Color color = colors::black;
};
std::shared_ptr<Text> newText(Group* parent, const TextOptions& options);
std::shared_ptr<Rect> newRect(Group* parent, float x, float y, float w, float h);
std::shared_ptr<Rect> newRoundedRect(Group* parent, float x, float y, float w, float h, float radius);
std::shared_ptr<Circle> newCircle(Group* parent, float x, float y, float radius);
std::shared_ptr<Line> newLine(Group* parent, float x1, float y1, float x2, float y2);
std::shared_ptr<Polygon> newPolygon(Group* parent, float x, float y, std::vector<Point> vertices);

template <class T>
Group* asParent(const std::shared_ptr<T>& g) {
  return g.get();
}

}  // namespace engine
