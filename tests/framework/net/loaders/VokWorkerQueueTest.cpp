#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/BackgroundWork.h"
#include "engine/director/Director.h"
#include "framework/net/VokWorkerQueue.h"

using VokLib::VokWorkerQueue;

namespace {

// Counts its destruction and keeps the thread it died on, so that a reference the queue
// forgot to drop, or dropped on its worker, shows.
class Owner : public stage::Ref {
  public:
    explicit Owner(int* destroyed, std::thread::id* diedOn = nullptr)
        : destroyed_(destroyed), diedOn_(diedOn) {}
    ~Owner() override {
        ++*destroyed_;
        if (diedOn_) *diedOn_ = std::this_thread::get_id();
    }

  private:
    int* destroyed_;
    std::thread::id* diedOn_;
};

void nextFrame() {
    stage::Director::getInstance()->mainLoop(1.0f / 60);
}

// Spins until the queue is idle; bounded only by the test's timeout.
void waitIdle(const VokWorkerQueue& queue) {
    while (!queue.isIdle()) std::this_thread::yield();
}

}  // namespace

TEST(VokWorkerQueue, RunsJobsOneAtATimeInOrderOnOneOtherThreadAndCountsTheRunningOne) {
    const size_t before = stage::BackgroundWork::pendingCount();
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
    // The first job is running and holds the rest back; the engine's list of background
    // work counts them too.
    EXPECT_EQ(queue.pendingCount(), 5u);
    EXPECT_FALSE(queue.isIdle());
    EXPECT_EQ(stage::BackgroundWork::pendingCount(), before + 5);
    gate.set_value();
    waitIdle(queue);
    EXPECT_EQ(stage::BackgroundWork::pendingCount(), before);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (std::thread::id id : threads) {
        EXPECT_EQ(id, threads[0]);
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

// The worker never drops the last reference to an owner: when everyone else let go while
// the job ran, the owner goes back to the GL thread and dies there on the next frame.
TEST(VokWorkerQueue, HoldsEachOwnerUntilItsJobHasRunThenLetsGoOnTheGLThread) {
    int destroyed = 0;
    std::thread::id diedOn;
    VokWorkerQueue queue;
    auto* owner = new Owner(&destroyed, &diedOn);
    unsigned referencesInJob = 0;
    queue.enqueue(owner, [&] { referencesInJob = owner->getReferenceCount(); });
    owner->release();  // the queue's reference is the only one left
    ASSERT_TRUE(queue.start());
    waitIdle(queue);
    EXPECT_EQ(referencesInJob, 1u);
    EXPECT_EQ(destroyed, 0);  // on its way back
    nextFrame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(diedOn, std::this_thread::get_id());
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
    // A finished job whose owner has not gone back to the GL thread yet: stop lets go.
    auto* owner = new Owner(&destroyed);
    queue.enqueue(owner, [&ran] { ++ran; });
    owner->release();
    waitIdle(queue);
    queue.stop();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(destroyed, 4);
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

// Whatever a job throws ends on the worker: the queue goes on, and the owner goes back.
TEST(VokWorkerQueue, AJobThatThrowsTakesNeitherTheWorkerNorItsOwnerAlong) {
    int destroyed = 0;
    VokWorkerQueue queue;
    ASSERT_TRUE(queue.start());
    auto* owner = new Owner(&destroyed);
    queue.enqueue(owner, [] { throw std::runtime_error("job failed"); });
    owner->release();
    bool ranAfter = false;
    queue.enqueue(nullptr, [&] { ranAfter = true; });
    waitIdle(queue);
    nextFrame();
    EXPECT_TRUE(ranAfter);
    EXPECT_EQ(destroyed, 1);
}
