#include "engine/display.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"
#include "engine/transform.hpp"
#include "engine/wrap.hpp"

namespace engine {

const char* kindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Group:
      return "group";
    case ObjectKind::Image:
      return "image";
    case ObjectKind::Text:
      return "text";
    case ObjectKind::Rect:
      return "rect";
    case ObjectKind::Circle:
      return "circle";
    case ObjectKind::Line:
      return "line";
    case ObjectKind::Polygon:
      return "polygon";
    case ObjectKind::Button:
      return "button";
    case ObjectKind::ScrollView:
      return "scrollview";
    case ObjectKind::TableView:
      return "tableview";
    case ObjectKind::Switch:
      return "switch";
    case ObjectKind::Spinner:
      return "spinner";
    case ObjectKind::TextField:
      return "textfield";
    case ObjectKind::WebView:
      return "webview";
  }
  // Reached for a value outside the enum. The switch has no default, so a compiler can warn when a
  // new kind lacks a name.
  return "object";
}

namespace {

// The object's own box in its local coordinates: the anchor sits at the origin.
Bounds localBox(const DisplayObject& o) {
  // Uses the virtual sizes, so a Text is measured here. With width 100, anchorX 0.5 gives -50..50
  // and anchorX 0 gives 0..100.
  const float w = o.width(), h = o.height();
  return {-o.anchorX * w, -o.anchorY * h, (1 - o.anchorX) * w, (1 - o.anchorY) * h};
}

// Transforms each point and keeps the extremes, so a rotated box yields the upright box that
// encloses it.
Bounds boundsOfLocalPoints(const DisplayObject& o, const Point* pts, std::size_t n) {
  Bounds b{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
           std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (std::size_t i = 0; i < n; ++i) {
    const Point c = o.localToContent(pts[i].x, pts[i].y);
    b.xMin = std::min(b.xMin, c.x);
    b.yMin = std::min(b.yMin, c.y);
    b.xMax = std::max(b.xMax, c.x);
    b.yMax = std::max(b.yMax, c.y);
  }
  // With no points the start values would remain as an inside-out box; collapse to the object's
  // origin instead.
  if (n == 0) {
    const Point c = o.localToContent(0, 0);
    b = {c.x, c.y, c.x, c.y};
  }
  return b;
}

template <class T>
std::shared_ptr<T> place(Group* parent, std::shared_ptr<T> obj) {
  if (Group* into = joinScene(*obj, parent)) into->insert(obj);
  return obj;
}

}  // namespace

// ---- DisplayObject ----

DisplayObject::~DisplayObject() = default;

void DisplayObject::setSize(float w, float h) {
  width_ = std::max(0.0f, w);
  height_ = std::max(0.0f, h);
}

// The flag goes up before anything else, so a nested call returns at once and new listeners are
// refused while the removal runs.
void DisplayObject::removeSelf() {
  if (removed_) return;
  // The parent may hold the last reference; keep the object alive until this call returns.
  auto keep = weak_from_this().lock();
  removed_ = true;
  // Detach comes before onRemoved(): it takes this whole subtree's listener count off the
  // ancestors in one step. Children removed afterwards lower the counts up to this object and no
  // further, so nothing is subtracted twice.
  if (parent_) parent_->detach(this);
  onRemoved();
  // Listeners often capture screen state; dropping them breaks cycles. A dispatcher that is running
  // one of them works on its own copy.
  const bool before = listens();
  taps_.clear();
  touches_.clear();
  countListening(before);
}

// Starts at this object, not its parent, so listening_ covers the object itself as well as what is
// inside it.
void DisplayObject::addListening(std::size_t n) {
  for (DisplayObject* o = this; o; o = o->parent_) o->listening_ += n;
}

void DisplayObject::dropListening(std::size_t n) {
  for (DisplayObject* o = this; o; o = o->parent_) o->listening_ -= n;
}

// After a listener change: the counts up the chain follow whether this object listens at all.
void DisplayObject::countListening(bool before) {
  // The count is of objects, not handlers. A first tap listener adds 1 up the chain; a touch
  // listener added next changes nothing, and 1 comes off when the last of the two goes.
  const bool now = listens();
  if (now && !before) addListening(1);
  if (before && !now) dropListening(1);
}

// A key already present keeps its first handler and the new one is dropped; to replace a handler,
// remove the key first. The tap and touch lists are separate, so one key may be in both.
void DisplayObject::addTap(const ListenerKey& key, TapHandler handler) {
  if (removed_ || !handler) return;
  for (auto& [k, h] : taps_)
    if (k == key) return;
  const bool before = listens();
  taps_.emplace_back(key, std::move(handler));
  countListening(before);
}

void DisplayObject::removeTap(const ListenerKey& key) {
  // Must be read before the erase, since countListening() compares the state before with the state
  // after. An unknown key leaves both alike.
  const bool before = listens();
  std::erase_if(taps_, [&](const auto& p) { return p.first == key; });
  countListening(before);
}

void DisplayObject::addTouch(const ListenerKey& key, TouchHandler handler) {
  if (removed_ || !handler) return;
  for (auto& [k, h] : touches_)
    if (k == key) return;
  const bool before = listens();
  touches_.emplace_back(key, std::move(handler));
  countListening(before);
}

void DisplayObject::removeTouch(const ListenerKey& key) {
  const bool before = listens();
  std::erase_if(touches_, [&](const auto& p) { return p.first == key; });
  countListening(before);
}

std::vector<TapHandler> DisplayObject::tapHandlers() const {
  std::vector<TapHandler> out;
  for (auto& [k, h] : taps_) out.push_back(h);
  return out;
}

std::vector<TouchHandler> DisplayObject::touchHandlers() const {
  std::vector<TouchHandler> out;
  for (auto& [k, h] : touches_) out.push_back(h);
  return out;
}

bool DisplayObject::hasListener(const ListenerKey& key) const {
  for (auto& [k, h] : taps_)
    if (k == key) return true;
  for (auto& [k, h] : touches_)
    if (k == key) return true;
  return false;
}

namespace {
template <class Handler, class Event>
bool runHandlers(const DisplayObject& o, const std::vector<Handler>& handlers, const Event& ev) {
  const SceneServices* s = o.scene();
  Runtime* runtime = s ? s->runtime : nullptr;
  for (const auto& h : handlers) {
    bool stop = false;
    if (runtime) {
      runtime->runCaught([&] { stop = h(ev); });
    } else {
      stop = h(ev);
    }
    if (stop) return true;
  }
  return false;
}
}  // namespace

// Works on a copy of the handlers and holds a reference to the object, as a handler may remove it.
// Removal is checked at entry only: handlers already copied still run unless one stops the event.
bool DisplayObject::dispatchTap(const TapEvent& ev) {
  if (removed_) return false;
  auto keep = weak_from_this().lock();
  const auto hs = tapHandlers();
  TapEvent e = ev;
  e.target = this;
  return runHandlers(*this, hs, e);
}

bool DisplayObject::dispatchTouch(const TouchEvent& ev) {
  if (removed_) return false;
  auto keep = weak_from_this().lock();
  const auto hs = touchHandlers();
  TouchEvent e = ev;
  e.target = this;
  return runHandlers(*this, hs, e);
}

Point DisplayObject::localToContent(float lx, float ly) const {
  // Goes from the innermost transform outward, the reverse of contentToLocal().
  Point p = toParent(*this, {lx, ly});
  for (const Group* g = parent_; g; g = g->parent_) p = toParent(*g, p);
  return p;
}

Point DisplayObject::contentToLocal(float cx, float cy) const {
  // Apply the inverse transforms from the root down.
  const DisplayObject* chain[64];
  std::size_t n = 0;
  std::vector<const DisplayObject*> deep;
  for (const DisplayObject* o = this; o; o = o->parent_) {
    if (n < 64)
      chain[n++] = o;
    else
      deep.push_back(o);
  }
  Point p{cx, cy};
  // Both lists were filled from the object upward, so each is read backwards, the outer part
  // first. At 66 levels the order is 65, 64, then 63 down to 0.
  for (auto it = deep.rbegin(); it != deep.rend(); ++it) p = fromParent(**it, p);
  for (std::size_t i = n; i-- > 0;) p = fromParent(*chain[i], p);
  return p;
}

Bounds DisplayObject::contentBounds() const {
  const Bounds b = localBox(*this);
  const Point pts[4] = {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}};
  return boundsOfLocalPoints(*this, pts, 4);
}

