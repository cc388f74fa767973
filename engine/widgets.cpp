/*
 * Builds buttons, scroll views, tables, switches and spinners as groups of display objects and
 * drives them from touches, frames and timers. Each is made in the same order: join the scene,
 * make the parts and fix the size, add any touch handler, and enter the parent last. A scroll
 * offset is set through setContentY, which calls onScrolled; the table uses that hook to make the
 * rows in view and drop the others. Work left for later (a scroll animation, a posted render, a
 * spinner's tick) holds a weak pointer and does nothing once the widget is gone or removed.
 * Callbacks kept in the options are copied before they are called, since a callback may change the
 * widget that calls it.
 */
#include "engine/widgets.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/transform.hpp"

namespace engine {

namespace {

// How far a finger must move up or down before it counts as a drag: exactly 10 is still a tap.
// Only the choice between scroll and row touch uses it; handleTouch moves the content from the
// first move on.
constexpr float kDragSlop = 10;

// Null for an object without scene services, so callers must have a way to go on without a
// runtime.
Runtime* runtimeOf(const DisplayObject& o) {
  const SceneServices* s = o.scene();
  return s ? s->runtime : nullptr;
}

// A handler of `o`'s, run as the loop runs handlers (an exception is caught and logged).
template <class F>
void guarded(const DisplayObject& o, F&& fn) {
  if (Runtime* rt = runtimeOf(o)) {
    rt->runCaught(std::forward<F>(fn));
  } else {
    // Nothing is caught on this path: an exception goes on to the caller.
    fn();
  }
}

SceneStage* stageOf(const DisplayObject& o) {
  const SceneServices* s = o.scene();
  return s ? s->stage : nullptr;
}

}  // namespace

// ---- Button ----

std::shared_ptr<Button> newButton(Group* parent, const ButtonOptions& options) {
  auto b = std::make_shared<Button>();
  // `into` is kept for the last step, so that the button enters its group with its parts, size and
  // handler already in place.
  Group* into = joinScene(*b, parent);
  b->opts_ = options;
  b->id = options.id;
  b->x = options.x;
  b->y = options.y;
  b->defaultFile_ = options.defaultFile;
  // Without an over file both names are equal and no second image is made; a press then leaves the
  // one picture showing.
  b->overFile_ = options.overFile.empty() ? options.defaultFile : options.overFile;
  if (!b->defaultFile_.empty()) b->defaultImage_ = newImage(b.get(), b->defaultFile_, options.dir);
  if (b->overFile_ != b->defaultFile_) b->overImage_ = newImage(b.get(), b->overFile_, options.dir);
  float w = options.width, h = options.height;
  if (b->defaultImage_) {
    // Each side falls back by itself, without keeping proportions: a width of 100 and no height
    // with an 80 by 40 image gives 100 by 40.
    if (w <= 0) w = b->defaultImage_->naturalWidth;
    if (h <= 0) h = b->defaultImage_->naturalHeight;
  }
  b->w_ = std::max(0.0f, w);
  b->h_ = std::max(0.0f, h);
  for (auto* img : {b->defaultImage_.get(), b->overImage_.get()})
    if (img) img->setSize(b->w_, b->h_);
  if (b->overImage_) b->overImage_->isVisible = false;
  if (!options.label.empty()) {
    TextOptions t;
    t.text = options.label;
    t.font = options.labelFont;
    // Without a size given, the label takes 40% of the height but at least 12: a button 50 high
    // gives 20, one 20 high gives 12 rather than 8.
    t.fontSize = options.labelSize > 0 ? options.labelSize : std::max(12.0f, b->h_ * 0.4f);
    t.color = options.labelColor;
    t.align = TextAlign::Center;
    newText(b.get(), t);
  }
  // A plain pointer, because a shared one held in the button's own handler would keep the button
  // alive for good.
  Button* self = b.get();
  b->addTouch("button", [self](const TouchEvent& ev) { return self->handleTouch(ev); });
  if (into) into->insert(b);
  return b;
}

// A widget is a group of its parts, but it is hit and measured as its own box: the plain
// object's rule, not the group's union of children (so here and below).
// NOLINTNEXTLINE(bugprone-parent-virtual-call)
bool Button::hitTest(float cx, float cy) const { return DisplayObject::hitTest(cx, cy); }
// NOLINTNEXTLINE(bugprone-parent-virtual-call)
Bounds Button::contentBounds() const { return DisplayObject::contentBounds(); }

bool Button::handleTouch(const TouchEvent& ev) {
  if (!enabled_) return true;
  auto showPressed = [this](bool on) {
    pressed_ = on;
    if (overImage_) {
      // The default image is hidden only when there is an over image to take its place.
      overImage_->isVisible = on;
      if (defaultImage_) defaultImage_->isVisible = !on;
    }
  };
  ButtonEvent be;
  be.phase = ev.phase;
  be.target = this;
  be.id = opts_.id;
  auto fire = [&](const std::function<bool(const ButtonEvent&)>& fn) {
    // Asked again before each handler: when onRelease removes the button, the onEvent that would
    // follow is not called.
    if (!fn || removed()) return;
    // The copy keeps the function alive while it runs, even if the handler replaces the one in
    // opts_.
    auto copy = fn;
    copy(be);
  };
  switch (ev.phase) {
    case TouchPhase::Began:
      showPressed(true);
      if (SceneStage* s = stageOf(*this)) s->setFocus(this, ev.touchId);
      fire(opts_.onPress);
      fire(opts_.onEvent);
      break;
    case TouchPhase::Moved:
      // The finger may slide off and back on while it is down; the pressed look follows it.
      showPressed(hitTest(ev.x, ev.y));
      fire(opts_.onEvent);
      break;
    case TouchPhase::Ended: {
      // A release counts only when the finger lifts over the button; onEvent gets the Ended phase
      // either way.
      const bool over = hitTest(ev.x, ev.y);
      showPressed(false);
      if (SceneStage* s = stageOf(*this)) s->setFocus(nullptr, ev.touchId);
      if (over) fire(opts_.onRelease);
      fire(opts_.onEvent);
      break;
    }
    case TouchPhase::Cancelled:
      showPressed(false);
      fire(opts_.onEvent);
      break;
  }
  return true;
}

// ---- ScrollView ----

void ScrollView::init(Group* parent, const ScrollViewOptions& options) {
  Group* into = joinScene(*this, parent);
  opts_ = options;
  x = options.x;
  y = options.y;
  w_ = std::max(0.0f, options.width);
  h_ = std::max(0.0f, options.height);
  locked_ = options.isLocked;
  background_ = std::make_shared<Rect>();
  background_->setSize(w_, h_);
  // The middle of the view's box, measured from the view's origin: for a width of 300 that is 0
  // with an anchor of 0.5 and 150 with an anchor of 0.
  background_->x = (0.5f - anchorX) * w_;
  background_->y = (0.5f - anchorY) * h_;
  background_->paint.fill = options.backgroundColor;
  background_->isVisible = !options.hideBackground;
  // The group's own insert is named because ScrollView::insert sends children to content_, which
  // does not exist yet: the background would be dropped without a word.
  Group::insert(children().size(), background_);
  content_ = std::make_shared<Group>();
  // Puts the content's origin at the top left of the view's box whatever the anchor, so inserted
  // objects count from there.
  content_->x = -anchorX * w_;
  content_->y = -anchorY * h_;
  Group::insert(children().size(), content_);
  ScrollView* self = this;
  addTouch("scroll", [self](const TouchEvent& ev) { return self->handleTouch(ev); });
  // shared_from_this needs a shared pointer that already owns the view, so init cannot be called
  // from a constructor.
  if (into) into->insert(shared_from_this());
}

std::shared_ptr<ScrollView> newScrollView(Group* parent, const ScrollViewOptions& options) {
  auto sv = std::make_shared<ScrollView>();
  sv->init(parent, options);
  return sv;
}

void ScrollView::insertContent(const ObjectPtr& obj) {
  if (content_) content_->insert(obj);
}

void ScrollView::insert(std::size_t index, const ObjectPtr& child) {
  // The index counts among the content's children, not the view's own two parts.
  if (content_) content_->insert(index, child);
}

void ScrollView::remove(const ObjectPtr& child) {
  if (!child) return;
  // Takes a child of the content or one of the view's own; an object that belongs elsewhere is
  // left alone.
  if (child->parent() == this || (content_ && child->parent() == content_.get())) child->removeSelf();
}

void ScrollView::setScrollHeight(float h) {
  // A height of 0 or less makes scrollHeight() follow the content again.
  opts_.scrollHeight = std::max(0.0f, h);
  // Setting the present offset again clamps it to the new end: a view 400 high at -600 goes to
  // -400 when the height drops from 1000 to 800.
  setContentY(contentY(), false);
}

namespace {

// The stage's y of a point `p` of `o`'s, as localToContent gives it, but stopping below `top`: in
// `top`'s own coordinates.
Point toWithin(const DisplayObject& o, Point p, const Group& top) {
  // The object's own transform comes first, then each parent's going up; `top`'s own is left out,
  // which keeps the result in its coordinates.
  p = toParent(o, p);
  for (const Group* g = o.parent(); g && g != &top; g = g->parent()) p = toParent(*g, p);
  return p;
}

// The lowest y of `o`'s content bounds (as contentBounds finds it on the stage) in the coordinates
// of its ancestor `top`.
float lowestWithin(const DisplayObject& o, const Group& top) {
  // y grows downwards, so the lowest edge is the greatest y; this start value gives way to any
  // point.
  float low = std::numeric_limits<float>::lowest();
  switch (o.kind()) {
    case ObjectKind::Group: {
      bool any = false;
      for (const auto& c : static_cast<const Group&>(o).children()) {
        if (c->removed()) continue;
        const float y = lowestWithin(*c, top);
        low = any ? std::max(low, y) : y;
        any = true;
      }
      // A group with nothing left in it counts as a point at its own origin.
      if (!any) low = toWithin(o, {0, 0}, top).y;
      return low;
    }
    case ObjectKind::Line: {
      const auto& pts = static_cast<const Line&>(o).points;
      for (const Point& p : pts) low = std::max(low, toWithin(o, p, top).y);
      if (pts.empty()) low = toWithin(o, {0, 0}, top).y;
      return low;
    }
    default: {
      const float w = o.width(), h = o.height();
      // The box around the anchor: 100 by 40 with both anchors at 0.5 runs from (-50, -20) to (50,
      // 20). All four corners are tried, since a turned or mirrored object can have any of them
      // lowest.
      const float l = -o.anchorX * w, t = -o.anchorY * h, r = (1 - o.anchorX) * w, b = (1 - o.anchorY) * h;
      for (const Point& p : {Point{l, t}, Point{r, t}, Point{r, b}, Point{l, b}})
        low = std::max(low, toWithin(o, p, top).y);
      return low;
    }
  }
}

// Whether the stage's y of a point of `g`'s depends on its y alone, never decreasing as it grows:
// no turn and no mirror from `g` up to the stage.
bool upright(const Group& g) {
  for (const Group* a = &g; a; a = a->parent())
    if (a->rotation != 0 || !(a->yScale >= 0)) return false;
  return true;
}

}  // namespace

float ScrollView::scrollHeight() const {
  // A height that was set wins over measuring; without content there is nothing to measure.
  if (opts_.scrollHeight > 0 || !content_) return opts_.scrollHeight;
  // Follows the content: down to the lowest edge of what was inserted.
  float bottom = 0;
  const Point top = content_->localToContent(0, 0);
  const float sy = content_->yScale * yScale;
  // The short way carries one point up to the stage instead of every corner of every object. A
  // turn or mirror on the way could make another point the lowest, so those cases use the loop at
  // the end.
  if (sy > 0 && upright(*content_)) {
    // The content's lowest point is found in its own coordinates and carried up to the stage once:
    // with nothing turned on the way, the stage's y only grows with it, so this is the same edge.
    bool any = false;
    float low = 0;
    for (const auto& c : content_->children()) {
      if (c->removed()) continue;
      const float y = lowestWithin(*c, *content_);
      low = any ? std::max(low, y) : y;
      any = true;
    }
    if (!any) return 0;
    // Any x would do: with no turn on the way up, y does not depend on it.
    Point p{0, low};
    for (const Group* g = content_.get(); g; g = g->parent()) p = toParent(*g, p);
    // Content that lies wholly above the top counts as 0, never as a negative height.
    return std::max(bottom, (p.y - top.y) / sy);
  }
  for (const auto& c : content_->children()) {
    if (c->removed()) continue;
    const Bounds b = c->contentBounds();
    // A scale of 0 would divide by zero, so such content counts as having no height.
    bottom = std::max(bottom, sy != 0 ? (b.yMax - top.y) / sy : 0);
  }
  return bottom;
}

// 0 at the top and negative once scrolled, with the anchor's shift taken out: a view 400 high with
// an anchor of 0.5 has content_->y at -200 when at the top, and -350 means an offset of -150.
float ScrollView::contentY() const { return content_ ? content_->y + anchorY * h_ : 0; }

// The offset at the end of the content: a view of 400 over 1000 gives -600. Content shorter than
// the view gives 0, so it cannot scroll.
float ScrollView::maxScroll() const { return std::min(0.0f, h_ - scrollHeight()); }

bool ScrollView::wantsTakeOver(float dy) const { return !locked_ && !removed() && std::abs(dy) > kDragSlop; }

// NOLINTNEXTLINE(bugprone-parent-virtual-call)
bool ScrollView::hitTest(float cx, float cy) const { return DisplayObject::hitTest(cx, cy); }
// NOLINTNEXTLINE(bugprone-parent-virtual-call)
Bounds ScrollView::contentBounds() const { return DisplayObject::contentBounds(); }

void ScrollView::setContentY(float yOff, bool notify) {
  if (!content_ || removed()) return;
  setContentY(yOff, notify, maxScroll());
}

// Takes the end from a caller that has already measured it. `lowest` must not be above 0, as
// std::clamp needs its bounds in order; maxScroll() keeps to that.
void ScrollView::setContentY(float yOff, bool notify, float lowest) {
  if (!content_ || removed()) return;
  // No bounce: the offset stays between the top and the end of the content.
  const float clamped = std::clamp(yOff, lowest, 0.0f);
  const float before = contentY();
  // Set before onScrolled, because the table reads contentY() there to find which rows are in
  // view.
  content_->y = -anchorY * h_ + clamped;
  if (before != clamped || notify) onScrolled();
  if (notify && opts_.listener) {
    ScrollEvent ev;
    ev.phase = ScrollEvent::Phase::Scrolled;
    ev.contentY = clamped;
    auto fn = opts_.listener;
    guarded(*this, [&] { fn(ev); });
  }
}

void ScrollView::stopScrollAnimation() {
  // The id is cleared even when no runtime can be reached, so an empty id means no animation is
  // known.
  if (Runtime* rt = scrollFrame_ ? runtimeOf(*this) : nullptr) rt->removeFrameListener(scrollFrame_);
  scrollFrame_ = {};
}

void ScrollView::scrollToPosition(float yOff, Millis time, const std::function<void()>& onComplete) {
  if (removed() || !content_) return;
  // One animation at a time: a new call ends the running one, whose onComplete is then not called.
  stopScrollAnimation();
  const float lowest = maxScroll();
  const float target = std::clamp(yOff, lowest, 0.0f);
  Runtime* runtime = runtimeOf(*this);
  // With no time to spend or no runtime to count frames, the view jumps and onComplete runs before
  // this returns.
  if (time <= 0 || !runtime) {
    setContentY(target, true, lowest);
    if (onComplete) guarded(*this, onComplete);
    return;
  }
  auto& rt = *runtime;
  const float from = contentY();
  const Millis t0 = rt.now();
  // The listener must know its own id to remove itself, but the id exists only once onFrame
  // returns; both sides share this holder, filled by the assignment below.
  auto idHolder = std::make_shared<ListenerId>();
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  *idHolder = rt.onFrame([&rt, weak, idHolder, from, target, t0, time, onComplete] {
    auto self = weak.lock();
    auto& r = rt;
    if (!self || self->removed()) {
      r.removeFrameListener(*idHolder);
      return;
    }
    auto* sv = static_cast<ScrollView*>(self.get());
    const Millis elapsed = r.now() - t0;
    if (elapsed >= time) {
      r.removeFrameListener(*idHolder);
      // Cleared before the scroll listener and onComplete run: either may start a new scroll,
      // whose id would be lost if this came after.
      sv->scrollFrame_ = {};
      // This form measures the end again, so content that shrank during the animation is not
      // scrolled past.
      sv->setContentY(target, true);
      if (onComplete) onComplete();
      return;
    }
    const float k = static_cast<float>(elapsed / time);
    // Starts fast and slows towards the end: half way through the time k * (2 - k) is 0.75, so a
    // scroll from 0 to -200 is already at -150.
    sv->setContentY(from + (target - from) * k * (2 - k), true);
  });
  scrollFrame_ = *idHolder;
}

bool ScrollView::handleTouch(const TouchEvent& ev) {
  auto emit = [this](ScrollEvent::Phase phase) {
    if (!opts_.listener) return;
    ScrollEvent se;
    se.phase = phase;
    se.contentY = contentY();
    auto fn = opts_.listener;
    fn(se);
  };
  switch (ev.phase) {
    case TouchPhase::Began:
      // A finger put down stops a running animation, which would otherwise pull against the drag.
      stopScrollAnimation();
      dragStartY_ = ev.y;
      dragStartContentY_ = contentY();
      dragging_ = true;
      if (SceneStage* s = stageOf(*this)) s->setFocus(this, ev.touchId);
      emit(ScrollEvent::Phase::Began);
      break;
    case TouchPhase::Moved:
      // A locked view still reports Began and Ended but neither moves nor reports Moved.
      if (dragging_ && !locked_) {
        // Measured from where the drag began, not added up move by move: from an offset of -100, a
        // finger 30 lower gives -70. `notify` is false because the Moved event follows here; true
        // would send Scrolled as well.
        setContentY(dragStartContentY_ + (ev.y - dragStartY_), false);
        emit(ScrollEvent::Phase::Moved);
      }
      break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      // A lift with no drag under way sends no Ended and leaves the focus alone.
      if (dragging_) {
        dragging_ = false;
        if (SceneStage* s = stageOf(*this)) s->setFocus(nullptr, ev.touchId);
        emit(ScrollEvent::Phase::Ended);
      }
      break;
  }
  return true;
}

// ---- TableView ----

std::shared_ptr<TableView> newTableView(Group* parent, const TableViewOptions& options) {
  auto tv = std::make_shared<TableView>();
  tv->topts_ = options;
  ScrollViewOptions so;
  so.x = options.x;
  so.y = options.y;
  so.width = options.width;
  so.height = options.height;
  so.hideBackground = options.hideBackground;
  so.hideScrollBar = options.hideScrollBar;
  so.isBounceEnabled = options.isBounceEnabled;
  so.isLocked = options.isLocked;
  so.listener = options.listener;
  tv->init(parent, so);
  // The table's handler calls handleTouch itself; with the "scroll" handler left in place both
  // would act on a touch.
  tv->removeTouch("scroll");
  TableView* self = tv.get();
  tv->addTouch("table", [self](const TouchEvent& ev) { return self->handleTableTouch(ev); });
  return tv;
}

void TableView::insertRow(float rowHeight, Color rowColor, std::string params) {
  if (removed()) return;
  RowInfo r;
  // Rows lie end to end in order of their tops, which the search in rowIndexAt relies on: after
  // rows of 40 and 60 the next starts at 100.
  r.top = rows_.empty() ? 0 : rows_.back().top + rows_.back().height;
  r.height = std::max(0.0f, rowHeight);
  r.color = rowColor;
  r.params = std::move(params);
  rows_.push_back(std::move(r));
  // Set outright, because the content holds only the rows in view and measuring it would make the
  // table end at the last one drawn.
  opts_.scrollHeight = rows_.back().top + rows_.back().height;
  scheduleRender();
}

void TableView::scheduleRender() {
  // However many rows are inserted before the loop comes round, one render is posted.
  if (renderPending_) return;
  Runtime* rt = runtimeOf(*this);
  if (!rt) {
    renderVisibleRows();
    return;
  }
  // Rows appear at the next pass of the loop, once the caller has inserted them all.
  renderPending_ = true;
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  rt->post([weak] {
    auto self = weak.lock();
    if (!self || self->removed()) return;
    auto* tv = static_cast<TableView*>(self.get());
    // A scroll or reloadData may have drawn the rows in the meantime, which clears the flag.
    if (tv->renderPending_) tv->renderVisibleRows();
  });
}

void TableView::deleteAllRows() {
  for (auto& r : rows_)
    if (r.group) r.group->removeSelf();
  rows_.clear();
  // A finger still down no longer has a row, so its lift reports nothing.
  pressedRow_ = 0;
  opts_.scrollHeight = 0;
  setContentY(0, false);
}

std::shared_ptr<TableRow> TableView::rowAt(std::size_t index1) const {
  // Rows count from 1. Null stands for an index out of range as well as for a row that is not
  // drawn now.
  if (index1 == 0 || index1 > rows_.size()) return nullptr;
  return rows_[index1 - 1].group;
}

bool TableView::rowRendered(std::size_t index1) const { return rowAt(index1) != nullptr; }

void TableView::scrollToIndex(std::size_t index1, Millis time) {
  if (index1 == 0 || index1 > rows_.size()) return;
  // The end of the scroll still holds: with 20 rows of 50 in a view of 400, row 20 asks for -950
  // and gets -600.
  scrollToPosition(-rows_[index1 - 1].top, time);
}

void TableView::reloadData() {
  // Only the drawn groups are dropped; heights, colours and params stay, and onRowRender runs
  // again for the rows in view.
  for (auto& r : rows_) {
    if (r.group) r.group->removeSelf();
    r.group.reset();
  }
  renderVisibleRows();
}

void TableView::onScrolled() { renderVisibleRows(); }

void TableView::renderVisibleRows() {
  renderPending_ = false;
  if (removed() || !content_) return;
  // The part of the content in view: an offset of -100 in a view of 400 shows 100 to 500. A row
  // from 60 to 100 only touches the edge and is left out, one from 80 to 120 is drawn.
  const float top = -contentY(), bottom = top + h_;
  // By index: a render callback may add or delete rows.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const float rt = rows_[i].top, rb = rt + rows_[i].height;
    const bool inView = rt < bottom && rb > top;
    if (rows_[i].group) {
      // A row that left the view is let go; it is drawn afresh when it comes back.
      if (!inView) {
        // The entry is emptied first, and the local pointer keeps the row alive until removeSelf
        // returns.
        auto gone = std::move(rows_[i].group);
        gone->removeSelf();
      }
      continue;
    }
    if (!inView) continue;
    auto row = std::make_shared<TableRow>();
    row->index = i + 1;
    row->rowHeight = rows_[i].height;
    row->rowWidth = w_;
    row->rowColor = rows_[i].color;
    row->params = rows_[i].params;
    row->y = rt;
    auto bg = newRect(row.get(), w_ / 2, rows_[i].height / 2, w_, rows_[i].height);
    bg->paint.fill = rows_[i].color;
    content_->insert(row);
    // Recorded before the callback, so that rowAt finds the row there and a render started by the
    // callback does not make it twice.
    rows_[i].group = row;
    if (topts_.onRowRender) {
      auto fn = topts_.onRowRender;
      // `row` is held here, so it outlives a callback that deletes the rows; nothing reads
      // rows_[i] after the call until the loop has checked the size again.
      guarded(*this, [&] { fn(*row); });
    }
  }
}

