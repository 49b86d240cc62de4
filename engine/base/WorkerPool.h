#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace stage {

// A fixed number of threads that run posted tasks, first posted first started. The
// destructor lets the threads finish every task already posted, then joins them.
// post() may be called from any thread; tasks run on the pool's threads, and anything
// a task throws is caught there and dropped (a task reports failure through its own
// result instead).
class WorkerPool {
  public:
    // Starts the threads (at least one).
    explicit WorkerPool(unsigned threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a task for the next free thread.
    void post(std::function<void()> task);
    unsigned getThreadCount() const { return static_cast<unsigned>(threads_.size()); }

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool quit_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace stage
