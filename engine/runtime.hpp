#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/types.hpp"

namespace engine {

// Where time comes from. The app never reads a system clock: everything asks the runtime.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Millis now() const = 0;
  // Wall-clock seconds since the Unix epoch for calendar fields (virtual clocks start at a fixed date).
  virtual double epochSeconds() const = 0;
};

// Virtual time for tests: advances only when the test says so, in whole 60 fps frames.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double startEpochSeconds = 1798761600.0 /* 2027-01-01 00:00 UTC */);
  Millis now() const override;
  double epochSeconds() const override;
  void advanceFrames(std::int64_t frames);
  std::int64_t frame() const { return frame_; }

 private:
  std::int64_t frame_ = 0;
  double startEpoch_;
};

class RealClock : public Clock {
 public:
  RealClock();
  Millis now() const override;
  double epochSeconds() const override;

 private:
  std::int64_t startNs_;
};

struct TimerId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const TimerId&) const = default;
};

struct TransitionId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

struct ListenerId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

enum class Easing { Linear, OutQuad, InOutQuad };

// The target values of a transition; unset fields keep their value.
struct TransitionParams {
  Millis time = 500;
  Millis delay = 0;
  std::optional<float> x, y, alpha, rotation, xScale, yScale;
  Easing easing = Easing::Linear;
  std::function<void()> onComplete;
};

struct KeyEvent {
  std::string keyName;  // "back", "a", ...
  std::string phase;    // "down" or "up"
};

enum class SystemEvent { ApplicationStart, ApplicationSuspend, ApplicationResume, ApplicationExit };

// The single-threaded loop: every touch, key, timer, transition step, network completion and
// system event is delivered here one at a time, in order. Handlers run to their end; an exception
// that escapes one is caught at the boundary and handed to the unhandled-error listener.
class Runtime {
 public:
  explicit Runtime(std::unique_ptr<Clock> clock);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Millis now() const { return clock_->now(); }
  const Clock& clock() const { return *clock_; }
  Clock& clock() { return *clock_; }
  static constexpr double kFps = 60.0;

  // Timers. iterations: 1 fires once; 0 or a negative number repeats until cancelled.
  TimerId after(Millis delay, std::function<void()> fn, int iterations = 1);
  void cancel(TimerId id);
  bool isPending(TimerId id) const;
  std::size_t pendingTimers() const;
  // Human-readable list of pending timers (for tests that fail on leftovers).
  std::vector<std::string> describePendingTimers() const;

  // Transitions of a display object's x, y, alpha, rotation and scale.
  TransitionId transition(const std::shared_ptr<Placement>& target, TransitionParams params);
  void cancelTransition(TransitionId id);
  void cancelTransitionsOf(const Placement* target);
  std::size_t activeTransitions() const;

  // Frame listeners run once per frame after timers and transitions.
  ListenerId onFrame(std::function<void()> fn);
  void removeFrameListener(ListenerId id);

  // Queue an event to be delivered in arrival order at the next step.
  void post(std::function<void()> event);

  // Runs `fn` inside the error boundary: whatever escapes goes to the unhandled-error listener.
  void runCaught(const std::function<void()>& fn);

  // The app-wide listener for errors no handler caught. Returns true when it handled the error.
  // Without a listener the error is logged and the loop goes on.
  void setUnhandledErrorListener(std::function<bool(const std::string& message)> fn);
  bool hasUnhandledErrorListener() const { return static_cast<bool>(unhandled_); }

  // Key and system events. A key listener returning true consumes the key.
  ListenerId addKeyListener(std::function<bool(const KeyEvent&)> fn);
  void removeKeyListener(ListenerId id);
  bool dispatchKey(const KeyEvent& ev);  // true when some listener consumed it
  ListenerId addSystemListener(std::function<void(SystemEvent)> fn);
  void removeSystemListener(ListenerId id);
  void dispatchSystem(SystemEvent ev);

  // Exit requested by the app (the simulator closes its window, the harness records it).
  void requestExit() { exitRequested_ = true; }
  bool exitRequested() const { return exitRequested_; }

  // One pass of the loop at the clock's current time: queued events, due timers (by due time,
  // then creation order), transitions, frame listeners.
  void step();

  // Virtual-clock driving for tests and headless runs: advance whole frames, running a step per
  // frame. Only valid with a VirtualClock.
  void advanceFrames(std::int64_t frames);
  // Advances by at least `ms`, rounded up to whole frames.
  void advance(Millis ms);
  // The number of whole frames that cover `ms`.
  static std::int64_t framesFor(Millis ms);

 private:
  struct Timer {
    std::uint64_t id;
    Millis due;
    Millis delay;
    int remaining;  // <= 0: forever
    std::function<void()> fn;
    // In dueQueue_; a timer made during a step stays out of it (in newborn_) until a later one.
    bool queued = false;
  };
  struct Transition {
    std::uint64_t id;
    std::weak_ptr<Placement> target;
    const Placement* raw;
    Millis start;
    TransitionParams params;
    bool started = false;
    float fromX = 0, fromY = 0, fromAlpha = 0, fromRotation = 0, fromXScale = 1, fromYScale = 1;
  };
  void runTimers();
  void queueNewborn();
  void runTransitions();
  void reportError(const std::string& what);

  std::unique_ptr<Clock> clock_;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, Timer> timers_;
  // The timers that may fire in this step, ordered by (due time, creation); firing one is a look at
  // the front instead of a walk over every pending timer.
  std::set<std::pair<Millis, std::uint64_t>> dueQueue_;
  // Timers made (or zero-delay repeats re-armed) during the current step: they join dueQueue_ when
  // the next step starts. Cancelled ones are skipped then.
  std::vector<std::uint64_t> newborn_;
  std::vector<Transition> transitions_;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> frameListeners_;
  std::deque<std::function<void()>> events_;
  std::vector<std::pair<std::uint64_t, std::function<bool(const KeyEvent&)>>> keyListeners_;
  std::vector<std::pair<std::uint64_t, std::function<void(SystemEvent)>>> systemListeners_;
  std::function<bool(const std::string&)> unhandled_;
  bool exitRequested_ = false;
  std::uint64_t stepCount_ = 0;
};

}  // namespace engine
