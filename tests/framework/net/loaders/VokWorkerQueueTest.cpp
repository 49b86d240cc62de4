#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/net/VokWorkerQueue.h"

using VokLib::VokWorkerQueue;

namespace {

// Counts its destruction, so that a reference the queue forgot to drop shows.
class Owner : public stage::Ref {
  public:
    explicit Owner(int* destroyed) : destroyed_(destroyed) {}
    ~Owner() override { ++*destroyed_; }

  private:
    int* destroyed_;
};

// Spins until the queue is idle; bounded only by the test's timeout.
void waitIdle(const VokWorkerQueue& queue) {
    while (!queue.isIdle()) std::this_thread::yield();
}

}  // namespace

TEST(VokWorkerQueue, RunsJobsOneAtATimeInOrderOnOneOtherThreadAndCountsTheRunningOne) {
    VokWorkerQueue queue;
    ASSERT_TRUE(queue.start());
    std::promise<void> started;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    auto record = [&](int i) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
    };
    queue.enqueue(nullptr, [&] {
        started.set_value();
        opened.wait();
        record(0);
    });
    for (int i = 1; i < 5; ++i) queue.enqueue(nullptr, [&record, i] { record(i); });
    started.get_future().wait();
    // The first job is running and holds the rest back.
    EXPECT_EQ(queue.pendingCount(), 5u);
    EXPECT_FALSE(queue.isIdle());
    gate.set_value();
    waitIdle(queue);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (std::thread::id id : threads) {
        EXPECT_EQ(id, threads[0]);
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(VokWorkerQueue, HoldsEachOwnerUntilItsJobHasRun) {
    int destroyed = 0;
    VokWorkerQueue queue;
    auto* owner = new Owner(&destroyed);
    unsigned referencesInJob = 0;
    queue.enqueue(owner, [&] { referencesInJob = owner->getReferenceCount(); });
    owner->release();  // the queue's reference is the only one left
    ASSERT_TRUE(queue.start());
    waitIdle(queue);
    EXPECT_EQ(referencesInJob, 1u);
    EXPECT_EQ(destroyed, 1);
}

// Jobs queued while no thread runs wait for start; stop drops them unrun and lets go of
// their owners; a later start runs what is queued afresh.
TEST(VokWorkerQueue, StopDropsQueuedJobsAndALaterStartBeginsAfresh) {
    int destroyed = 0;
    int ran = 0;
    VokWorkerQueue queue;
    for (int i = 0; i < 3; ++i) {
        auto* owner = new Owner(&destroyed);
        queue.enqueue(owner, [&ran] { ++ran; });
        owner->release();
    }
    EXPECT_EQ(queue.pendingCount(), 3u);
    queue.stop();
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_EQ(destroyed, 3);

    ASSERT_TRUE(queue.start());
    ASSERT_TRUE(queue.start());  // already running: the same thread
    queue.enqueue(nullptr, [&ran] { ++ran; });
    waitIdle(queue);
    queue.stop();
    EXPECT_EQ(ran, 1);
}

// A job may queue the next one; both run, in that order.
TEST(VokWorkerQueue, AJobMayQueueAnother) {
    VokWorkerQueue queue;
    ASSERT_TRUE(queue.start());
    std::vector<int> order;
    queue.enqueue(nullptr, [&] {
        order.push_back(1);
        queue.enqueue(nullptr, [&order] { order.push_back(2); });
    });
    waitIdle(queue);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