bool DisplayObject::hitTest(float cx, float cy) const {
  if (removed_) return false;
  // Testing in local space lets a plain box comparison serve rotated and scaled objects.
  // Visibility is not considered here.
  const Point l = contentToLocal(cx, cy);
  if (std::isnan(l.x) || std::isnan(l.y)) return false;
  const Bounds b = localBox(*this);
  return !b.empty() && b.contains(l.x, l.y);
}

const std::shared_ptr<const SceneServices>& DisplayObject::sceneHandle() const {
  static const std::shared_ptr<const SceneServices> kNone;
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (o->scene_) return o->scene_;
  return kNone;
}

const SceneServices* DisplayObject::scene() const { return sceneHandle().get(); }

Group* joinScene(DisplayObject& obj, Group* parent) {
  if (!parent) {
    log(std::string("engine: a ") + kindName(obj.kind()) +
        " made with no group to go into belongs to no scene");
    return nullptr;
  }
  obj.scene_ = parent->sceneHandle();
  return parent;
}

bool DisplayObject::onStage() const {
  if (removed_) return false;
  const DisplayObject* o = this;
  // Ancestors are checked too, and the topmost object must be a plain Group flagged as a stage.
  while (o->parent_) {
    o = o->parent_;
    if (o->removed_) return false;
  }
  return o->kind_ == ObjectKind::Group && static_cast<const Group*>(o)->isStage;
}

