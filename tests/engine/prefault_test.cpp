// Mapping a fresh block's pages ahead: exactly the whole pages inside the range asked for become
// resident, what was written stays as written, and nothing happens for an empty range or no block.
#include "engine/render/prefault.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using engine::render::prefault;

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// A block of fresh pages of its own, none of them resident yet.
class FreshBlock {
 public:
  explicit FreshBlock(std::size_t pages) : bytes_(pages * kPage) {
    void* m = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    p_ = m == MAP_FAILED ? nullptr : static_cast<char*>(m);
  }
  ~FreshBlock() {
    if (p_) munmap(p_, bytes_);
  }
  FreshBlock(const FreshBlock&) = delete;
  FreshBlock& operator=(const FreshBlock&) = delete;
  char* data() const { return p_; }
  // Which of its pages are resident.
  std::vector<bool> resident() const {
    std::vector<unsigned char> v(bytes_ / kPage);
    EXPECT_EQ(mincore(p_, bytes_, v.data()), 0);
    std::vector<bool> out;
    for (unsigned char c : v) out.push_back((c & 1) != 0);
    return out;
  }

 private:
  std::size_t bytes_;
  char* p_ = nullptr;
};

struct RangeCase {
  const char* name;
  // The range in bytes, as page counts plus a few bytes.
  std::size_t fromPages, fromExtra, toPages, toExtra;
  // The pages expected resident afterwards, of a block of kPages.
  std::vector<bool> expected;
};
constexpr std::size_t kPages = 6;

class PrefaultRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PrefaultRange, MapsTheWholePagesInsideTheRange) {
  const RangeCase& c = GetParam();
  FreshBlock block(kPages);
  ASSERT_NE(block.data(), nullptr);
  ASSERT_EQ(block.resident(), std::vector<bool>(kPages, false));
  prefault(block.data(), c.fromPages * kPage + c.fromExtra, c.toPages * kPage + c.toExtra);
  EXPECT_EQ(block.resident(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PrefaultRange,
    ::testing::Values(RangeCase{"Whole", 0, 0, kPages, 0, {true, true, true, true, true, true}},
                      RangeCase{"Middle", 2, 0, 4, 0, {false, false, true, true, false, false}},
                      // Pages only partly inside are left to the writes that follow.
                      RangeCase{"PartialEnds", 1, 1, 4, 7, {false, false, true, true, false, false}},
                      RangeCase{"WithinOnePage", 3, 1, 3, 9, {false, false, false, false, false, false}},
                      RangeCase{"Empty", 3, 0, 3, 0, {false, false, false, false, false, false}},
                      RangeCase{"Backwards", 4, 0, 2, 0, {false, false, false, false, false, false}}),
    [](const ::testing::TestParamInfo<RangeCase>& i) { return std::string(i.param.name); });

TEST(Prefault, KeepsWhatWasWritten) {
  FreshBlock block(kPages);
  ASSERT_NE(block.data(), nullptr);
  std::memset(block.data() + kPage, 0x5a, kPage);
  prefault(block.data(), 0, kPages * kPage);
  for (std::size_t i = 0; i < kPage; ++i) ASSERT_EQ(block.data()[kPage + i], 0x5a) << i;
  EXPECT_EQ(block.data()[0], 0);
  EXPECT_EQ(block.resident(), std::vector<bool>(kPages, true));
}

// A large block is cut into bands on the workers: every page of it still ends up mapped.
TEST(Prefault, MapsALargeBlockAcrossTheWorkers) {
  const std::size_t pages = 3072;  // a full-screen copy at the tablet's size
  FreshBlock block(pages);
  ASSERT_NE(block.data(), nullptr);
  for (int run = 0; run < 3; ++run) prefault(block.data(), 0, pages * kPage);
  EXPECT_EQ(block.resident(), std::vector<bool>(pages, true));
}

TEST(Prefault, NoBlockIsHarmless) { prefault(nullptr, 0, 4 * kPage); }

}  // namespace
