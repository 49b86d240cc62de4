#include "engine/base/WorkerPool.h"

#include <algorithm>
#include <utility>

namespace stage {

WorkerPool::WorkerPool(unsigned threadCount) {
    threads_.reserve(std::max(1u, threadCount));
    for (unsigned i = 0; i < std::max(1u, threadCount); ++i)
        threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::post(std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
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