bool DisplayObject::isEffectivelyVisible() const {
  for (const DisplayObject* o = this; o; o = o->parent_) {
    if (o->removed_ || !o->isVisible || o->alpha <= 0) return false;
  }
  return onStage();
}

float DisplayObject::effectiveAlpha() const {
  float a = 1;
  // Each level is clamped before multiplying: 0.5 inside a 0.5 group gives 0.25, and an alpha of 2
  // counts as 1 rather than brightening a faded parent.
  for (const DisplayObject* o = this; o; o = o->parent_) a *= std::clamp(o->alpha, 0.0f, 1.0f);
  return a;
}

// ---- Group ----

Group::~Group() {
  // Children may outlive the group through other references; without this their parent pointer
  // would dangle. They are not marked removed, so they can be inserted elsewhere.
  for (auto& c : children_) c->parent_ = nullptr;
}

// Goes through the virtual indexed overload, so a container overriding that one also receives
// appended children.
void Group::insert(const ObjectPtr& child) { insert(children_.size(), child); }

void Group::insert(std::size_t index, const ObjectPtr& child) {
  if (!child || removed() || child->removed() || child.get() == this) return;
  // A group cannot go inside itself.
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (o == child.get()) return;
  // `child` may refer into the list it is taken out of: hold it while it moves.
  auto keep = child;  // NOLINT(performance-unnecessary-copy-initialization)
  if (child->parent_) child->parent_->detach(child.get());
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
  child->parent_ = this;
  addListening(child->listening_);
}

// This is final, not a plain detach: the child is marked removed and insert() will refuse it. To
// move a child, insert it in the new group directly.
void Group::remove(const ObjectPtr& child) {
  if (child && child->parent_ == this) child->removeSelf();
}

void Group::detach(DisplayObject* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      // The count and the parent pointer are handled before the erase, which may release the last
      // reference and destroy the child.
      dropListening(child->listening_);
      child->parent_ = nullptr;
      children_.erase(it);
      return;
    }
  }
}

void Group::toFront(const ObjectPtr& child) {
  if (!child || child->parent_ != this) return;
  // `child` may refer into the list it is taken out of: hold it while it moves.
  auto keep = child;  // NOLINT(performance-unnecessary-copy-initialization)
  detach(child.get());
  children_.push_back(child);
  child->parent_ = this;
  addListening(child->listening_);
}

void Group::toBack(const ObjectPtr& child) {
  if (!child || child->parent_ != this) return;
  // `child` may refer into the list it is taken out of: hold it while it moves.
  auto keep = child;  // NOLINT(performance-unnecessary-copy-initialization)
  detach(child.get());
  children_.insert(children_.begin(), child);
  child->parent_ = this;
  addListening(child->listening_);
}

