/*
 * Runs queued jobs on a changing set of threads, with all shared state guarded by one mutex.
 * enqueue starts another thread when waiting jobs outnumber idle workers, up to the limit; each
 * thread loops in work, taking jobs oldest first. A worker that ends from idleness leaves its list
 * position in ended_ for the next enqueue to join, and shutdown joins the rest.
 */
#include "backend/worker_pool.hpp"

#include <algorithm>

namespace velmora::backend {

WorkerPool::WorkerPool(std::size_t least, std::size_t most, std::chrono::milliseconds idle_end)
    : least_(least), most_(std::max(least, most)), idle_end_(idle_end) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < least_; ++i) spawn_locked();
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (shutdown_) return;
    join_ended_locked();
    jobs_.push_back(std::move(fn));
    // A woken worker leaves the idle count only once it runs, so every job beyond the idle
    // workers needs a new one.
    if (jobs_.size() > idle_ && live_ < most_) spawn_locked();
  }
  wake_.notify_one();
}

void WorkerPool::shutdown() {
  std::list<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    if (shutdown_ && threads_.empty()) return;
    shutdown_ = true;
    // Joined outside the lock, since a worker needs the mutex to finish; swapping lists keeps each
    // worker's iterator valid.
    threads.swap(threads_);
    ended_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads) {
    if (t.joinable()) t.join();
  }
}

std::size_t WorkerPool::workers() const {
  std::lock_guard lock(mutex_);
  return live_;
}

void WorkerPool::spawn_locked() {
  ++live_;
  threads_.emplace_back();
  // The caller holds the mutex, so the new thread cannot reach ended_ before its handle is stored
  // here.
  const auto self = std::prev(threads_.end());
  *self = std::thread([this, self] { work(self); });
}

void WorkerPool::join_ended_locked() {
  // An ended worker only returns after putting itself here, so the join is immediate.
  for (const auto it : ended_) {
    it->join();
    threads_.erase(it);
  }
  ended_.clear();
}

void WorkerPool::work(std::list<std::thread>::iterator self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool woken = wake_.wait_for(lock, idle_end_, [this] { return !jobs_.empty() || shutdown_; });
    --idle_;
    // Tested before shutdown_, so jobs already queued still run after shutdown begins.
    if (jobs_.empty()) {
      if (shutdown_) break;
      // With least_ 2 and live_ 3, the first worker to time out ends, and the next one stays.
      if (!woken && live_ > least_) {
        ended_.push_back(self);
        break;
      }
      continue;
    }
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
  --live_;
}

}  // namespace velmora::backend
