/*
 * Drives worker pools through atomics, thread ids, promises and, on Linux, the kernel's affinity
 * and nice values. Where a test reads what pool tasks wrote, it first ends the pool's scope or
 * calls shutdown, the points by which posted work must have run. The tasks capture test locals by
 * reference, so those locals are declared ahead of the pool and outlive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "engine/base/WorkerPool.h"

namespace stage {
namespace {

TEST(WorkerPoolTest, EveryPostedTaskRunsOnAPoolThreadBeforeThePoolIsGone) {
    std::atomic<int> ran{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    {
        WorkerPool pool(3);
        EXPECT_EQ(pool.getThreadCount(), 3u);
        for (int i = 0; i < 200; ++i) {
            pool.post([&] {
                {
                    // The set needs the lock because three threads insert into it; the counter
                    // below is atomic and stays outside.
                    std::lock_guard<std::mutex> lock(mutex);
                    threads.insert(std::this_thread::get_id());
                }
                ++ran;
            });
        }
        // One that throws takes neither its thread nor the tasks after it along.
        pool.post([] { throw std::runtime_error("task failed"); });
        for (int i = 0; i < 50; ++i) pool.post([&] { ++ran; });
    }
    // 200 tasks before the throwing one plus 50 after it; the throwing task adds nothing.
    EXPECT_EQ(ran.load(), 250);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    // An upper bound only: a quick thread may take many tasks and leave another with none.
    EXPECT_LE(threads.size(), 3u);
}

TEST(WorkerPoolTest, AfterShutdownTasksRunOnThePostingThread) {
    WorkerPool pool(2);
    std::atomic<int> ran{0};
    for (int i = 0; i < 20; ++i) pool.post([&] { ++ran; });
    pool.shutdown();
    EXPECT_EQ(ran.load(), 20);
    std::thread::id where;
    // A plain variable is enough here, since the task runs inside post, before it returns, on this
    // same thread.
    pool.post([&] { where = std::this_thread::get_id(); });
    EXPECT_EQ(where, std::this_thread::get_id());
    // The exception has to stay inside post; if it escaped, it would fail this test.
    pool.post([] { throw std::runtime_error("task failed"); });
    pool.shutdown();  // again: nothing to do
}

TEST(WorkerPoolTest, CountsEveryTaskUntilItHasFinished) {
    WorkerPool pool(1);
    EXPECT_EQ(pool.getPendingCount(), 0u);
    std::promise<void> started, gate;
    std::shared_future<void> opened = gate.get_future().share();
    // With a single thread, this task blocks the whole pool until the gate opens, so the two
    // posted next must stay queued.
    pool.post([&] {
        started.set_value();
        opened.wait();
    });
    pool.post([] { throw std::runtime_error("task failed"); });
    pool.post([] {});
    // Without this wait the first task might still be queued when the count is read.
    started.get_future().wait();
    EXPECT_EQ(pool.getPendingCount(), 3u);  // one running, two queued
    gate.set_value();
    // Bounded only by the test's timeout: the tasks end on the pool's thread.
    while (pool.getPendingCount() > 0) std::this_thread::yield();
    pool.shutdown();
    pool.post([] {});  // runs here: never pending
    EXPECT_EQ(pool.getPendingCount(), 0u);
}

TEST(WorkerPoolTest, ZeroThreadsMeansOne) {
    std::atomic<bool> ran{false};
    {
        WorkerPool pool(0);
        EXPECT_EQ(pool.getThreadCount(), 1u);
        pool.post([&] { ran = true; });
    }
    EXPECT_TRUE(ran.load());
}

#ifdef __linux__
// The nice value of the calling thread.
int ownNice() {
    // On Linux the nice value belongs to a thread, so the thread id is passed where a process id
    // would normally go.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

TEST(WorkerPoolTest, PoolsAreSizedFromTheCpusTheThreadMayUseLessOne) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) cpus.push_back(cpu);
    ASSERT_FALSE(cpus.empty());

    // For masks of the first 1, 2, 3... CPUs this thread may use, each in a thread of its
    // own, as a process started under `taskset` would be.
    const size_t largest = std::min<size_t>(cpus.size(), 6);
    for (size_t allowed = 1; allowed <= largest; ++allowed) {
        struct Seen {
            bool masked = false;
            unsigned forOne = 0, forTwo = 0, forFour = 0, started = 0;
        } seen;
        // The mask is narrowed on a throwaway thread, which leaves the test's own thread with all
        // its CPUs for the next round.
        std::thread probe([&] {
            cpu_set_t mask;
            CPU_ZERO(&mask);
            for (size_t i = 0; i < allowed; ++i) CPU_SET(cpus[i], &mask);
            // Only recorded here: an ASSERT inside the lambda would leave just the lambda, so the
            // check follows the join.
            seen.masked = pthread_setaffinity_np(pthread_self(), sizeof mask, &mask) == 0;
            seen.forOne = WorkerPool::threadCountFor(1);
            seen.forTwo = WorkerPool::threadCountFor(2);
            seen.forFour = WorkerPool::threadCountFor(4);
            WorkerPool pool(WorkerPool::threadCountFor(4));
            seen.started = pool.getThreadCount();
        });
        probe.join();
        ASSERT_TRUE(seen.masked) << allowed << " CPUs";
        // One CPU is left free unless there is only one. With 3 allowed, spare is 2, so requests
        // for 1, 2 and 4 give 1, 2 and 2.
        const unsigned spare = allowed > 1 ? static_cast<unsigned>(allowed - 1) : 1u;
        EXPECT_EQ(seen.forOne, 1u) << allowed << " CPUs";
        EXPECT_EQ(seen.forTwo, std::min(2u, spare)) << allowed << " CPUs";
        EXPECT_EQ(seen.forFour, std::min(4u, spare)) << allowed << " CPUs";
        EXPECT_EQ(seen.started, std::min(4u, spare)) << allowed << " CPUs";
    }
}

TEST(WorkerPoolTest, BackgroundThreadsRunTenNiceStepsBelowTheirMaker) {
    const int maker = ownNice();
    for (WorkerPool::Priority priority :
         {WorkerPool::Priority::Normal, WorkerPool::Priority::Background}) {
        std::promise<int> seen;
        {
            WorkerPool pool(1, priority);
            pool.post([&] { seen.set_value(ownNice()); });
        }
        // Nice values end at 19: a maker at 0 gives 10, a maker at 12 gives 19 and not 22.
        const int expected =
            priority == WorkerPool::Priority::Background ? std::min(maker + 10, 19) : maker;
        EXPECT_EQ(seen.get_future().get(), expected);
    }
    EXPECT_EQ(ownNice(), maker) << "the maker's own priority stays";
}
#endif

}  // namespace
}  // namespace stage
