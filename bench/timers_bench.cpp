// The loop's timers with many pending: firing them all, and a step while most wait far ahead.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/runtime.hpp"

namespace {

// `n` timers spread over the next second (several due in each frame, some at the same time), then
// the frames that fire them all.
void BM_TimersFireAll(benchmark::State& state) {
  const auto n = static_cast<std::int64_t>(state.range(0));
  std::int64_t fired = 0;
  for (auto _ : state) {
    engine::Runtime rt(std::make_unique<engine::VirtualClock>());
    for (std::int64_t i = 0; i < n; ++i) {
      // A fixed scatter: the due times are not in creation order.
      const auto delay = static_cast<engine::Millis>((i * 7919) % 1000);
      rt.after(delay, [&fired] { ++fired; });
    }
    rt.advance(1000);
    if (rt.pendingTimers() != 0) state.SkipWithError("timers left pending");
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}
BENCHMARK(BM_TimersFireAll)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// One frame with 10,000 timers waiting far ahead and one due every frame (a spinner's tick).
void BM_TimersStepWith10000Pending(benchmark::State& state) {
  engine::Runtime rt(std::make_unique<engine::VirtualClock>());
  for (int i = 0; i < 10000; ++i) rt.after(60000.0 + i, [] {});
  std::int64_t ticks = 0;
  rt.after(
      0, [&ticks] { ++ticks; }, 0);
  auto& clock = static_cast<engine::VirtualClock&>(rt.clock());
  for (auto _ : state) {
    // The clock stays short of the waiting timers: only the tick fires.
    if (clock.frame() > 3000) state.SkipWithError("the clock reached the waiting timers");
    rt.advanceFrames(1);
  }
  benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_TimersStepWith10000Pending)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
