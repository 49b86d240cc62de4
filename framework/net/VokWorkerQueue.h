#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/BackgroundWork.h"

namespace stage {
class Ref;
class WorkerPool;
}  // namespace stage

namespace VokLib {

// One background thread (an engine WorkerPool of one) that runs jobs one at a time, in
// the order they were queued. A job's owner is retained from enqueue until its job has
// run (or was dropped), so the caller may let go of it at once; the worker never drops
// the last reference: after the job the owner goes back to the GL thread, which releases
// it at the start of the next frame. Destruction stops the thread: the job running
// finishes, those still queued are dropped without running. The queue's pending jobs
// count in the engine's BackgroundWork. Any thread, except that stop and destruction must
// not run on the worker itself.
class VokWorkerQueue {
  public:
    VokWorkerQueue();
    ~VokWorkerQueue();
    VokWorkerQueue(const VokWorkerQueue&) = delete;
    VokWorkerQueue& operator=(const VokWorkerQueue&) = delete;

    // Starts the thread unless it runs; false when no thread can be started.
    bool start();
    // Queues job to run on the worker, retaining owner (may be null) until then. A job
    // queued while the thread is not running waits for start. Whatever the job throws ends
    // on the worker; the job takes its own failure path before it lets anything escape.
    void enqueue(stage::Ref* owner, std::function<void()> job);
    // Jobs queued or running; 0 means every job queued so far has finished.
    size_t pendingCount() const;
    // Whether every job queued so far has finished.
    bool isIdle() const { return pendingCount() == 0; }
    // Lets the running job finish, drops the queued ones and joins the thread; the owners
    // of dropped and finished jobs are released here. A later start begins afresh.
    void stop();

  private:
    struct Job {
        stage::Ref* owner = nullptr;
        std::function<void()> work;
    };
    struct Finished;
    // One pool task: runs the job at the front of the queue, if any is left.
    void runNext();
    // Sends a finished job's owner to the GL thread for release. Worker.
    void handBack(stage::Ref* owner);

    mutable std::mutex mutex_;
    std::deque<Job> queue_;  // guarded by mutex_
    bool busy_ = false;      // a job is running; guarded by mutex_
    bool running_ = false;   // between start and stop: jobs go to the pool; guarded by mutex_
    std::unique_ptr<stage::WorkerPool> pool_;  // made and shut down under startStopMutex_
    std::mutex startStopMutex_;
    // Owners of finished jobs on their way back to the GL thread; shared with the
    // functions queued on the main scheduler, which may run after this queue is gone.
    std::shared_ptr<Finished> finished_;
    stage::BackgroundWork::Registration registration_;
};

}  // namespace VokLib
