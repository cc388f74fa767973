// Pixel loops cut into bands of rows run on worker threads: every row is handed out exactly once,
// the bands cover the rows in order, the call returns only once all of them are done, and loops
// run back to back never mix their rows.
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

}  // namespace
