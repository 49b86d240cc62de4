#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace stage {
class Ref;
}

namespace VokLib {

// One background thread that runs jobs one at a time, in the order they were queued. A
// job's owner is retained from enqueue until its job has run (or was dropped), so the
// caller may let go of it at once. Destruction stops the thread: the job running
// finishes, those still queued are dropped without running. Any thread, except that
// stop and destruction must not run on the worker itself.
class VokWorkerQueue {
  public:
    VokWorkerQueue() = default;
    ~VokWorkerQueue();
    VokWorkerQueue(const VokWorkerQueue&) = delete;
    VokWorkerQueue& operator=(const VokWorkerQueue&) = delete;

    // Starts the thread unless it runs; false when no thread can be started.
    bool start();
    // Queues job to run on the worker, retaining owner (may be null) until then. A job
    // queued while the thread is not running waits for start.
    void enqueue(stage::Ref* owner, std::function<void()> job);
    // Jobs queued or running; 0 means every job queued so far has finished.
    size_t pendingCount() const;
    // Whether every job queued so far has finished.
    bool isIdle() const { return pendingCount() == 0; }
    // Lets the running job finish, drops the queued ones (releasing their owners) and
    // joins the thread. A later start begins afresh.
    void stop();

  private:
    struct Job {
        stage::Ref* owner = nullptr;
        std::function<void()> work;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;  // guarded by mutex_
    bool busy_ = false;      // a job is running; guarded by mutex_
    bool quit_ = false;      // guarded by mutex_
    std::thread thread_;     // started and joined under startStopMutex_
    std::mutex startStopMutex_;
};

}  // namespace VokLib