// The union of the children's bounds in content units, hidden children included. A group's width()
// and height() come from here, so they reflect scaling and rotation.
Bounds Group::contentBounds() const {
  bool any = false;
  Bounds b;
  for (const auto& c : children_) {
    if (c->removed()) continue;
    const Bounds cb = c->contentBounds();
    // The first box is taken whole, so the initial value of b never enters the union.
    if (!any) {
      b = cb;
      any = true;
    } else {
      b.xMin = std::min(b.xMin, cb.xMin);
      b.yMin = std::min(b.yMin, cb.yMin);
      b.xMax = std::max(b.xMax, cb.xMax);
      b.yMax = std::max(b.yMax, cb.yMax);
    }
  }
  // An empty group has zero size at its own origin.
  if (!any) {
    const Point o = localToContent(0, 0);
    b = {o.x, o.y, o.x, o.y};
  }
  return b;
}

void Group::onRemoved() {
  // Children go with their group: spinners stop, text fields lose focus.
  auto kids = children_;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) (*it)->removeSelf();
  children_.clear();
}

// ---- shapes ----

bool Circle::hitTest(float cx, float cy) const {
  if (removed()) return false;
  const Point l = contentToLocal(cx, cy);
  if (std::isnan(l.x)) return false;
  const float r = radius();
  // The centre relative to the anchor: 0 for anchorX 0.5, or 20 for anchorX 0 at width 40.
  const float ox = (0.5f - anchorX) * width(), oy = (0.5f - anchorY) * height();
  const float dx = l.x - ox, dy = l.y - oy;
  return r > 0 && dx * dx + dy * dy <= r * r;
}

void Line::append(float px, float py) {
  // Stored relative to the fixed origin, not the current x and y, so a line moved since creation
  // still takes points in its original coordinates. From (10, 10), appending (30, 5) stores (20,
  // -5).
  points.push_back({px - origin.x, py - origin.y});
  // Starting at 0 keeps the origin inside the extent; the example above gives width 20 and height
  // 5.
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  for (auto& p : points) {
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  width_ = xMax - xMin;
  height_ = yMax - yMin;
}

// Uses the points because the base box starts at the origin and would miss those to its left or
// above it. Stroke width is not included.
Bounds Line::contentBounds() const { return boundsOfLocalPoints(*this, points.data(), points.size()); }

// ---- Text ----

void Text::setText(std::string text) {
  // Setting the same text again keeps the existing layout.
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

void Text::setFont(std::string font, float size) {
  font_ = std::move(font);
  // A size of zero or less keeps the previous one.
  fontSize_ = size > 0 ? size : fontSize_;
  dirty_ = true;
}

void Text::setWrapWidth(float w) {
  wrapWidth_ = std::max(0.0f, w);
  dirty_ = true;
}

void Text::setFixedHeight(float h) {
  fixedHeight_ = std::max(0.0f, h);
  dirty_ = true;
}

// The returned reference points into the layout cache, whose contents are replaced by the next
// relayout.
const std::vector<std::string>& Text::lines() const {
  if (dirty_) relayout();
  return lines_;
}

float Text::lineHeight() const {
  // Called for its side effect: it refreshes the cached measures if they are stale. The other
  // getters do the same.
  lines();
  return lineH_;
}

float Text::width() const {
  lines();
  return measuredW_;
}

float Text::height() const {
  lines();
  return measuredH_;
}

float Text::lineX(std::size_t i) const {
  lines();
  if (i >= lineWidths_.size()) return 0;
  // Alignment is read at call time, so changing it needs no relayout. A 150-wide line in a
  // 200-wide box starts at 25 centred and 50 right-aligned.
  const float room = measuredW_ - lineWidths_[i];
  switch (align) {
    case TextAlign::Left:
      return 0;
    case TextAlign::Center:
      return room / 2;
    case TextAlign::Right:
      return room;
  }
  return 0;
}

namespace {

// Without assets (no engine), a rough measure keeps layout going.
float measureRun(Assets* assets, const std::string& font, float size, const std::string& s) {
  if (s.empty()) return 0;
  if (assets) return assets->measure(font, size, s);
  // Half the font size per byte: "abcd" at size 20 measures 40. Characters of several UTF-8 bytes
  // count once per byte.
  return 0.5f * size * static_cast<float>(s.size());
}

float runLineHeight(Assets* assets, const std::string& font, float size) {
  if (assets) return assets->lineHeight(font, size);
  // Rounded up to a whole unit: size 16 gives 19.2, so 20.
  return std::ceil(size * 1.2f);
}

Assets* assetsOf(const DisplayObject& o) {
  const SceneServices* s = o.scene();
  return s ? s->assets : nullptr;
}

}  // namespace

void Text::relayout() const {
  dirty_ = false;
  lines_.clear();
  lineWidths_.clear();
  Assets* assets = assetsOf(*this);
  lineH_ = runLineHeight(assets, font_, fontSize_);
  wrapText(
      text_, wrapWidth_, [&](const std::string& run) { return measureRun(assets, font_, fontSize_, run); },
      lines_);
  if (fixedHeight_ > 0 && lineH_ > 0) {
    // Lines that do not fit the box are cut; the first line always shows.
    const auto fit =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(fixedHeight_ / lineH_ + 1e-4f)));
    if (lines_.size() > fit) lines_.resize(fit);
  }
  // Measured after the cut, so dropped lines do not widen the box.
  float widest = 0;
  for (const auto& l : lines_) {
    const float w = measureRun(assets, font_, fontSize_, l);
    lineWidths_.push_back(w);
    widest = std::max(widest, w);
  }
  // With wrapping on, the box is the full wrap width even when the lines are shorter, which gives
  // alignment its room. Otherwise the widest line sets it.
  measuredW_ = wrapWidth_ > 0 ? wrapWidth_ : widest;
  measuredH_ = fixedHeight_ > 0 ? fixedHeight_ : lineH_ * static_cast<float>(lines_.size());
}

