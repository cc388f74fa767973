#include "engine/render/bands.hpp"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::render {

namespace {

// A few threads waiting for bands. A loop's bands are taken one by one, by the calling thread as
// well, and there are several per thread: a worker slow to wake, or on a slower processor, only
// leaves more of them to the others. The pixel loops call no library that keeps per-thread state.
// Between the loops of a frame the threads poll for the next one for a while before they sleep:
// a frame's loops come a fraction of a millisecond apart, and a worker woken from its sleep
// arrives tens of microseconds late, when a small loop is nearly done.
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
      left_.store(bands);
      generation_.fetch_add(1, std::memory_order_release);
      if (sleepers_ > 0) wake_.notify_all();
    }
    take(fn, rows, bands);
    // The last bands are most often a few microseconds off: waited for without sleeping first.
    auto done = [&] {
      return left_.load(std::memory_order_acquire) == 0 && busy_.load(std::memory_order_acquire) == 0;
    };
    poll(done);
    std::unique_lock<std::mutex> l(m_);
    done_.wait(l, done);
    job_ = nullptr;
  }

 private:
  static constexpr unsigned kMostWorkers = 3;
  // How long a thread polls for the next loop (or the caller for the last bands) before it sleeps.
  static constexpr std::chrono::microseconds kPolled{200};

  // Polls `ready` for up to kPolled; returns what it last said.
  template <class Ready>
  static bool poll(Ready&& ready) {
    const auto until = std::chrono::steady_clock::now() + kPolled;
    for (;;) {
      for (int i = 0; i < 32; ++i) {
        if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
      }
      if (std::chrono::steady_clock::now() >= until) return ready();
    }
  }

  // Band i of `bands` over `rows`: rows [rows * i / bands, rows * (i + 1) / bands).
  void take(const std::function<void(int, int, int)>& fn, int rows, int bands) {
    for (int i; (i = next_.fetch_add(1)) < bands;) {
      const auto first = static_cast<int>(static_cast<std::int64_t>(rows) * i / bands);
      const auto last = static_cast<int>(static_cast<std::int64_t>(rows) * (i + 1) / bands);
      fn(i, first, last);
      if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard<std::mutex> l(m_);
        done_.notify_all();
      }
    }
  }

  void work() {
#ifdef SCHED_BATCH
    // A worker woken for a loop does not push the thread that woke it off its processor: that
    // thread takes bands too, and the loop is done sooner by both than by the worker alone.
    sched_param batch{};
    batch.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
    std::uint64_t seen = 0;
    for (;;) {
      poll([&] { return generation_.load(std::memory_order_acquire) != seen; });
      std::unique_lock<std::mutex> l(m_);
      auto ready = [&] { return stop_ || (generation_.load(std::memory_order_relaxed) != seen && job_); };
      if (!ready()) {
        ++sleepers_;
        wake_.wait(l, ready);
        --sleepers_;
      }
      if (stop_) return;
      seen = generation_.load(std::memory_order_relaxed);
      const std::function<void(int, int, int)>* job = job_;
      const int rows = rows_, bands = bands_;
      // Counted while it may take a band: the caller waits for it before the next loop resets
      // the bands.
      busy_.fetch_add(1, std::memory_order_acq_rel);
      l.unlock();
      take(*job, rows, bands);
      if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1 && left_.load(std::memory_order_acquire) == 0) {
        std::lock_guard<std::mutex> g(m_);
        done_.notify_all();
      }
    }
  }

  std::vector<std::thread> threads_;
  std::mutex callers_;
  std::mutex m_;
  std::condition_variable wake_, done_;
  const std::function<void(int, int, int)>* job_ = nullptr;
  int rows_ = 0, bands_ = 0, sleepers_ = 0;
  std::atomic<int> next_{0}, left_{0}, busy_{0};
  std::atomic<std::uint64_t> generation_{0};
  bool stop_ = false;
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

void Bands::startWorkers() { pool(); }

int Bands::count(int rows, std::int64_t rowPixels) {
  if (rows < 2 || static_cast<std::int64_t>(rows) * rowPixels < kWorthPixels) return 1;
  const int threads = pool().workers() + 1;
  return threads == 1 ? 1 : std::min(rows, threads * Pool::kBandsPerThread);
}

double BandsChoice::Way::median() const {
  double v[kKept];
  std::copy(ns, ns + count, v);
  std::nth_element(v, v + count / 2, v + count);
  return v[count / 2];
}

bool BandsChoice::banded() {
  std::lock_guard<std::mutex> l(m_);
  const unsigned run = runs_++;
  // Each way is tried before either is chosen.
  if (ways_[0].count == 0) return false;
  if (ways_[1].count == 0) return true;
  const bool faster = ways_[1].median() < ways_[0].median();
  return run % kProbeEvery == kProbeEvery - 1 ? !faster : faster;
}

void BandsChoice::record(bool banded, double nsPerPixel) {
  std::lock_guard<std::mutex> l(m_);
  Way& w = ways_[banded ? 1 : 0];
  w.ns[w.next] = nsPerPixel;
  w.next = (w.next + 1) % kKept;
  w.count = std::min(w.count + 1, kKept);
}

void Bands::run(BandsChoice& choice, int rows, int bands, std::int64_t pixels,
                const std::function<void(int, int, int)>& fn) {
  const bool banded = choice.banded();
  const auto began = std::chrono::steady_clock::now();
  if (banded) {
    pool().run(rows, bands, fn);
  } else {
    fn(0, 0, rows);
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - began;
  choice.record(banded, took.count() / static_cast<double>(pixels));
}

}  // namespace engine::render
