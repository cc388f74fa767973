/*
 * Drives the engine's Runtime through a test fixture on a virtual clock, where time moves only
 * when a test steps frames, so firing times can be checked exactly. Callbacks registered as
 * timers, posted events, listeners or transitions write into local variables, and the assertions
 * read these after the frames have run. The timer tests fix one order: due time first, then
 * creation, with work made inside a handler held until the next frame. Two parameterised suites
 * run tables of timer schedules and of easings, each entry on its own fixture.
 */
#include "engine/runtime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

class RuntimeTest : public enginetest::EngineFixture {};

// The time is tied to the frame count: 6 frames give 6 * 1000 / 60 = 100 ms, and 54 more give 1000
// ms. The epoch reading is a fixed start plus the elapsed seconds, so a test never depends on the
// machine's date.
TEST(VirtualClockTest, FrameNIsAtNTimesASixtiethOfASecond) {
  VirtualClock c;
  c.advanceFrames(6);
  EXPECT_DOUBLE_EQ(c.now(), 100.0);
  c.advanceFrames(54);
  EXPECT_DOUBLE_EQ(c.now(), 1000.0);
  EXPECT_DOUBLE_EQ(c.epochSeconds(), 1798761600.0 + 1.0);
}

// The two timers due at 50 are made on either side of the one due at 20, so neither plain creation
// order nor an unstable sort by due time gives the expected list.
TEST_F(RuntimeTest, TimersFireByDueTimeThenCreationOrder) {
  std::vector<std::string> order;
  rt().after(50, [&] { order.push_back("b50"); });
  rt().after(20, [&] { order.push_back("a20"); });
  rt().after(50, [&] { order.push_back("c50"); });
  rt().after(0, [&] { order.push_back("z0"); });
  advance(100);
  EXPECT_EQ(order, (std::vector<std::string>{"z0", "a20", "b50", "c50"}));
  EXPECT_EQ(rt().pendingTimers(), 0u);
}

// Due means at or before the current time. Frame 6 lands on 100 ms itself, so a strict comparison
// would fire one frame late.
TEST_F(RuntimeTest, TimerFiresOnTheFrameThatReachesItsDueTime) {
  int fired = 0;
  rt().after(100, [&] { ++fired; });
  frames(5);  // 83.3 ms
  EXPECT_EQ(fired, 0);
  frames(1);  // 100 ms
  EXPECT_EQ(fired, 1);
}

// The last argument counts firings in total, not repeats after the first: 3 gives 100, 200 and 300
// ms. Running on to 1000 ms shows that no fourth comes and that the finished timer is dropped.
TEST_F(RuntimeTest, RepeatingTimerRunsItsIterationsAndStops) {
  int fired = 0;
  rt().after(
      100, [&] { ++fired; }, 3);
  advance(1000);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(rt().pendingTimers(), 0u);
}

TEST_F(RuntimeTest, CancelFromInsideTheHandlerStopsARepeatingTimer) {
  int fired = 0;
  // Declared ahead of the call and captured by reference, because the handler needs the id that
  // after() has yet to return. It is set by the time a later frame runs the handler.
  TimerId id;
  id = rt().after(
      10,
      [&] {
        // A count of 0 repeats without end, so this cancel is the only thing that stops the timer.
        // It must hold even though the timer is the one being run and would otherwise be armed
        // again when the handler returns.
        if (++fired == 2) rt().cancel(id);
      },
      0);
  advance(500);
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(rt().isPending(id));
}

// The timer to be cancelled is created first but due later, so ordering by due time lets the
// cancelling handler run ahead of it.
TEST_F(RuntimeTest, AHandlerCancellingALaterTimerDueInTheSameStepPreventsIt) {
  bool second = false;
  TimerId later = rt().after(20, [&] { second = true; });
  rt().after(10, [&] { rt().cancel(later); });
  advance(50);
  EXPECT_FALSE(second);
}

TEST_F(RuntimeTest, ZeroDelayRearmFiresOncePerStepInsteadOfSpinning) {
  int fired = 0;
  // The function names itself through a reference, and the copies given to the runtime refer to
  // these locals too, so no frame may run once they are out of scope.
  std::function<void()> again = [&] {
    ++fired;
    rt().after(0, again);
  };
  rt().after(0, again);
  frames(3);
  EXPECT_EQ(fired, 3);
}

