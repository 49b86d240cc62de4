#include "engine/base/WorkerPool.h"

#include <system_error>
#include <utility>

namespace stage {

WorkerPool::WorkerPool(unsigned threadCount) {
    const unsigned wanted = threadCount > 0 ? threadCount : 1;
    threads_.reserve(wanted);
    for (unsigned i = 0; i < wanted; ++i) {
        try {
            threads_.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            break;  // out of threads: the pool works with those it has
        }
    }
    if (threads_.empty()) {
        // Nothing would ever take a queued task: post() runs them on the caller.
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
}

WorkerPool::~WorkerPool() {
    shutdown();
}

void WorkerPool::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    std::lock_guard<std::mutex> lock(joinMutex_);
    for (std::thread& thread : threads_) {
        if (!thread.joinable()) continue;
        // A task that ends the process cannot wait for its own thread.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
}

void WorkerPool::post(std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!quit_) {
            tasks_.push_back(std::move(task));
            ++unfinished_;
            wake_.notify_one();
            return;
        }
    }
    runCaught(task);
}

size_t WorkerPool::getPendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unfinished_;
}

void WorkerPool::runCaught(const std::function<void()>& task) {
    try {
        task();
    } catch (...) {
        // Nothing may leave a worker thread; the task's result says it failed.
    }
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !tasks_.empty(); });
            // Queued tasks still run after quit: whoever posted them may be waiting.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        runCaught(task);
        // The task's own state goes before it counts as finished, so that whoever waits
        // for the count finds nothing of it left on this thread.
        task = nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        --unfinished_;
    }
}

}  // namespace stage