// ---- factories ----

GroupPtr newGroup(Group* parent) { return place(parent, std::make_shared<Group>()); }
GroupPtr newGroup(const GroupPtr& parent) { return newGroup(parent.get()); }

GroupPtr newOffstageGroup(std::shared_ptr<const SceneServices> scene) {
  if (!scene) log("engine: an offstage group made for no scene");
  auto g = std::make_shared<Group>();
  g->scene_ = std::move(scene);
  return g;
}

namespace {
SDL_Surface* loadSurface(Group* parent, const std::string& file, BaseDir dir, std::string& path) {
  const SceneServices* s = parent ? parent->scene() : nullptr;
  if (!s || !s->assets) {
    log("engine: no scene to load the image " + file + " in");
    return nullptr;
  }
  path = s->assets->resolve(file, dir);
  return s->assets->image(path);
}

void noteMade(Group* parent, const std::shared_ptr<Image>& img) {
  const SceneServices* s = parent ? parent->scene() : nullptr;
  if (s && s->stage) s->stage->imageMade(img);
}

int surfaceW(SDL_Surface* s) { return s->w; }
int surfaceH(SDL_Surface* s) { return s->h; }
}  // namespace

std::shared_ptr<Image> newImage(Group* parent, const std::string& file, BaseDir dir) {
  std::string path;
  SDL_Surface* s = loadSurface(parent, file, dir, path);
  // Failing before the object exists means nothing is inserted into the tree.
  if (!s) return nullptr;
  auto img = std::make_shared<Image>();
  img->path = path;
  img->file = file;
  img->naturalWidth = static_cast<float>(surfaceW(s));
  img->naturalHeight = static_cast<float>(surfaceH(s));
  img->setSize(img->naturalWidth, img->naturalHeight);
  noteMade(parent, img);
  return place(parent, img);
}

std::shared_ptr<Image> newImageRect(Group* parent, const std::string& file, float w, float h, BaseDir dir) {
  auto img = newImage(parent, file, dir);
  // Only the drawn size changes; the natural size still tells the file's dimensions.
  if (img) img->setSize(w, h);
  return img;
}

