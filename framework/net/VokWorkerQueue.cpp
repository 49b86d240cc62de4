#include "framework/net/VokWorkerQueue.h"

#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/WorkerPool.h"
#include "engine/core/Scheduler.h"

namespace VokLib {

// Owners whose jobs have run. The worker only adds to the list; the GL thread (or stop)
// releases them, so no owner is ever destroyed on the worker.
struct VokWorkerQueue::Finished {
    std::mutex mutex;
    std::vector<stage::Ref*> owners;  // guarded by mutex

    void add(stage::Ref* owner) {
        std::lock_guard<std::mutex> lock(mutex);
        owners.push_back(owner);
    }
    void releaseAll() {
        std::vector<stage::Ref*> taken;
        {
            std::lock_guard<std::mutex> lock(mutex);
            taken.swap(owners);
        }
        for (stage::Ref* owner : taken) owner->release();
    }
};

VokWorkerQueue::VokWorkerQueue()
    : finished_(std::make_shared<Finished>()),
      registration_(stage::BackgroundWork::add({[this] { return pendingCount(); }, nullptr})) {}

VokWorkerQueue::~VokWorkerQueue() {
    registration_.remove();
    stop();
}

bool VokWorkerQueue::start() {
    std::lock_guard<std::mutex> startStop(startStopMutex_);
    if (pool_) return true;
    auto pool = std::make_unique<stage::WorkerPool>(1);
    if (pool->getThreadCount() == 0) return false;
    pool_ = std::move(pool);
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = true;
    // Jobs queued while no thread ran, one pool task each.
    for (size_t i = 0; i < queue_.size(); ++i) pool_->post([this] { runNext(); });
    return true;
}

void VokWorkerQueue::enqueue(stage::Ref* owner, std::function<void()> job) {
    if (owner) owner->retain();
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({owner, std::move(job)});
    if (running_) pool_->post([this] { runNext(); });
}

size_t VokWorkerQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + (busy_ ? 1 : 0);
}

void VokWorkerQueue::runNext() {
    Job job;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Each queued job has a pool task; the tasks of jobs stop dropped find none.
        if (queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
    }
    // No lock is held while the job runs: it may queue more.
    try {
        if (job.work) job.work();
    } catch (...) {
        // Nothing may leave the worker; the job's own result says it failed.
    }
    job.work = nullptr;
    if (job.owner) handBack(job.owner);
    std::lock_guard<std::mutex> lock(mutex_);
    busy_ = false;
}

void VokWorkerQueue::handBack(stage::Ref* owner) {
    try {
        finished_->add(owner);
    } catch (...) {
        // Out of memory: let go here rather than hold the owner for ever.
        owner->release();
        return;
    }
    try {
        stage::Scheduler::getMain()->performOnMainThread(
            [finished = finished_] { finished->releaseAll(); });
    } catch (...) {
        // The next job's hand-back, or stop, releases it.
    }
}

void VokWorkerQueue::stop() {
    std::lock_guard<std::mutex> startStop(startStopMutex_);
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        dropped.swap(queue_);
    }
    if (pool_) {
        // The running job finishes; the tasks of the dropped ones find nothing to run.
        pool_->shutdown();
        pool_.reset();
    }
    for (Job& job : dropped)
        if (job.owner) job.owner->release();
    finished_->releaseAll();
}

}  // namespace VokLib