// ---- timer order ----

// Each case schedules named timers; a firing is logged as "name@frame".
struct TimerOrderCase {
  const char* name;
  // A plain function pointer, so a case's lambda can capture nothing: it gets the runtime and the
  // logging function as arguments.
  void (*setup)(Runtime& rt, const std::function<void(const std::string&)>& fired);
  std::int64_t frames;
  // The whole log, firings separated by single spaces. It is compared as one string, so an extra,
  // missing or swapped firing fails the case.
  const char* expected;
};

// The fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TimerOrderTest : public enginetest::EngineFixture,
                       public ::testing::WithParamInterface<TimerOrderCase> {};

TEST_P(TimerOrderTest, FiresInDueOrderOnWholeFrames) {
  const auto& c = GetParam();
  std::string log;
  const std::function<void(const std::string&)> fired = [&](const std::string& name) {
    // Turns the clock back into a frame number: 33.33 ms * 60 / 1000 is 2. Rounding, not
    // truncating, keeps a time a hair under the whole frame from being logged as the frame before.
    const auto frame = std::llround(rt().now() * Runtime::kFps / 1000.0);
    log += (log.empty() ? "" : " ") + name + "@" + std::to_string(frame);
  };
  c.setup(rt(), fired);
  frames(c.frames);
  EXPECT_EQ(log, c.expected);
}

using Fired = const std::function<void(const std::string&)>&;

