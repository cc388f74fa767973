#include "engine/render/pixel_pool.hpp"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine::render {

namespace {
// Handing a large block back to the system unmaps its pages: a couple of milliseconds for a
// full-screen copy's at the larger devices, paid by the frame that lets it go (the one after a
// screen is built). A worker frees those; small blocks are freed at once.
class Freer {
 public:
  static constexpr std::size_t kLarge = std::size_t{1} << 20;

  void free(void* p, std::size_t written) {
    if (!p) return;
    if (written < kLarge) {
      std::free(p);
      return;
    }
    {
      std::lock_guard<std::mutex> l(m_);
      if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
      queue_.push_back(p);
    }
    cv_.notify_one();
  }

  ~Freer() {
    {
      std::lock_guard<std::mutex> l(m_);
      stop_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable()) thread_.join();
    for (void* p : queue_) std::free(p);
  }

 private:
  void work() {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      cv_.wait(l, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      std::vector<void*> batch;
      batch.swap(queue_);
      l.unlock();
      for (void* p : batch) std::free(p);
      l.lock();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::vector<void*> queue_;
  bool stop_ = false;
  std::thread thread_;
};

Freer& freer() {
  static Freer f;
  return f;
}
}  // namespace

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
    freer().free(blocks_.front().p, blocks_.front().written);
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
    freer().free(blocks_[n].p, blocks_[n].written);
    kept_ -= blocks_[n].written;
  }
  blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace engine::render