std::size_t TableView::rowIndexAt(float cx, float cy) const {
  if (!content_) return 0;
  const float ly = content_->contentToLocal(cx, cy).y;
  auto it =
      std::upper_bound(rows_.begin(), rows_.end(), ly, [](float v, const RowInfo& r) { return v < r.top; });
  // The search finds the first row that starts below the point, and the row before it is the
  // candidate: with tops 0, 40 and 100, a y of 40 finds the third and steps back to give 2.
  // Finding the first row means the point is above them all.
  if (it == rows_.begin()) return 0;
  --it;
  // A row's bottom edge belongs to the next row; past the last row the answer is 0. Only y is
  // looked at, so a caller that cares about x must also use hitTest.
  if (ly >= it->top + it->height) return 0;
  return static_cast<std::size_t>(it - rows_.begin()) + 1;
}

bool TableView::handleRowTouch(std::size_t index1, const TouchEvent& ev) {
  if (!topts_.onRowTouch || index1 == 0 || index1 > rows_.size()) return false;
  auto fn = topts_.onRowTouch;
  auto send = [&](RowEvent::Phase phase) {
    // Checked at each send, since the callback for Release may delete the rows before Tap is sent.
    if (index1 > rows_.size()) return;
    RowEvent re;
    re.phase = phase;
    re.index = index1;
    re.row = rows_[index1 - 1].group.get();
    // The event carries a plain pointer; this keeps the row alive if the callback scrolls it away
    // or deletes it. The pointer is null when the row is not drawn.
    auto keep = rows_[index1 - 1].group;
    fn(re);
  };
  switch (ev.phase) {
    case TouchPhase::Began:
      send(RowEvent::Phase::Press);
      break;
    case TouchPhase::Ended:
      send(RowEvent::Phase::Release);
      if (!removed()) send(RowEvent::Phase::Tap);
      break;
    case TouchPhase::Cancelled:
      send(RowEvent::Phase::Cancelled);
      break;
    case TouchPhase::Moved:
      break;
  }
  return true;
}

