#include "engine/stage.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/native.hpp"
#include "engine/runtime.hpp"
#include "engine/transform.hpp"
#include "engine/widgets.hpp"

namespace engine {

// ---- the dispatcher ----

namespace {

constexpr float kTapSlop = 10;

bool isNative(const DisplayObject& o) {
  return o.kind() == ObjectKind::TextField || o.kind() == ObjectKind::WebView;
}

bool isScroller(const DisplayObject& o) {
  return o.kind() == ObjectKind::ScrollView || o.kind() == ObjectKind::TableView;
}

bool shows(const DisplayObject& o) { return o.isVisible && o.alpha > 0; }

// A point in the parent's coordinates, in the object's own. Most objects are neither turned nor
// scaled, and this runs for every object under a touch.
inline Point intoLocal(const DisplayObject& o, Point p) {
  if (o.rotation == 0 && o.xScale == 1 && o.yScale == 1) return {p.x - o.x, p.y - o.y};
  return fromParent(o, p);
}

// The same answer as hitTest, from a point already in the object's coordinates: the walk down
// the tree carries the point along instead of mapping it from the stage for every object.
bool hitsLocal(const DisplayObject& o, Point l) {
  if (std::isnan(l.x) || std::isnan(l.y)) return false;
  switch (o.kind()) {
    case ObjectKind::Group:
    case ObjectKind::Spinner:
    case ObjectKind::Line:
      return false;
    case ObjectKind::Circle: {
      const float w = o.width(), h = o.height(), r = w / 2;
      const float dx = l.x - (0.5f - o.anchorX) * w, dy = l.y - (0.5f - o.anchorY) * h;
      return r > 0 && dx * dx + dy * dy <= r * r;
    }
    default: {
      const float w = o.width(), h = o.height();
      if (w <= 0 || h <= 0) return false;
      const float x0 = -o.anchorX * w, y0 = -o.anchorY * h;
      return l.x >= x0 && l.x <= x0 + w && l.y >= y0 && l.y <= y0 + h;
    }
  }
}

// What a walk gathers. Most of a screen has no listener at all, and every phase but one wants only
// objects that have some: the rest are passed over without mapping the point into them.
struct HitQuery {
  bool touch = false;                   // objects with touch listeners
  bool tap = false;                     // objects with tap listeners
  bool any = false;                     // everything under the point
  const DisplayObject* also = nullptr;  // this one whatever its listeners
  // A group with no listener anywhere inside holds nothing wanted, unless `also` has none either.
  bool prune() const { return !any && !(also && !also->hasTapListeners() && !also->hasTouchListeners()); }
};

inline bool wanted(const HitQuery& q, const DisplayObject& o) {
  return q.any || (q.touch && o.hasTouchListeners()) || (q.tap && o.hasTapListeners()) || &o == q.also;
}

// Everything under a point that the query wants, topmost first: children above their group, later
// siblings above earlier ones. Content outside a scroll view's viewport is cut off, so a scroll
// view is always hit-tested. `p` is the point in `g`'s coordinates. Only raw pointers are kept:
// no handler runs during the walk, and the caller holds what it keeps before any does.
void collect(const Group& g, Point p, const HitQuery& q, bool prune, std::vector<DisplayObject*>& natives,
             std::vector<DisplayObject*>& out) {
  const auto& kids = g.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    DisplayObject& c = **it;
    if (c.removed()) continue;
    if (!shows(c) && !c.isHitTestable) continue;
    const ObjectKind k = c.kind();
    if (isGroupKind(k)) {
      if (prune && !c.hasListenersWithin()) continue;
      const Point l = intoLocal(c, p);
      if (isScroller(c)) {
        if (!hitsLocal(c, l)) continue;
        collect(static_cast<const Group&>(c), l, q, prune, natives, out);
        if (wanted(q, c)) out.push_back(&c);
        continue;
      }
      collect(static_cast<const Group&>(c), l, q, prune, natives, out);
      // Plain groups and spinners have no area of their own.
      if (k != ObjectKind::Group && k != ObjectKind::Spinner && wanted(q, c) && hitsLocal(c, l)) {
        out.push_back(&c);
      }
      continue;
    }
    if (k == ObjectKind::Line || !wanted(q, c)) continue;
    if (hitsLocal(c, intoLocal(c, p))) (isNative(c) ? natives : out).push_back(&c);
  }
}

// Native controls first (drawn above every display object), then the display objects.
void hitsAt(const Group& root, float x, float y, const HitQuery& q, std::vector<DisplayObject*>& natives,
            std::vector<DisplayObject*>& out) {
  natives.clear();
  out.clear();
  collect(root, intoLocal(root, {x, y}), q, q.prune(), natives, out);
  if (!natives.empty()) out.insert(out.begin(), natives.begin(), natives.end());
}

float dist(float x0, float y0, float x1, float y1) { return std::hypot(x1 - x0, y1 - y0); }

}  // namespace

