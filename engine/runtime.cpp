/*
 * Runs an app frame by frame: one step delivers posted events, fires due timers, moves transitions
 * along and then calls the frame listeners, in that order. Time comes from a clock that either
 * counts frames, so runs repeat exactly, or follows the machine's. Timers, transitions and
 * listeners draw their ids from one shared counter, and app callbacks are run so that an exception
 * is reported instead of ending the loop.
 */
#include "engine/runtime.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "engine/log.hpp"

namespace engine {

namespace {
constexpr Millis kFrameMs = 1000.0 / Runtime::kFps;

// Maps progress 0..1 to eased progress with the same ends. OutQuad gives 0.75 at 0.5; the two
// halves of InOutQuad meet there, both giving 0.5.
float ease(Easing e, float t) {
  switch (e) {
    case Easing::Linear:
      return t;
    case Easing::OutQuad:
      return t * (2 - t);
    case Easing::InOutQuad:
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
  }
  return t;
}

// At `t` 1 rounding may leave this slightly off `b`, so a finished transition does not use it.
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// ---- clocks ----

VirtualClock::VirtualClock(double startEpochSeconds) : startEpoch_(startEpochSeconds) {}

// Computed from the frame count (not accumulated) so that frame n is exactly n * 1000 / 60 ms.
Millis VirtualClock::now() const { return static_cast<double>(frame_) * 1000.0 / Runtime::kFps; }
double VirtualClock::epochSeconds() const { return startEpoch_ + now() / 1000.0; }
// Zero or negative counts are ignored, so virtual time never runs backwards.
void VirtualClock::advanceFrames(std::int64_t frames) {
  if (frames > 0) frame_ += frames;
}

namespace {
std::int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RealClock::RealClock() : startNs_(steadyNs()) {}
Millis RealClock::now() const { return static_cast<double>(steadyNs() - startNs_) / 1e6; }
// Wall time, which may jump when the system's clock is set; now() uses the steady clock and does
// not.
double RealClock::epochSeconds() const {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// ---- runtime ----

Runtime::Runtime(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = std::make_unique<RealClock>();
}
Runtime::~Runtime() = default;

// `iterations` of zero or less repeats until cancelled, stored as `remaining` 0. Made at 50 ms
// with delay 100 and 3 iterations, a timer is due at 150, 250 and 350.
TimerId Runtime::after(Millis delay, std::function<void()> fn, int iterations) {
  if (!fn) return {};
  // Not a number would break the due-time order; it counts as no delay.
  if (!(delay >= 0)) delay = 0;
  const std::uint64_t id = nextId_++;
  timers_.emplace(id, Timer{id, now() + delay, delay, iterations <= 0 ? 0 : iterations, std::move(fn)});
  newborn_.push_back(id);
  return TimerId{id};
}

void Runtime::cancel(TimerId id) {
  const auto it = timers_.find(id.value);
  if (it == timers_.end()) return;
  // The queue entry is found by its due time, so `due` must not change while the timer is queued.
  // An entry left behind would make runTimers look up a timer that is gone. A newborn has no entry
  // yet; queueNewborn skips its id.
  if (it->second.queued) dueQueue_.erase({it->second.due, it->first});
  timers_.erase(it);
}
bool Runtime::isPending(TimerId id) const { return timers_.count(id.value) != 0; }
std::size_t Runtime::pendingTimers() const { return timers_.size(); }

std::vector<std::string> Runtime::describePendingTimers() const {
  std::vector<std::string> out;
  for (const auto& [id, t] : timers_) {
    std::ostringstream s;
    s << "timer " << id << " due at " << t.due << " ms, delay " << t.delay << " ms, "
      << (t.remaining == 0 ? std::string("repeating") : std::to_string(t.remaining) + " left");
    out.push_back(s.str());
  }
  return out;
}

TransitionId Runtime::transition(const std::shared_ptr<Placement>& target, TransitionParams params) {
  if (!target || target->removed()) return {};
  const std::uint64_t id = nextId_++;
  Transition t;
  t.id = id;
  t.target = target;
  // Kept to compare addresses in cancelTransitionsOf, which thus needs no owning pointer.
  t.raw = target.get();
  // The delay counts from this call, but the starting values are read only once it has passed.
  t.start = now();
  t.params = std::move(params);
  if (t.params.time < 0) t.params.time = 0;
  if (t.params.delay < 0) t.params.delay = 0;
  transitions_.push_back(std::move(t));
  return TransitionId{id};
}

void Runtime::cancelTransition(TransitionId id) {
  std::erase_if(transitions_, [&](const Transition& t) { return t.id == id.value; });
}

void Runtime::cancelTransitionsOf(const Placement* target) {
  std::erase_if(transitions_, [&](const Transition& t) { return t.raw == target; });
}

std::size_t Runtime::activeTransitions() const { return transitions_.size(); }

ListenerId Runtime::onFrame(std::function<void()> fn) {
  const std::uint64_t id = nextId_++;
  frameListeners_.emplace_back(id, std::move(fn));
  return ListenerId{id};
}

void Runtime::removeFrameListener(ListenerId id) {
  std::erase_if(frameListeners_, [&](const auto& p) { return p.first == id.value; });
}

void Runtime::post(std::function<void()> event) {
  if (event) events_.push_back(std::move(event));
}

void Runtime::runCaught(const std::function<void()>& fn) {
  if (!fn) return;
  try {
    fn();
  } catch (const std::exception& e) {
    reportError(e.what());
  } catch (...) {
    reportError("unknown error");
  }
}

void Runtime::reportError(const std::string& what) {
  if (unhandled_) {
    // The listener is app code too: it must not take the loop down either.
    bool handled = false;
    try {
      // Called through a copy, so the listener may replace itself while it runs.
      auto listener = unhandled_;
      handled = listener(what);
    } catch (...) {
      handled = false;
    }
    if (handled) return;
  }
  log("unhandled error: " + what);
}

void Runtime::setUnhandledErrorListener(std::function<bool(const std::string&)> fn) {
  unhandled_ = std::move(fn);
}

ListenerId Runtime::addKeyListener(std::function<bool(const KeyEvent&)> fn) {
  const std::uint64_t id = nextId_++;
  keyListeners_.emplace_back(id, std::move(fn));
  return ListenerId{id};
}

void Runtime::removeKeyListener(ListenerId id) {
  std::erase_if(keyListeners_, [&](const auto& p) { return p.first == id.value; });
}

bool Runtime::dispatchKey(const KeyEvent& ev) {
  // Listeners added or removed by a handler take effect from the next key.
  const auto snapshot = keyListeners_;
  for (const auto& [id, fn] : snapshot) {
    bool consumed = false;
    // A handler that throws leaves `consumed` false, and the key goes on to the next one.
    runCaught([&, &fn = fn] { consumed = fn(ev); });
    if (consumed) return true;
  }
  return false;
}

ListenerId Runtime::addSystemListener(std::function<void(SystemEvent)> fn) {
  const std::uint64_t id = nextId_++;
  systemListeners_.emplace_back(id, std::move(fn));
  return ListenerId{id};
}

void Runtime::removeSystemListener(ListenerId id) {
  std::erase_if(systemListeners_, [&](const auto& p) { return p.first == id.value; });
}

void Runtime::dispatchSystem(SystemEvent ev) {
  const auto snapshot = systemListeners_;
  for (const auto& [id, fn] : snapshot) runCaught([&, &fn = fn] { fn(ev); });
}

void Runtime::queueNewborn() {
  for (const std::uint64_t id : newborn_) {
    const auto it = timers_.find(id);
    if (it == timers_.end() || it->second.queued) continue;
    it->second.queued = true;
    dueQueue_.emplace(it->second.due, id);
  }
  newborn_.clear();
}

void Runtime::runTimers() {
  const Millis t = now();
  // Due timers fire in due-time order, ties by creation. A timer made by a handler during this pass
  // waits for the next step (it sits in newborn_), so a handler that re-arms itself with no delay
  // cannot spin the loop.
  while (!dueQueue_.empty()) {
    const auto front = dueQueue_.begin();
    // The tolerance lets a due time that rounding put a hair past the frame's time still fire on
    // that frame.
    if (front->first > t + 1e-9) return;
    const std::uint64_t id = front->second;
    dueQueue_.erase(front);
    Timer& next = timers_.at(id);
    std::function<void()> fn;
    if (next.remaining == 1) {
      // The last firing removes the timer before its handler runs, so there isPending is already
      // false and cancel does nothing.
      fn = std::move(next.fn);
      timers_.erase(id);
    } else {
      // A copy, because the handler may cancel its own timer and so destroy the stored function
      // while it runs.
      fn = next.fn;
      if (next.remaining > 1) --next.remaining;
      // Counted from the due time, not from now, so repeats do not drift. A late one catches up in
      // this pass: with delay 10, due at 10 and now 35, it fires for 10, 20 and 30 and is next due
      // at 40.
      next.due += next.delay;
      if (next.delay <= 0) {
        // A zero-delay repeat fires once per step.
        next.queued = false;
        newborn_.push_back(id);
      } else {
        dueQueue_.emplace(next.due, id);
      }
    }
    // Runs last, when the timer is already rescheduled or gone; `next` must not be used after it,
    // as the handler may cancel the timer.
    runCaught(fn);
  }
}

void Runtime::runTransitions() {
  const Millis t = now();
  std::vector<std::function<void()>> completions;
  for (auto it = transitions_.begin(); it != transitions_.end();) {
    auto target = it->target.lock();
    if (!target || target->removed()) {
      // A transition whose target is gone or removed is dropped without calling its onComplete.
      it = transitions_.erase(it);
      continue;
    }
    const Millis elapsed = t - it->start - it->params.delay;
    if (elapsed < 0) {
      ++it;
      continue;
    }
    auto& p = it->params;
    // Starting from the values of the first frame after the delay lets a delayed transition carry
    // on from where an earlier one left the target.
    if (!it->started) {
      it->started = true;
      it->fromX = target->x;
      it->fromY = target->y;
      it->fromAlpha = target->alpha;
      it->fromRotation = target->rotation;
      it->fromXScale = target->xScale;
      it->fromYScale = target->yScale;
    }
    // A zero time counts as done at once, which also keeps it out of the division below.
    const bool done = p.time <= 0 || elapsed >= p.time - 1e-9;
    const float k = done ? 1.0f : ease(p.easing, static_cast<float>(elapsed / p.time));
    // At the end the target values are set as given, not interpolated, so they are exact.
    auto apply = [&](const std::optional<float>& to, float from, float& field) {
      // Fields without a target value stay untouched, so transitions of different fields can share
      // a target.
      if (to) field = done ? *to : lerp(from, *to, k);
    };
    apply(p.x, it->fromX, target->x);
    apply(p.y, it->fromY, target->y);
    apply(p.alpha, it->fromAlpha, target->alpha);
    apply(p.rotation, it->fromRotation, target->rotation);
    apply(p.xScale, it->fromXScale, target->xScale);
    apply(p.yScale, it->fromYScale, target->yScale);
    if (done) {
      if (p.onComplete) completions.push_back(std::move(p.onComplete));
      it = transitions_.erase(it);
    } else {
      ++it;
    }
  }
  // Called after the loop, since a handler may add or cancel transitions and so invalidate the
  // iterator.
  for (auto& fn : completions) runCaught(fn);
}

void Runtime::step() {
  ++stepCount_;
  // What was made before this step may fire in it.
  queueNewborn();
  // Events queued while delivering are delivered in the same pass, still in arrival order; the
  // bound keeps a handler that keeps posting from freezing the loop.
  std::size_t budget = 100000;
  // Events left when the bound is reached stay queued for the next step.
  while (!events_.empty() && budget-- > 0) {
    auto ev = std::move(events_.front());
    events_.pop_front();
    runCaught(ev);
  }
  // Timers go first, so a transition started by a timer's handler is already seen in this step.
  runTimers();
  runTransitions();
  if (frameListeners_.empty()) return;
  const auto snapshot = frameListeners_;
  for (const auto& [id, fn] : snapshot) {
    // Unlike key listeners, one removed by an earlier listener is skipped in this same frame; one
    // added waits for the next step.
    const bool stillThere = std::any_of(frameListeners_.begin(), frameListeners_.end(),
                                        [id = id](const auto& p) { return p.first == id; });
    if (stillThere) runCaught(fn);
  }
}

void Runtime::advanceFrames(std::int64_t frames) {
  auto* vc = dynamic_cast<VirtualClock*>(clock_.get());
  for (std::int64_t i = 0; i < frames; ++i) {
    // Time moves one frame before each step, so timers and transitions see every frame in between.
    // With any other clock the steps run back to back, without waiting.
    if (vc) vc->advanceFrames(1);
    step();
  }
}

std::int64_t Runtime::framesFor(Millis ms) {
  if (ms <= 0) return 0;
  // Rounds up to whole frames: at 60 a second, 20 ms is 1.2 frames and gives 2. The small
  // subtraction keeps 50 ms at 3 should the division land just above it.
  return static_cast<std::int64_t>(std::ceil(ms / kFrameMs - 1e-6));
}

void Runtime::advance(Millis ms) { advanceFrames(framesFor(ms)); }

}  // namespace engine