bool TableView::handleTableTouch(const TouchEvent& ev) {
  switch (ev.phase) {
    case TouchPhase::Began:
      rowCancelled_ = false;
      pressedRow_ = rowIndexAt(ev.x, ev.y);
      handleTouch(ev);
      // pressedRow_ is read again because the scroll listener, called by handleTouch, may have
      // deleted the rows.
      if (pressedRow_) handleRowTouch(pressedRow_, ev);
      break;
    case TouchPhase::Moved:
      handleTouch(ev);
      // A drag is a scroll, not a row touch.
      if (pressedRow_ && !rowCancelled_ && !locked_ && std::abs(ev.y - ev.yStart) > kDragSlop) {
        // The row hears Cancelled once; later moves and the lift skip it.
        rowCancelled_ = true;
        TouchEvent c = ev;
        c.phase = TouchPhase::Cancelled;
        handleRowTouch(pressedRow_, c);
      }
      break;
    case TouchPhase::Ended: {
      handleTouch(ev);
      const std::size_t row = pressedRow_;
      // Cleared before the row's callbacks run, so the touch is already over for anything they
      // call.
      pressedRow_ = 0;
      if (row && !rowCancelled_) {
        // A tap needs the finger to lift on the row it pressed and inside the table's box;
        // otherwise the row gets Cancelled.
        if (rowIndexAt(ev.x, ev.y) == row && hitTest(ev.x, ev.y)) {
          handleRowTouch(row, ev);
        } else {
          TouchEvent c = ev;
          c.phase = TouchPhase::Cancelled;
          handleRowTouch(row, c);
        }
      }
      break;
    }
    case TouchPhase::Cancelled: {
      handleTouch(ev);
      const std::size_t row = pressedRow_;
      pressedRow_ = 0;
      if (row && !rowCancelled_) handleRowTouch(row, ev);
      break;
    }
  }
  return true;
}