Stage::Stage() : root_(std::make_shared<Group>()) { root_->isStage = true; }

void Stage::setServices(std::shared_ptr<const SceneServices> services) {
  root_->scene_ = std::move(services);
}

void Stage::setImagesMade(ImagesMade fn) {
  imagesMade_ = std::move(fn);
  made_.clear();
}

void Stage::handOverImagesMade() {
  if (made_.empty()) return;
  // The hook may make images itself: those wait for the next step.
  std::vector<std::weak_ptr<Image>> made;
  made.swap(made_);
  if (imagesMade_) imagesMade_(made);
}

Runtime* Stage::loop() const {
  const SceneServices* s = root_->scene();
  return s ? s->runtime : nullptr;
}

Stage::ActiveTouch* Stage::active(int id) {
  for (auto& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

DisplayObject* Stage::topmostAt(float x, float y, bool needListener) const {
  HitQuery q;
  q.any = !needListener;
  q.touch = q.tap = needListener;
  hitsAt(*root_, x, y, q, nativeHits_, hits_);
  return hits_.empty() ? nullptr : hits_.front();
}

namespace {
// Listener lists copied before any handler runs: attaching or detaching during a dispatch takes
// effect after it, and the shared_ptrs keep every object alive until the dispatch is over.
std::vector<ObjectPtr> chainOf(const ObjectPtr& o) {
  std::vector<ObjectPtr> out;
  for (Group* g = o->parent(); g; g = g->parent()) out.push_back(g->shared_from_this());
  return out;
}

// An object a touch or tap goes to, with copies of its handlers. The target and its ancestors are
// held too: a handler that removes its whole screen still finds every object it can reach alive
// until the dispatch is over.
template <typename Handler>
struct DispatchTarget {
  DispatchTarget(ObjectPtr o, std::vector<Handler> h)
      : obj(std::move(o)), handlers(std::move(h)), ancestors(chainOf(obj)) {}
  ObjectPtr obj;
  std::vector<Handler> handlers;
  std::vector<ObjectPtr> ancestors;
};
using TouchTarget = DispatchTarget<TouchHandler>;
using TapTarget = DispatchTarget<TapHandler>;

bool runTouch(const TouchTarget& t, const TouchEvent& ev) {
  if (t.obj->removed()) return false;
  TouchEvent e = ev;
  e.target = t.obj.get();
  const SceneServices* scene = t.obj->scene();
  Runtime* runtime = scene ? scene->runtime : nullptr;
  for (const auto& h : t.handlers) {
    bool stop = false;
    if (runtime) {
      runtime->runCaught([&] { stop = h(e); });
    } else {
      stop = h(e);
    }
    if (stop) return true;
    if (t.obj->removed()) return false;
  }
  return false;
}

// Everything in a hit list with touch listeners, held and with its handlers copied, before any
// of them runs.
std::vector<TouchTarget> touchTargets(const std::vector<DisplayObject*>& hits) {
  std::vector<TouchTarget> targets;
  for (DisplayObject* o : hits) {
    if (!o->hasTouchListeners()) continue;
    targets.emplace_back(o->shared_from_this(), o->touchHandlers());
  }
  return targets;
}

// Offers a phase to the targets, topmost first, until one answers true. Returns the one that did.
ObjectPtr offer(const std::vector<TouchTarget>& targets, const TouchEvent& ev) {
  for (auto& t : targets)
    if (runTouch(t, ev)) return t.obj;
  return nullptr;
}

TouchTarget targetOf(const ObjectPtr& o) { return TouchTarget{o, o->touchHandlers()}; }

HitQuery touchQuery() {
  HitQuery q;
  q.touch = true;
  return q;
}
}  // namespace

void Stage::touchBegan(float x, float y, int touchId) {
  if (active(touchId)) touchCancelled(touchId);
  touches_.push_back(ActiveTouch{touchId, x, y, {}, {}, false});
  TouchEvent ev;
  ev.phase = TouchPhase::Began;
  ev.x = ev.xStart = x;
  ev.y = ev.yStart = y;
  ev.touchId = touchId;
  hitsAt(*root_, x, y, touchQuery(), nativeHits_, hits_);
  ObjectPtr taker = offer(touchTargets(hits_), ev);
  if (ActiveTouch* t = active(touchId)) {
    // A handler may have set the focus itself (a button); otherwise the one that answered true.
    if (t->owner.expired() && taker) t->owner = taker;
    if (taker) t->tapCandidate = taker;
  }
}

void Stage::touchMoved(float x, float y, int touchId) {
  ActiveTouch* t = active(touchId);
  if (!t) return;
  TouchEvent ev;
  ev.phase = TouchPhase::Moved;
  ev.x = x;
  ev.y = y;
  ev.xStart = t->xStart;
  ev.yStart = t->yStart;
  ev.touchId = touchId;
  ObjectPtr owner = t->owner.lock();
  if (owner && owner->removed()) {
    t->owner.reset();
    owner.reset();
  }
  if (!owner) {
    hitsAt(*root_, x, y, touchQuery(), nativeHits_, hits_);
    offer(touchTargets(hits_), ev);
    return;
  }
  // A scroll view around the owner takes the touch over once it has moved far enough vertically.
  // A locked view does not scroll, so one further out may take the touch instead.
  const bool ownerScrolls = isScroller(*owner) && !static_cast<ScrollView&>(*owner).isLocked();
  if (!ownerScrolls) {
    for (Group* g = owner->parent(); g; g = g->parent()) {
      if (!isScroller(*g)) continue;
      auto* sv = static_cast<ScrollView*>(g);
      if (!sv->wantsTakeOver(y - t->yStart)) continue;
      takeOver(sv, touchId);
      ActiveTouch* again = active(touchId);
      owner = again ? again->owner.lock() : nullptr;
      if (!owner) return;
      break;
    }
  }
  runTouch(targetOf(owner), ev);
}

void Stage::takeOver(DisplayObject* newOwner, int touchId) {
  ActiveTouch* t = active(touchId);
  if (!t || !newOwner || newOwner->removed()) return;
  ObjectPtr next = newOwner->shared_from_this();
  ObjectPtr old = t->owner.lock();
  t->taken = true;
  t->owner = next;
  const float xs = t->xStart, ys = t->yStart;
  auto atStart = [&](TouchPhase phase) {
    TouchEvent e;
    e.phase = phase;
    e.x = e.xStart = xs;
    e.y = e.yStart = ys;
    e.touchId = touchId;
    return e;
  };
  if (old && old != next && !old->removed()) runTouch(targetOf(old), atStart(TouchPhase::Cancelled));
  // The new owner sees the touch from where it began; the caller's moves follow.
  runTouch(targetOf(next), atStart(TouchPhase::Began));
  if (ActiveTouch* again = active(touchId)) again->owner = next;
}

void Stage::touchEnded(float x, float y, int touchId) {
  ActiveTouch* t = active(touchId);
  if (!t) return;
  const ActiveTouch touch = *t;
  touches_.erase(touches_.begin() + (t - touches_.data()));
  TouchEvent ev;
  ev.phase = TouchPhase::Ended;
  ev.x = x;
  ev.y = y;
  ev.xStart = touch.xStart;
  ev.yStart = touch.yStart;
  ev.touchId = touchId;
  const bool isTap = !touch.taken && dist(touch.xStart, touch.yStart, x, y) <= kTapSlop;
  // The release and the tap look under the same point. While no handler has run since, the scene
  // is as the first walk saw it, and that walk (made to gather tap listeners too) serves the tap.
  bool walked = false, handlersRan = false;
  ObjectPtr owner = touch.owner.lock();
  if (owner && owner->removed()) owner.reset();
  if (owner) {
    runTouch(targetOf(owner), ev);
    handlersRan = true;
  } else if (touch.owner.expired()) {
    HitQuery q = touchQuery();
    if (isTap) {
      q.tap = true;
      q.also = touch.tapCandidate.lock().get();  // only compared during the walk, not kept
    }
    hitsAt(*root_, x, y, q, nativeHits_, hits_);
    walked = true;
    const auto targets = touchTargets(hits_);
    handlersRan = !targets.empty();
    offer(targets, ev);
  }
  if (!isTap) return;

  if (globalTap_) {
    auto fn = globalTap_;
    if (Runtime* runtime = loop()) {
      runtime->runCaught([&] { fn(x, y); });
    } else {
      fn(x, y);
    }
    handlersRan = true;
  }
  // The tap goes topmost first to tap listeners at the release point, down to (and including)
  // the object that took the touch: what lies under it was covered.
  ObjectPtr candidate = touch.tapCandidate.lock();
  // The object that took the touch went away while handling its release (a list row that closes
  // its list): it still covered what lies beneath, which must not get the tap.
  if (candidate && candidate->removed()) return;
  if (!walked || handlersRan) {
    HitQuery q;
    q.tap = true;
    q.also = candidate.get();
    hitsAt(*root_, x, y, q, nativeHits_, hits_);
  }
  std::vector<TapTarget> targets;
  for (DisplayObject* o : hits_) {
    if (o->hasTapListeners()) targets.emplace_back(o->shared_from_this(), o->tapHandlers());
    if (candidate && o == candidate.get()) break;
  }
  TapEvent tap;
  tap.x = x;
  tap.y = y;
  Runtime* runtime = loop();
  for (auto& tt : targets) {
    if (tt.obj->removed()) continue;
    tap.target = tt.obj.get();
    bool stop = false;
    for (auto& h : tt.handlers) {
      if (runtime) {
        runtime->runCaught([&] { stop = h(tap); });
      } else {
        stop = h(tap);
      }
      if (stop || tt.obj->removed()) break;
    }
    if (stop) return;
  }
}

void Stage::touchCancelled(int touchId) {
  ActiveTouch* t = active(touchId);
  if (!t) return;
  const ActiveTouch touch = *t;
  touches_.erase(touches_.begin() + (t - touches_.data()));
  ObjectPtr owner = touch.owner.lock();
  if (!owner || owner->removed()) return;
  TouchEvent ev;
  ev.phase = TouchPhase::Cancelled;
  ev.x = ev.xStart = touch.xStart;
  ev.y = ev.yStart = touch.yStart;
  ev.touchId = touchId;
  runTouch(targetOf(owner), ev);
}

void Stage::tap(float x, float y) {
  touchBegan(x, y);
  touchEnded(x, y);
}

void Stage::setFocus(DisplayObject* obj, int touchId) {
  ActiveTouch* t = active(touchId);
  if (!t) return;
  if (!obj || obj->removed()) {
    t->owner.reset();
    return;
  }
  t->owner = obj->weak_from_this();
}

DisplayObject* Stage::focus(int touchId) const {
  for (auto& t : touches_)
    if (t.id == touchId) return t.owner.lock().get();
  return nullptr;
}

void Stage::setKeyboardFocus(TextField* field) {
  TextField* old = keyboardFocus();
  if (field && field->removed()) field = nullptr;
  if (old == field) return;
  if (field) {
    keyboardFocus_ = std::static_pointer_cast<DisplayObject>(field->shared_from_this());
  } else {
    keyboardFocus_.reset();
  }
  if (old) {
    TextInputEvent ev;
    ev.phase = TextInputEvent::Phase::Ended;
    ev.text = old->text();
    old->deliver(ev);
  }
  if (field) {
    TextInputEvent ev;
    ev.phase = TextInputEvent::Phase::Began;
    ev.text = field->text();
    field->deliver(ev);
  }
}

void Stage::dropKeyboardFocus(const TextField* field) {
  auto p = keyboardFocus_.lock();
  if (!p || p.get() == field) keyboardFocus_.reset();
}

TextField* Stage::keyboardFocus() const {
  auto p = keyboardFocus_.lock();
  if (!p || p->removed()) return nullptr;
  return static_cast<TextField*>(p.get());
}

}  // namespace engine
