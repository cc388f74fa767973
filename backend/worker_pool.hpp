#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::backend {

// The HTTP server's workers. The server gives a connection to one worker for as long as it is
// kept alive, idle or not, so a fixed number of workers lets idle clients hold every one of them
// while a new connection waits out the keep-alive timeout. Here a connection that finds no idle
// worker gets a new one (up to `most`); workers above `least` end after `idle_end` without work.
class WorkerPool : public httplib::TaskQueue {
 public:
  WorkerPool(std::size_t least, std::size_t most,
             std::chrono::milliseconds idle_end = std::chrono::seconds(30));
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;

  std::size_t workers() const;

 private:
  void spawn_locked();
  void work(std::list<std::thread>::iterator self);
  void join_ended_locked();

  const std::size_t least_;
  const std::size_t most_;
  const std::chrono::milliseconds idle_end_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::list<std::thread> threads_;
  std::vector<std::list<std::thread>::iterator> ended_;
  std::size_t live_ = 0;
  std::size_t idle_ = 0;
  bool shutdown_ = false;
};

}  // namespace velmora::backend
