#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace stage {

// A fixed number of threads that run posted tasks, first posted first started.
// shutdown() (and the destructor) lets the threads finish every task already posted,
// then joins them. post() and shutdown() may be called from any thread; tasks run on the
// pool's threads, and anything a task throws is caught there and dropped (a task reports
// failure through its own result instead).
class WorkerPool {
  public:
    // Starts the threads (at least one).
    explicit WorkerPool(unsigned threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a task for the next free thread; after shutdown() runs it here and now.
    void post(std::function<void()> task);
    // Runs the tasks already posted to their end and joins the threads (once; later calls
    // return at once).
    void shutdown();
    unsigned getThreadCount() const { return threadCount_; }

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool quit_ = false;
    unsigned threadCount_;
    std::vector<std::thread> threads_;
    std::mutex joinMutex_;
};

}  // namespace stage
