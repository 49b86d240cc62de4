#include "engine/base/WorkerPool.h"

#include <algorithm>
#include <utility>

namespace stage {

WorkerPool::WorkerPool(unsigned threadCount) : threadCount_(std::max(1u, threadCount)) {
    threads_.reserve(threadCount_);
    for (unsigned i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { run(); });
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
            wake_.notify_one();
            return;
        }
    }
    try {
        task();
    } catch (...) {
        // As on a worker: the task's result says it failed.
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
        try {
            task();
        } catch (...) {
            // Nothing may leave a worker thread; the task's result says it failed.
        }
    }
}

}  // namespace stage
