// Pixel loops cut into bands of rows run on worker threads: every row is handed out exactly once,
// the bands cover the rows in order, the call returns only once all of them are done, and loops
// run back to back never mix their rows. Whether a loop goes in bands at all follows what its
// runs each way took.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/bands.hpp"

namespace {

using engine::render::Bands;
using engine::render::BandsChoice;

struct BandsCase {
  const char* name;
  int rows;
  std::int64_t rowPixels;
};

class BandsRows : public ::testing::TestWithParam<BandsCase> {};

TEST_P(BandsRows, EveryRowOnceInBandsThatCoverThemInOrder) {
  const BandsCase& c = GetParam();
  std::vector<std::atomic<int>> seen(static_cast<std::size_t>(c.rows));
  std::mutex m;
  std::vector<std::pair<int, int>> bands;
  Bands::rows(c.rows, c.rowPixels, [&](int first, int last) {
    for (int y = first; y < last; ++y) seen[static_cast<std::size_t>(y)].fetch_add(1);
    std::lock_guard<std::mutex> l(m);
    bands.emplace_back(first, last);
  });
  for (int y = 0; y < c.rows; ++y) ASSERT_EQ(seen[static_cast<std::size_t>(y)].load(), 1) << "row " << y;
  std::sort(bands.begin(), bands.end());
  int next = 0;
  for (const auto& [first, last] : bands) {
    EXPECT_EQ(first, next);
    EXPECT_LT(first, last);
    next = last;
  }
  EXPECT_EQ(next, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Loops, BandsRows,
                         ::testing::Values(BandsCase{"aScreen", 1920, 1080},
                                           BandsCase{"twoLongRows", 2, 400000},
                                           BandsCase{"fewerRowsThanThreads", 3, 200000},
                                           BandsCase{"oddRows", 1001, 777}, BandsCase{"small", 40, 30},
                                           BandsCase{"oneRow", 1, 1 << 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bands, ASmallLoopRunsOnTheCallingThread) {
  const auto caller = std::this_thread::get_id();
  bool here = false;
  Bands::rows(10, 100, [&](int, int) { here = std::this_thread::get_id() == caller; });
  EXPECT_TRUE(here);
}

// Each loop's rows are its own: a worker late to one loop cannot take a band of the next.
TEST(Bands, LoopsBackToBackKeepTheirOwnRows) {
  for (int loop = 0; loop < 2000; ++loop) {
    const int rows = 64 + loop % 37;
    std::vector<int> marks(static_cast<std::size_t>(rows), -1);
    Bands::rows(rows, 8192, [&, loop](int first, int last) {
      for (int y = first; y < last; ++y) marks[static_cast<std::size_t>(y)] = loop;
    });
    ASSERT_TRUE(std::all_of(marks.begin(), marks.end(), [&](int v) { return v == loop; })) << "loop " << loop;
  }
}

// What a loop's runs took each way (nanoseconds per pixel, oldest first), and how the next
// kProbeEvery * 2 runs go.
struct ChoiceCase {
  const char* name;
  std::vector<double> single, banded;
  int bandedRuns;  // of the next 16
};

class BandsChoiceRuns : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(BandsChoiceRuns, TheFasterWayExceptForAProbeOfTheOther) {
  const ChoiceCase& c = GetParam();
  BandsChoice choice;
  for (double ns : c.single) choice.record(false, ns);
  for (double ns : c.banded) choice.record(true, ns);
  int banded = 0;
  for (unsigned i = 0; i < 2 * BandsChoice::kProbeEvery; ++i) banded += choice.banded() ? 1 : 0;
  EXPECT_EQ(banded, c.bandedRuns);
}

INSTANTIATE_TEST_SUITE_P(
    Timings, BandsChoiceRuns,
    ::testing::Values(ChoiceCase{"bandsFaster", {2, 2, 2}, {1, 1, 1}, 14},
                      ChoiceCase{"callingThreadFaster", {1, 1, 1}, {2, 2, 2}, 2},
                      // One run held up (the process put aside) does not turn the choice.
                      ChoiceCase{"oneSlowRunOfTheFaster", {1, 1, 1, 1, 40}, {2, 2, 2, 2, 2}, 2},
                      // The last runs count: older ones are forgotten as the load changes.
                      ChoiceCase{
                          "bandsBecameFaster", {1, 1, 1, 1, 1}, {3, 3, 3, 3, 3, 0.5, 0.5, 0.5, 0.5, 0.5}, 14},
                      // Until each way has been timed, the one not timed goes next.
                      ChoiceCase{"onlyTheCallingThreadTimed", {1}, {}, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BandsChoice, TheCallingThreadFirst) {
  BandsChoice choice;
  EXPECT_FALSE(choice.banded());
}

}  // namespace