// ---- Switch ----

std::shared_ptr<Switch> newSwitch(Group* parent, const SwitchOptions& options) {
  auto sw = std::make_shared<Switch>();
  Group* into = joinScene(*sw, parent);
  sw->opts_ = options;
  sw->id = options.id;
  sw->x = options.x;
  sw->y = options.y;
  sw->on_ = options.initialSwitchState;
  // Frame 0 of the sheet is the off picture and frame 1 the on picture; a size not given comes
  // from the off one.
  sw->off_ = newSheetImage(sw.get(), options.sheet, 0);
  sw->on_img_ = newSheetImage(sw.get(), options.sheet, 1);
  float w = options.width, h = options.height;
  if (sw->off_) {
    if (w <= 0) w = sw->off_->naturalWidth;
    if (h <= 0) h = sw->off_->naturalHeight;
  }
  sw->w_ = std::max(0.0f, w);
  sw->h_ = std::max(0.0f, h);
  for (auto* img : {sw->off_.get(), sw->on_img_.get()})
    if (img) img->setSize(sw->w_, sw->h_);
  sw->showFrame();
  Switch* self = sw.get();
  sw->addTouch("switch", [self](const TouchEvent& ev) {
    if (ev.phase == TouchPhase::Began) {
      if (SceneStage* s = stageOf(*self)) s->setFocus(self, ev.touchId);
    } else if (ev.phase == TouchPhase::Ended) {
      if (SceneStage* s = stageOf(*self)) s->setFocus(nullptr, ev.touchId);
      // The switch changes on the lift, and only when the finger is still over it.
      if (self->hitTest(ev.x, ev.y)) self->press();
    }
    return true;
  });
  // Must come before the radio step, since setState reaches the other radios through parent().
  if (into) into->insert(sw);
  // An initially-on radio turns its group's others off.
  if (sw->on_ && sw->isRadio()) sw->setState(true);
  return sw;
}

