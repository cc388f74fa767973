// The pool of pixel buffers let go: which kept buffer a new copy gets (the nearest in size within
// a quarter of it, grown when smaller, none past that), and what letting buffers go leaves kept,
// counted in the bytes written.
#include "engine/render/pixel_pool.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using engine::render::PixelPool;

struct TakeCase {
  const char* name;
  std::vector<std::size_t> kept;
  std::size_t asked;
  std::size_t given;  // the capacity handed out, 0 for none
  std::size_t left;   // bytes still kept after (each kept buffer written whole)
};

class PixelPoolTake : public ::testing::TestWithParam<TakeCase> {};

TEST_P(PixelPoolTake, HandsOutTheNearestBufferWithinAQuarterOfTheSize) {
  const TakeCase& c = GetParam();
  PixelPool pool;
  for (std::size_t bytes : c.kept) {
    void* p = std::malloc(bytes);
    ASSERT_NE(p, nullptr);
    // Written, so that the pool's block is a used one, as a copy's is.
    std::memset(p, 0x5a, bytes);
    pool.give({p, bytes, bytes});
  }
  const PixelPool::Block b = pool.take(c.asked);
  if (c.given == 0) {
    EXPECT_EQ(b.p, nullptr);
  } else {
    ASSERT_NE(b.p, nullptr);
    EXPECT_EQ(b.capacity, c.given);
    EXPECT_GE(b.capacity, c.asked);
    // The whole of what was asked for can be written (a grown block included).
    std::memset(b.p, 0, c.asked);
    std::free(b.p);
  }
  EXPECT_EQ(pool.keptBytes(), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Take, PixelPoolTake,
    ::testing::Values(TakeCase{"NothingKept", {}, 4000, 0, 0}, TakeCase{"TheSameSize", {4000}, 4000, 4000, 0},
                      TakeCase{"ALargerOneWithinAQuarter", {5000}, 4000, 5000, 0},
                      TakeCase{"ALargerOnePastAQuarterStaysKept", {5001}, 4000, 0, 5001},
                      TakeCase{"ASmallerOneIsGrownToTheSize", {3900}, 4000, 4000, 0},
                      TakeCase{"ASmallerOnePastAQuarterStaysKept", {2999}, 4000, 0, 2999},
                      TakeCase{"TheNearestOfSeveral", {3000, 4100, 4900}, 4000, 4100, 7900}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixelPool, LettingGoFreesTheEarliestKeptUntilWithinTheBytesWritten) {
  PixelPool pool;
  pool.give({std::malloc(100), 100, 100});
  pool.give({std::malloc(200), 200, 200});
  // Mostly never written: only its written bytes are resident.
  pool.give({std::malloc(1000), 1000, 300});
  pool.give({nullptr, 400, 400});
  EXPECT_EQ(pool.keptBytes(), 600u);
  pool.release(500);
  EXPECT_EQ(pool.keptBytes(), 500u);
  EXPECT_EQ(pool.take(100).p, nullptr) << "the earliest was to go first";
  const PixelPool::Block b = pool.take(1000);
  ASSERT_NE(b.p, nullptr);
  EXPECT_EQ(b.written, 300u);
  EXPECT_EQ(pool.keptBytes(), 200u);
  std::free(b.p);
  // Never written: it holds no pages, yet no room at all lets it go too (else it would leak).
  pool.give({std::malloc(64), 64, 0});
  pool.release(0);
  EXPECT_EQ(pool.keptBytes(), 0u);
  EXPECT_EQ(pool.take(64).p, nullptr);
}

TEST(PixelPool, KeepsAFewBuffersTheEarliestGoingFirst) {
  PixelPool pool;
  for (std::size_t i = 0; i <= PixelPool::kMostBlocks; ++i) pool.give({std::malloc(1000 + i), 1000 + i, 10});
  EXPECT_EQ(pool.keptBytes(), PixelPool::kMostBlocks * 10);
  // The first (1000 bytes) went; the nearest to 1000 is now the next one.
  const PixelPool::Block b = pool.take(1000);
  EXPECT_EQ(b.capacity, 1001u);
  std::free(b.p);
}

}  // namespace
