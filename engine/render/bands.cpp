#include "engine/render/bands.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::render {

namespace {

// A few threads waiting for bands. A loop's bands are taken one by one, by the calling thread as
// well, and there are several per thread: a worker slow to wake, or on a slower processor, only
// leaves more of them to the others. The pixel loops call no library that keeps per-thread state.
class Pool {
 public:
  static constexpr int kBandsPerThread = 4;

  Pool() {
    const unsigned cpus = std::thread::hardware_concurrency();
    const int n = cpus > 1 ? static_cast<int>(std::min(cpus - 1, kMostWorkers)) : 0;
    for (int i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
  }
  ~Pool() {
    {
      std::lock_guard<std::mutex> l(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  int workers() const { return static_cast<int>(threads_.size()); }

  void run(int rows, int bands, const std::function<void(int, int, int)>& fn) {
    std::lock_guard<std::mutex> one(callers_);
    {
      std::lock_guard<std::mutex> l(m_);
      job_ = &fn;
      rows_ = rows;
      bands_ = bands;
      next_.store(0);
      left_ = bands;
      ++generation_;
    }
    wake_.notify_all();
    take(fn, rows, bands);
    std::unique_lock<std::mutex> l(m_);
    done_.wait(l, [&] { return left_ == 0 && busy_ == 0; });
    job_ = nullptr;
  }

 private:
  static constexpr unsigned kMostWorkers = 3;

  // Band i of `bands` over `rows`: rows [rows * i / bands, rows * (i + 1) / bands).
  void take(const std::function<void(int, int, int)>& fn, int rows, int bands) {
    for (int i; (i = next_.fetch_add(1)) < bands;) {
      const auto first = static_cast<int>(static_cast<std::int64_t>(rows) * i / bands);
      const auto last = static_cast<int>(static_cast<std::int64_t>(rows) * (i + 1) / bands);
      fn(i, first, last);
      std::lock_guard<std::mutex> l(m_);
      if (--left_ == 0) done_.notify_all();
    }
  }

  void work() {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      wake_.wait(l, [&] { return stop_ || (generation_ != seen && job_); });
      if (stop_) return;
      seen = generation_;
      const std::function<void(int, int, int)>* job = job_;
      const int rows = rows_, bands = bands_;
      // Counted while it may take a band: the caller waits for it before the next loop resets
      // the bands.
      ++busy_;
      l.unlock();
      take(*job, rows, bands);
      l.lock();
      if (--busy_ == 0 && left_ == 0) done_.notify_all();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex callers_;
  std::mutex m_;
  std::condition_variable wake_, done_;
  const std::function<void(int, int, int)>* job_ = nullptr;
  int rows_ = 0, bands_ = 0, left_ = 0, busy_ = 0;
  std::atomic<int> next_{0};
  std::uint64_t generation_ = 0;
  bool stop_ = false;
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

int Bands::count(int rows, std::int64_t rowPixels) {
  if (rows < 2 || static_cast<std::int64_t>(rows) * rowPixels < kWorthPixels) return 1;
  const int threads = pool().workers() + 1;
  return threads == 1 ? 1 : std::min(rows, threads * Pool::kBandsPerThread);
}

void Bands::run(int rows, int bands, const std::function<void(int, int, int)>& fn) {
  pool().run(rows, bands, fn);
}

}  // namespace engine::render
