// The whole-frame target's memory: zeroed and writable to its last byte, starting on a large page,
// and handed back whole when it goes (moved or not).
#include "engine/render/frame_pixels.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using engine::render::FramePixels;

// Whether every page of [p, p + bytes) is mapped in this process.
bool mapped(const void* p, std::size_t bytes) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  return mincore(const_cast<void*>(p), bytes, resident.data()) == 0;
}

class FramePixelsSize : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FramePixelsSize, IsZeroedWritableAndOnALargePage) {
  const std::size_t bytes = GetParam();
  FramePixels px(bytes);
  ASSERT_NE(px.data(), nullptr);
  EXPECT_EQ(px.size(), bytes);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(px.data()) % FramePixels::kLargePage, 0u);
  auto* b = static_cast<unsigned char*>(px.data());
  std::size_t nonzero = 0;
  for (std::size_t i = 0; i < bytes; ++i) nonzero += b[i] != 0;
  EXPECT_EQ(nonzero, 0u);
  b[0] = 0xff;
  b[bytes - 1] = 0xff;
  EXPECT_EQ(b[bytes - 1], 0xff);
}

// A byte, less than a page, a large page exactly and one byte past it, the phone's frame.
INSTANTIATE_TEST_SUITE_P(Sizes, FramePixelsSize,
                         ::testing::Values(std::size_t{1}, std::size_t{4095}, FramePixels::kLargePage,
                                           FramePixels::kLargePage + 1, std::size_t{1080} * 1920 * 4));

TEST(FramePixels, NothingAskedNothingMapped) {
  FramePixels px(0);
  EXPECT_EQ(px.data(), nullptr);
  EXPECT_EQ(px.size(), 0u);
}

TEST(FramePixels, HandsItsMemoryBackOnceWhenMovedAndDestroyed) {
  const std::size_t bytes = std::size_t{1080} * 1920 * 4;
  void* p = nullptr;
  {
    FramePixels a(bytes);
    p = a.data();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(mapped(p, bytes));
    FramePixels b(std::move(a));
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(b.data(), p);
    FramePixels c;
    c = std::move(b);
    EXPECT_EQ(c.data(), p);
    EXPECT_EQ(c.size(), bytes);
    EXPECT_TRUE(mapped(p, bytes));
  }
  EXPECT_FALSE(mapped(p, FramePixels::kLargePage));
}

TEST(FramePixels, AssignedOverLetsTheOldMemoryGo) {
  FramePixels a(4096);
  void* old = a.data();
  ASSERT_NE(old, nullptr);
  a = FramePixels(8192);
  EXPECT_NE(a.data(), nullptr);
  EXPECT_EQ(a.size(), 8192u);
  // The new memory is mapped before the old goes, so it lies elsewhere.
  ASSERT_NE(a.data(), old);
  EXPECT_FALSE(mapped(old, 4096));
}

}  // namespace
