#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/runtime.hpp"

namespace engine {

// The lifetime of whatever owns it: a screen, a dialog, a service. A callback wrapped by guard()
// runs only while the owner is alive and has not been rebuilt since the wrap; afterwards it does
// nothing. Owners renew() when they tear down what the earlier callbacks were meant for (a screen
// rebuilt or destroyed), so a late reply or a delayed step finds out by itself.
//
// One thread only, like everything on the runtime. Copying a Lifetime is not allowed: it is the
// owner's, and a copy would outlive it.
class Lifetime {
 public:
  Lifetime() : state_(std::make_shared<std::uint64_t>(0)) {}
  ~Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // Every guard made before this call does nothing from now on.
  void renew() { ++*state_; }
  std::uint64_t generation() const { return *state_; }

  // A stamp of this moment: valid() while neither the owner went nor renew() was called.
  class Stamp {
   public:
    Stamp() = default;
    bool valid() const {
      auto s = state_.lock();
      return s && *s == built_;
    }
    explicit operator bool() const { return valid(); }

   private:
    friend class Lifetime;
    Stamp(std::weak_ptr<std::uint64_t> s, std::uint64_t b) : state_(std::move(s)), built_(b) {}
    std::weak_ptr<std::uint64_t> state_;
    std::uint64_t built_ = 0;
  };
  Stamp stamp() const { return Stamp(state_, *state_); }

  // `fn` wrapped so that it runs only while this stamp holds. The result has fn's parameters; a
  // call that comes too late returns a default value (for the listeners that return bool: false,
  // so the event goes on to whatever lies beneath).
  template <class F>
  auto guard(F fn) const {
    return [stamp = stamp(), fn = std::move(fn)](auto&&... args) mutable {
      using R = std::invoke_result_t<F&, decltype(args)...>;
      if (!stamp.valid()) {
        if constexpr (std::is_void_v<R>) {
          return;
        } else {
          return R{};
        }
      }
      return fn(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<std::uint64_t> state_;
};

// A timer owned by its holder: it cancels itself when the holder lets it go, and a new start()
// replaces what was pending. Meant as a member of the object whose step it runs.
class Timer {
 public:
  Timer() = default;
  ~Timer() { cancel(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  Timer(Timer&& other) noexcept : runtime_(other.runtime_), id_(other.id_) { other.id_ = {}; }
  Timer& operator=(Timer&& other) noexcept {
    if (this != &other) {
      cancel();
      runtime_ = other.runtime_;
      id_ = other.id_;
      other.id_ = {};
    }
    return *this;
  }

  // Runs `fn` after `delay` ms (iterations as Runtime::after: 1 once, 0 for ever), cancelling
  // whatever this timer had pending.
  void start(Runtime& runtime, Millis delay, std::function<void()> fn, int iterations = 1) {
    cancel();
    runtime_ = &runtime;
    id_ = runtime.after(delay, std::move(fn), iterations);
  }
  void cancel() {
    if (runtime_ && id_) runtime_->cancel(id_);
    id_ = {};
  }
  bool pending() const { return runtime_ && id_ && runtime_->isPending(id_); }

 private:
  Runtime* runtime_ = nullptr;
  TimerId id_;
};

// Runs `fn` `delay` ms from now unless `life` was renewed or went by then: the one-off delayed
// step of a screen (a delayed Add, the next link of a chain). Zero delay still waits a step.
inline void after(Runtime& runtime, const Lifetime& life, Millis delay, std::function<void()> fn) {
  runtime.after(delay, life.guard(std::move(fn)));
}

}  // namespace engine