// NOLINTNEXTLINE(bugprone-parent-virtual-call)
bool Switch::hitTest(float cx, float cy) const { return DisplayObject::hitTest(cx, cy); }
// NOLINTNEXTLINE(bugprone-parent-virtual-call)
Bounds Switch::contentBounds() const { return DisplayObject::contentBounds(); }

void Switch::showFrame() {
  if (off_) off_->isVisible = !on_;
  if (on_img_) on_img_->isVisible = on_;
}

void Switch::setState(bool on, bool fireEvent) {
  if (removed()) return;
  on_ = on;
  // The group of a radio is its parent: other radios directly under it go off without their
  // onPress being called, while check boxes there are left alone.
  if (on && isRadio() && parent()) {
    for (const auto& c : parent()->children()) {
      if (c.get() == this || c->kind() != ObjectKind::Switch) continue;
      auto* other = static_cast<Switch*>(c.get());
      if (other->isRadio() && other->on_) {
        other->on_ = false;
        other->showFrame();
      }
    }
  }
  showFrame();
  if (fireEvent && opts_.onPress) {
    SwitchEvent ev{this, on_, opts_.id};
    auto fn = opts_.onPress;
    guarded(*this, [&] { fn(ev); });
  }
}

void Switch::press() {
  // A radio that is on stays on when pressed again; a check box toggles.
  setState(isRadio() ? true : !on_, true);
}

