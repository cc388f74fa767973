#pragma once

#include <cstddef>
#include <vector>

namespace engine::render {

// Pixel buffers of scaled copies let go, kept for the copies made next: a block the system maps
// anew costs a page fault for each of its pages as rows are first written (and handing it back
// costs an unmapping), while one kept is written at the speed of memory. A screen's background
// copy is let go some frames after the next screen's was made, so buffers are kept across
// frames; the texture cache keeps them within the room its budget leaves (see trimScaled).
class PixelPool {
 public:
  PixelPool() = default;
  ~PixelPool() { release(0); }
  PixelPool(const PixelPool&) = delete;
  PixelPool& operator=(const PixelPool&) = delete;

  // A buffer as handed out and back: its size, and how many of its first bytes were ever written
  // (those are resident; the rest the system maps as they are first written).
  struct Block {
    void* p = nullptr;
    std::size_t capacity = 0, written = 0;
  };
  // A kept buffer of at least `bytes`, unfilled, from the one kept nearest that size within a
  // quarter of it (grown when smaller); none (null `p`) when none is that near.
  Block take(std::size_t bytes);
  // At most this many are kept; a further one lets the earliest go.
  static constexpr std::size_t kMostBlocks = 8;
  // Keeps a buffer that was allocated with malloc (null is ignored).
  void give(const Block& b);
  // Frees kept buffers, the earliest kept first, until they hold at most `bytes` written (all of
  // them for 0).
  void release(std::size_t bytes);
  std::size_t keptBytes() const { return kept_; }

 private:
  std::vector<Block> blocks_;
  std::size_t kept_ = 0;
};

}  // namespace engine::render