INSTANTIATE_TEST_SUITE_P(
    Timers, TimerOrderTest,
    ::testing::Values(
        // A 5 ms repeat catches up three times in a 16.7 ms frame, tied with a later timer by creation.
        TimerOrderCase{"repeat_catches_up_within_a_frame",
                       [](Runtime& rt, Fired f) {
                         // Frame 1 ends at 16.7 ms, with the repeat due at 5, 10 and 15 and the
                         // other at 10. The tie at 10 goes to the repeat, made first, hence r r o
                         // r.
                         rt.after(
                             5, [f] { f("r"); }, 3);
                         rt.after(10, [f] { f("o"); });
                       },
                       2, "r@1 r@1 o@1 r@1"},
        // A re-armed repeat keeps its place before a newer timer due at the same time.
        TimerOrderCase{"rearmed_repeat_keeps_its_creation_rank",
                       [](Runtime& rt, Fired f) {
                         // Both are due at 20 ms, reached by frame 2 at 33.3 ms. The single timer
                         // was made first, so it goes before the repeat's second firing.
                         rt.after(20, [f] { f("late"); });
                         rt.after(
                             10, [f] { f("rep"); }, 2);
                       },
                       3, "rep@1 late@2 rep@2"},
        TimerOrderCase{"made_in_a_handler_waits_for_the_next_frame_though_due",
                       [](Runtime& rt, Fired f) {
                         // The new timer has no delay, yet the one due at 16 still fires before
                         // it: what a handler creates does not join the frame being worked
                         // through.
                         rt.after(5, [&rt, f] {
                           f("h");
                           rt.after(0, [f] { f("n"); });
                         });
                         rt.after(16, [f] { f("p"); });
                       },
                       3, "h@1 p@1 n@2"},
        TimerOrderCase{"made_while_delivering_an_event_waits_for_the_next_frame",
                       [](Runtime& rt, Fired f) { rt.post([&rt, f] { rt.after(0, [f] { f("n"); }); }); }, 3,
                       "n@2"},
        TimerOrderCase{"zero_delay_repeat_fires_once_a_frame",
                       [](Runtime& rt, Fired f) {
                         // With no interval there is nothing to catch up on, so each frame gives
                         // one firing. Four frames are run to show that it ends after two.
                         rt.after(
                             0, [f] { f("z"); }, 2);
                       },
                       4, "z@1 z@2"},
        TimerOrderCase{"cancel_and_replace_inside_a_handler",
                       [](Runtime& rt, Fired f) {
                         const TimerId x = rt.after(15, [f] { f("x"); });
                         // Runs at 10 ms, before x at 15, although both fall in frame 1. The
                         // replacement is made inside a handler, so it waits for frame 2.
                         rt.after(10, [&rt, f, x] {
                           f("h");
                           rt.cancel(x);
                           rt.after(5, [f] { f("y"); });
                         });
                       },
                       3, "h@1 y@2"},
        TimerOrderCase{"a_timer_cancels_a_repeat_between_its_catch_ups",
                       [](Runtime& rt, Fired f) {
                         // Would fire at 5, 10 and 15 in frame 1. The cancel at 12 falls between
                         // the last two, so catch-ups must be taken one at a time in due order,
                         // not run as a block.
                         const TimerId r = rt.after(
                             5, [f] { f("r"); }, 0);
                         rt.after(12, [&rt, f, r] {
                           f("c");
                           rt.cancel(r);
                         });
                       },
                       3, "r@1 r@1 c@1"},
        TimerOrderCase{"cancelled_before_due_never_fires",
                       [](Runtime& rt, Fired f) {
                         const TimerId a = rt.after(10, [f] { f("a"); });
                         rt.after(30, [f] { f("b"); });
                         rt.cancel(a);
                         // Cancelling an id already cancelled does nothing, and the other timer
                         // still fires.
                         rt.cancel(a);
                       },
                       3, "b@2"},
        TimerOrderCase{"negative_or_not_a_number_delay_is_no_delay",
                       [](Runtime& rt, Fired f) {
                         // A NaN compares false with every number, so left as it is it would upset
                         // the ordering by due time. Taken as zero, like the negative delay, it
                         // keeps its creation place ahead of the 1 ms timer.
                         rt.after(std::nan(""), [f] { f("nan"); });
                         rt.after(-5, [f] { f("neg"); });
                         rt.after(1, [f] { f("one"); });
                       },
                       2, "nan@1 neg@1 one@1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeTest, EventsAreDeliveredInArrivalOrderIncludingOnesPostedByAHandler) {
  std::vector<int> got;
  rt().post([&] {
    got.push_back(1);
    // Posted while the second event is still queued, so it goes behind it, yet it is delivered
    // within the same step.
    rt().post([&] { got.push_back(3); });
  });
  rt().post([&] { got.push_back(2); });
  e().step();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

TEST_F(RuntimeTest, EscapingErrorsGoToTheUnhandledErrorListenerAndTheLoopGoesOn) {
  std::vector<std::string> errors;
  rt().setUnhandledErrorListener([&](const std::string& m) {
    errors.push_back(m);
    // True marks the error as handled, which is why it is not in the log at the end.
    return true;
  });
  bool after = false;
  rt().post([] { throw std::runtime_error("boom"); });
  // An int carries no what() text, so the test asks just for some non-empty message.
  rt().after(10, [] { throw 42; });
  rt().after(20, [&] { after = true; });
  advance(50);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "boom");
  EXPECT_FALSE(errors[1].empty());
  EXPECT_TRUE(after);
  EXPECT_FALSE(logged("boom"));
}

TEST_F(RuntimeTest, WithoutAListenerAnEscapingErrorIsLogged) {
  rt().runCaught([] { throw std::logic_error("nobody listens"); });
  EXPECT_TRUE(logged("nobody listens"));
}

TEST_F(RuntimeTest, KeyListenerThatConsumesStopsTheOthers) {
  std::vector<std::string> seen;
  rt().addKeyListener([&](const KeyEvent& k) {
    seen.push_back("first " + k.keyName + " " + k.phase);
    // Returning true consumes the key: the second listener never sees "back", and dispatchKey
    // passes the answer on to its caller.
    return k.keyName == "back";
  });
  auto second = rt().addKeyListener([&](const KeyEvent&) {
    seen.push_back("second");
    return false;
  });
  EXPECT_TRUE(rt().dispatchKey({"back", "down"}));
  EXPECT_FALSE(rt().dispatchKey({"a", "up"}));
  rt().removeKeyListener(second);
  EXPECT_FALSE(rt().dispatchKey({"a", "up"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"first back down", "first a up", "second", "first a up"}));
}

TEST_F(RuntimeTest, SystemEventsReachEveryListener) {
  std::vector<SystemEvent> got;
  rt().addSystemListener([&](SystemEvent ev) { got.push_back(ev); });
  rt().dispatchSystem(SystemEvent::ApplicationSuspend);
  rt().dispatchSystem(SystemEvent::ApplicationExit);
  EXPECT_EQ(got, (std::vector<SystemEvent>{SystemEvent::ApplicationSuspend, SystemEvent::ApplicationExit}));
}

TEST_F(RuntimeTest, FrameListenerRemovedByItselfRunsNoMore) {
  int n = 0;
  ListenerId id;
  id = rt().onFrame([&] {
    // Removes the listener during its own call, so the runtime must cope with its list changing
    // while it goes through it.
    if (++n == 2) rt().removeFrameListener(id);
  });
  frames(5);
  EXPECT_EQ(n, 2);
}

// ---- transitions ----

struct TransitionCase {
  const char* name;
  Easing easing;
  Millis time, delay;
};

class TransitionTest : public enginetest::EngineFixture,
                       public ::testing::WithParamInterface<TransitionCase> {};

// Checks a transition in its delay, near its middle and after its end. For outquad_delayed these
// are about 180, 350 and 600 ms.
TEST_P(TransitionTest, EndsExactlyAtTheTargetAndCompletesOnce) {
  const auto& c = GetParam();
  auto r = newRect(&root(), 10, 20, 50, 50);
  int completions = 0;
  TransitionParams p;
  p.time = c.time;
  p.delay = c.delay;
  p.easing = c.easing;
  p.x = 333.3f;
  p.alpha = 0.25f;
  p.rotation = 90;
  p.xScale = 2;
  p.onComplete = [&] { ++completions; };
  rt().transition(r, p);
  // Nothing moves during the delay.
  Millis elapsed = 0;
  if (c.delay > 0) {
    advance(c.delay - 20);
    elapsed = rt().now();
    EXPECT_FLOAT_EQ(r->x, 10);
  }
  if (c.time > 100) {
    // Subtracts the time already run, since the clock may have moved by whole frames and not by
    // the exact amount asked for.
    advance(c.delay + c.time / 2 - elapsed);
    EXPECT_GT(r->x, 10);
    EXPECT_LT(r->x, 333.3f);
    EXPECT_EQ(completions, 0);
  }
  advance(c.delay + c.time + 100 - rt().now());
  // An exact comparison on purpose: the last frame must set the target itself, not a value
  // interpolated close to it.
  EXPECT_EQ(r->x, 333.3f);
  EXPECT_EQ(r->y, 20);  // untouched
  EXPECT_EQ(r->alpha, 0.25f);
  EXPECT_EQ(r->rotation, 90);
  EXPECT_EQ(r->xScale, 2);
  // Never set in the parameters, so the transition must leave it alone; the same goes for y.
  EXPECT_EQ(r->yScale, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(rt().activeTransitions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Easings, TransitionTest,
                         ::testing::Values(TransitionCase{"linear", Easing::Linear, 500, 0},
                                           TransitionCase{"outquad_delayed", Easing::OutQuad, 300, 200},
                                           TransitionCase{"inout_odd_time", Easing::InOutQuad, 333, 0},
                                           TransitionCase{"zero_time", Easing::Linear, 0, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeTest, TransitionOfARemovedObjectStopsWithoutCompleting) {
  auto r = newRect(&root(), 0, 0, 10, 10);
  bool completed = false;
  TransitionParams p;
  p.time = 200;
  p.y = 100;
  p.onComplete = [&] { completed = true; };
  rt().transition(r, p);
  advance(100);
  // The test still holds the object, so it is leaving the display tree, not being destroyed, that
  // ends the transition.
  r->removeSelf();
  advance(300);
  EXPECT_FALSE(completed);
  EXPECT_EQ(rt().activeTransitions(), 0u);
}

TEST_F(RuntimeTest, CancelledTransitionLeavesTheValueWhereItWas) {
  auto r = newRect(&root(), 0, 0, 10, 10);
  TransitionParams p;
  p.time = 400;
  p.x = 400;
  auto id = rt().transition(r, p);
  advance(200);
  const float mid = r->x;
  rt().cancelTransition(id);
  advance(400);
  // The value neither jumps to the target of 400 nor goes back to 0.
  EXPECT_EQ(r->x, mid);
}

}  // namespace
