#include "engine/base/WorkerPool.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#define STAGE_LINUX_THREADS 1
#endif

namespace stage {

namespace {

#ifdef STAGE_LINUX_THREADS
// A background thread's nice value above the thread that made it. Not SCHED_IDLE: that
// runs a thread only on a CPU nobody else wants, so while the GL thread and the GL
// rasteriser keep a small machine's CPUs busy a decode would not move at all, and a screen
// that waits for its decodes (TextureCache::preload) would wait for the machine to fall
// idle. At nice +10 the scheduler gives a worker about a tenth of a CPU it shares with
// the frame (weight 110 against 1024) and the whole of a CPU nobody else uses. Raising
// one's own nice needs no privilege.
constexpr int kBackgroundNice = 10;
#endif

// The CPUs the calling thread may run on; 0 when that cannot be told.
unsigned usableCpuCount() {
#ifdef STAGE_LINUX_THREADS
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    return std::thread::hardware_concurrency();
}

// Lowers the calling thread's priority as asked; a refusal leaves it as it was.
void takePriority(WorkerPool::Priority priority) {
    if (priority != WorkerPool::Priority::Background) return;
#ifdef STAGE_LINUX_THREADS
    // On Linux PRIO_PROCESS with a thread id sets that one thread's nice value.
    const id_t self = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, self);
    if (errno != 0) return;
    setpriority(PRIO_PROCESS, self, std::min(current + kBackgroundNice, 19));
#endif
}

}  // namespace

unsigned WorkerPool::threadCountFor(unsigned wanted) {
    const unsigned cpus = usableCpuCount();
    // One CPU stays for the GL thread; with one CPU, one worker still runs beside it.
    const unsigned spare = cpus > 1 ? cpus - 1 : 1;
    return std::max(1u, std::min(wanted, spare));
}

WorkerPool::WorkerPool(unsigned threadCount, Priority priority) {
    const unsigned wanted = threadCount > 0 ? threadCount : 1;
    threads_.reserve(wanted);
    for (unsigned i = 0; i < wanted; ++i) {
        try {
            threads_.emplace_back([this, priority] { run(priority); });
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

void WorkerPool::run(Priority priority) {
    takePriority(priority);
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
