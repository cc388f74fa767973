/*
 * Checks that callbacks tied to an owner fall silent once it is renewed or destroyed. Guards and
 * stamps are tried directly, while timers and delayed steps run on the fixture's runtime, whose
 * time advance() moves on. Counters show which callbacks ran.
 */
#include "engine/lifetime.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

class LifetimeTest : public enginetest::EngineFixture {};

TEST(Lifetime, GuardRunsUntilRenewedOrGone) {
  int runs = 0;
  // Declared outside the scope so that both outlive the Lifetime that guards them.
  std::function<void()> early, later;
  {
    Lifetime life;
    early = life.guard([&] { ++runs; });
    early();
    EXPECT_EQ(runs, 1);
    life.renew();
    early();  // made for the earlier build
    EXPECT_EQ(runs, 1);
    later = life.guard([&] { ++runs; });
    later();
    EXPECT_EQ(runs, 2);
  }
  later();  // the owner is gone
  EXPECT_EQ(runs, 2);
}

TEST(Lifetime, LateGuardedListenerReturnsDefaultAndPassesArguments) {
  // The optional lets the test destroy the owner early while the listener stays callable.
  std::optional<Lifetime> life(std::in_place);
  auto listener = life->guard([](int x) { return x > 0; });
  EXPECT_TRUE(listener(3));
  life.reset();
  EXPECT_FALSE(listener(3));  // a gone listener lets the event through
}

TEST(Lifetime, StampFollowsTheGeneration) {
  Lifetime life;
  auto s = life.stamp();
  EXPECT_TRUE(s.valid());
  life.renew();
  EXPECT_FALSE(s.valid());
  EXPECT_FALSE(Lifetime::Stamp().valid());
}

TEST_F(LifetimeTest, OwnedTimerCancelsWhenItsOwnerGoes) {
  int fired = 0;
  {
    Timer t;
    t.start(rt(), 100, [&] { ++fired; });
    EXPECT_TRUE(t.pending());
  }
  advance(200);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(rt().pendingTimers(), 0u);
}

TEST_F(LifetimeTest, RestartReplacesThePendingStep) {
  int first = 0, second = 0;
  Timer t;
  t.start(rt(), 100, [&] { ++first; });
  // Starting again drops the step due at 100.
  t.start(rt(), 50, [&] { ++second; });
  advance(200);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(t.pending());
}

TEST_F(LifetimeTest, DelayedStepOfARebuiltOwnerDoesNothing) {
  Lifetime life;
  int fired = 0;
  after(rt(), life, 100, [&] { ++fired; });
  life.renew();
  // Adding 10 tells the steps apart: 11 would mean that the stale one ran too.
  after(rt(), life, 100, [&] { fired += 10; });
  advance(200);
  EXPECT_EQ(fired, 10);
}

}  // namespace
