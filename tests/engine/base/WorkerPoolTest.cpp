#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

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
    EXPECT_EQ(ran.load(), 250);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    EXPECT_LE(threads.size(), 3u);
}

TEST(WorkerPoolTest, AfterShutdownTasksRunOnThePostingThread) {
    WorkerPool pool(2);
    std::atomic<int> ran{0};
    for (int i = 0; i < 20; ++i) pool.post([&] { ++ran; });
    pool.shutdown();
    EXPECT_EQ(ran.load(), 20);
    std::thread::id where;
    pool.post([&] { where = std::this_thread::get_id(); });
    EXPECT_EQ(where, std::this_thread::get_id());
    pool.post([] { throw std::runtime_error("task failed"); });
    pool.shutdown();  // again: nothing to do
}

TEST(WorkerPoolTest, CountsEveryTaskUntilItHasFinished) {
    WorkerPool pool(1);
    EXPECT_EQ(pool.getPendingCount(), 0u);
    std::promise<void> started, gate;
    std::shared_future<void> opened = gate.get_future().share();
    pool.post([&] {
        started.set_value();
        opened.wait();
    });
    pool.post([] { throw std::runtime_error("task failed"); });
    pool.post([] {});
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

}  // namespace
}  // namespace stage