std::shared_ptr<Image> newSheetImage(Group* parent, const ImageSheet& sheet, int frame) {
  std::string path;
  SDL_Surface* s = loadSurface(parent, sheet.file, sheet.dir, path);
  if (!s) return nullptr;
  const int sw = surfaceW(s), sh = surfaceH(s);
  // A frame size of zero or less means the full side of the file.
  const int fw = sheet.frameWidth > 0 ? sheet.frameWidth : sw;
  const int fh = sheet.frameHeight > 0 ? sheet.frameHeight : sh;
  // A partial column or row at the edge is ignored: 100 pixels with 32-wide frames gives 3
  // columns.
  const int cols = std::max(1, sw / fw);
  const int rows = std::max(1, sh / fh);
  // The requested count cannot exceed the grid: 10 frames asked of a 4 by 2 sheet gives 8.
  const int n = sheet.numFrames > 0 ? std::min(sheet.numFrames, cols * rows) : cols * rows;
  auto img = std::make_shared<Image>();
  img->path = path;
  img->file = sheet.file;
  // Row by row: with 4 columns of 32 by 48 frames, frame 5 starts at (32, 48).
  for (int i = 0; i < n; ++i) img->frames.push_back({(i % cols) * fw, (i / cols) * fh, fw, fh});
  // An index out of range goes to the nearest end, so 12 of 8 frames becomes 7.
  img->frame = std::clamp(frame, 0, std::max(0, n - 1));
  img->naturalWidth = static_cast<float>(fw);
  img->naturalHeight = static_cast<float>(fh);
  img->setSize(img->naturalWidth, img->naturalHeight);
  noteMade(parent, img);
  return place(parent, img);
}

std::shared_ptr<Text> newText(Group* parent, const TextOptions& o) {
  auto t = std::make_shared<Text>();
  t->setText(o.text);
  // A font size of zero or less leaves the default of 20. Nothing is measured yet; layout waits
  // for the first read.
  t->setFont(o.font, o.fontSize);
  t->setWrapWidth(o.width);
  t->setFixedHeight(o.height);
  t->align = o.align;
  t->color = o.color;
  t->x = o.x;
  t->y = o.y;
  return place(parent, t);
}

std::shared_ptr<Rect> newRect(Group* parent, float x, float y, float w, float h) {
  auto r = std::make_shared<Rect>();
  // With the default anchor this is the centre: a 40 by 20 rect at (100, 50) covers 80..120 by
  // 40..60 in an unscaled parent.
  r->x = x;
  r->y = y;
  r->setSize(w, h);
  return place(parent, r);
}

std::shared_ptr<Rect> newRoundedRect(Group* parent, float x, float y, float w, float h, float radius) {
  auto r = newRect(parent, x, y, w, h);
  // Limited to half the shorter side: a 100 by 40 rect asked for radius 50 gets 20. A negative
  // radius becomes 0.
  r->cornerRadius = std::max(0.0f, std::min(radius, std::min(w, h) / 2));
  return r;
}

std::shared_ptr<Circle> newCircle(Group* parent, float x, float y, float radius) {
  auto c = std::make_shared<Circle>();
  c->x = x;
  c->y = y;
  // radius() is derived from the width, so a negative radius ends as 0 and the circle is never
  // hit.
  c->setSize(2 * radius, 2 * radius);
  return place(parent, c);
}

std::shared_ptr<Line> newLine(Group* parent, float x1, float y1, float x2, float y2) {
  auto l = std::make_shared<Line>();
  l->x = x1;
  l->y = y1;
  // Must be set before append(), which subtracts it from the second end.
  l->origin = {x1, y1};
  l->points.push_back({0, 0});
  l->append(x2, y2);
  return place(parent, l);
}

std::shared_ptr<Polygon> newPolygon(Group* parent, float x, float y, std::vector<Point> vertices) {
  auto p = std::make_shared<Polygon>();
  p->x = x;
  p->y = y;
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  for (auto& v : vertices) {
    xMin = std::min(xMin, v.x);
    yMin = std::min(yMin, v.y);
    xMax = std::max(xMax, v.x);
    yMax = std::max(yMax, v.y);
  }
  // The box is symmetric about (x, y) so that the central anchor fits: vertices from -10 to 30
  // across give width 60, covering -30..30. The inherited hit test uses this box, not the outline.
  p->setSize(2 * std::max(std::abs(xMin), std::abs(xMax)), 2 * std::max(std::abs(yMin), std::abs(yMax)));
  p->vertices = std::move(vertices);
  return place(parent, p);
}

}  // namespace engine
