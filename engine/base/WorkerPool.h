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
    // How the pool's threads compete with the rest of the process for the CPUs.
    enum class Priority {
        Normal,      // as the thread that made the pool
        Background,  // below the GL thread: work that a frame must not wait behind
    };

    // How many threads a pool that would like `wanted` should start: no more than the CPUs
    // this process may run on (its affinity mask, or the machine's cores when that cannot
    // be read) less one for the GL thread, and at least one. Every pool of the engine is
    // sized through it. Any thread (the mask read is the calling thread's, which a new
    // thread inherits).
    static unsigned threadCountFor(unsigned wanted);

    // Starts the threads (at least one). When the system refuses a thread, the pool runs
    // with those it got; getThreadCount() is 0 when it got none.
    explicit WorkerPool(unsigned threadCount, Priority priority = Priority::Normal);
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
    void run(Priority priority);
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
