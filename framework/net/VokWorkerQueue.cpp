#include "framework/net/VokWorkerQueue.h"

#include <system_error>
#include <utility>

#include "engine/base/Ref.h"

namespace VokLib {

VokWorkerQueue::~VokWorkerQueue() {
    stop();
}

bool VokWorkerQueue::start() {
    std::lock_guard<std::mutex> startStop(startStopMutex_);
    if (thread_.joinable()) return true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = false;
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void VokWorkerQueue::enqueue(stage::Ref* owner, std::function<void()> job) {
    if (owner) owner->retain();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({owner, std::move(job)});
    }
    wake_.notify_one();
}

size_t VokWorkerQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + (busy_ ? 1 : 0);
}

void VokWorkerQueue::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        // No lock is held while the job runs: it may queue more.
        job.work();
        if (job.owner) job.owner->release();
        std::lock_guard<std::mutex> lock(mutex_);
        busy_ = false;
    }
}

void VokWorkerQueue::stop() {
    std::lock_guard<std::mutex> startStop(startStopMutex_);
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (Job& job : dropped)
        if (job.owner) job.owner->release();
}

}  // namespace VokLib
