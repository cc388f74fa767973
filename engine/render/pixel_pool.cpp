#include "engine/render/pixel_pool.hpp"

#include <cstdlib>

namespace engine::render {

PixelPool::Block PixelPool::take(std::size_t bytes) {
  auto gap = [bytes](const Block& b) { return b.capacity > bytes ? b.capacity - bytes : bytes - b.capacity; };
  auto best = blocks_.end();
  for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
    // A larger block keeps its extra pages resident for as long as the copy lives; a smaller one
    // is grown, which maps only the pages it lacks.
    if (gap(*it) > bytes / 4) continue;
    if (best == blocks_.end() || gap(*it) < gap(*best)) best = it;
  }
  if (best == blocks_.end()) return {};
  Block b = *best;
  blocks_.erase(best);
  kept_ -= b.written;
  if (b.capacity < bytes) {
    void* grown = std::realloc(b.p, bytes);
    if (!grown) {
      std::free(b.p);
      return {};
    }
    b.p = grown;
    b.capacity = bytes;
  }
  return b;
}

void PixelPool::give(const Block& b) {
  if (!b.p) return;
  // A few blocks are worth keeping: one for each large picture a screen shows.
  if (blocks_.size() >= kMostBlocks) {
    std::free(blocks_.front().p);
    kept_ -= blocks_.front().written;
    blocks_.erase(blocks_.begin());
  }
  blocks_.push_back(b);
  kept_ += b.written;
}

void PixelPool::release(std::size_t bytes) {
  std::size_t n = 0;
  // With no room at all, blocks never written (that hold no pages) go too.
  for (; n < blocks_.size() && (kept_ > bytes || bytes == 0); ++n) {
    std::free(blocks_[n].p);
    kept_ -= blocks_[n].written;
  }
  blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace engine::render