// ---- Spinner ----

std::shared_ptr<Spinner> newSpinner(Group* parent, const SpinnerOptions& options) {
  auto sp = std::make_shared<Spinner>();
  Group* into = joinScene(*sp, parent);
  sp->opts_ = options;
  sp->x = options.x;
  sp->y = options.y;
  sp->image_ = newSheetImage(sp.get(), options.sheet, 0);
  float w = options.width, h = options.height;
  if (sp->image_) {
    if (w <= 0) w = sp->image_->naturalWidth;
    if (h <= 0) h = sp->image_->naturalHeight;
    sp->image_->setSize(w, h);
  }
  sp->w_ = std::max(0.0f, w);
  sp->h_ = std::max(0.0f, h);
  if (into) into->insert(sp);
  return sp;
}

// NOLINTNEXTLINE(bugprone-parent-virtual-call)
Bounds Spinner::contentBounds() const { return DisplayObject::contentBounds(); }

void Spinner::start() {
  Runtime* rt = runtimeOf(*this);
  // Starting a spinner that already turns does nothing, so there are never two timers to stop.
  if (timer_ || removed() || !rt) return;
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  const float step = opts_.deltaAngle;
  timer_ = rt->after(
      std::max<Millis>(1, opts_.incrementEvery),
      [weak, step] {
        auto self = weak.lock();
        if (!self || self->removed()) return;
        auto* sp = static_cast<Spinner*>(self.get());
        // Keeps the angle under a full turn, so it does not grow and lose precision: 350 and a
        // step of 20 give 10.
        if (sp->image_) sp->image_->rotation = std::fmod(sp->image_->rotation + step, 360.0f);
      },
      0);
}

void Spinner::stop() {
  if (Runtime* rt = timer_ ? runtimeOf(*this) : nullptr) rt->cancel(timer_);
  timer_ = {};
}

void Spinner::onRemoved() {
  // The tick only returns early for a removed spinner and does not end its timer, so it is
  // cancelled here, before the group's own clean-up, while stop() can look for the runtime through
  // the scene.
  stop();
  Group::onRemoved();
}

}  // namespace engine
