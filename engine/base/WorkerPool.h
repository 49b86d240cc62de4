#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace stage {

// A fixed number of threads that run posted tasks, first posted first started (one
// thread runs them one at a time, in order). shutdown() (and the destructor) lets the
// threads finish every task already posted, then joins them. post(), getPendingCount()
// and shutdown() may be called from any thread; tasks run on the pool's threads, and
// anything a task throws is caught there and dropped (a task reports failure through its
// own result instead).
class WorkerPool {
  public:
    // Starts the threads (at least one). When the system refuses a thread, the pool runs
    // with those it got; getThreadCount() is 0 when it got none.
    explicit WorkerPool(unsigned threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a task for the next free thread; after shutdown(), or without threads, runs
    // it here and now.
    void post(std::function<void()> task);
    // Runs the tasks already posted to their end and joins the threads (once; later calls
    // return at once).
    void shutdown();
    // The threads that started.
    unsigned getThreadCount() const { return static_cast<unsigned>(threads_.size()); }
    // Tasks posted that have not finished yet: queued or running.
    size_t getPendingCount() const;

  private:
    void run();
    // Runs a task; whatever it throws ends here.
    static void runCaught(const std::function<void()>& task);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;  // guarded by mutex_
    size_t unfinished_ = 0;                    // queued and running; guarded by mutex_
    bool quit_ = false;                        // guarded by mutex_
    std::vector<std::thread> threads_;
    std::mutex joinMutex_;
};

}  // namespace stage
