// The scheduler's intervals, repeats and ownership, pausing of a node's actions and
// schedules, and resuming a target from another thread.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/action/MoveBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/DirectorTest.h"

using namespace stage;
using kirotest::framesReaching;

namespace {

// A node whose schedules leave countable traces. The counters are plain ints, so they are read on
// the thread that steps the frames, or once no other thread is running.
class Counter : public Node {
  public:
    // The result is autoreleased: a caller that needs it for longer holds it in a RefPtr, retains
    // it or adds it to a parent.
    static Counter* create() {
        auto* counter = new Counter();
        counter->init();
        counter->autorelease();
        return counter;
    }
    void tickA(float dt) {
        ++a;
        lastDelta = dt;
    }
    void tickB(float) { ++b; }
    // Drops every schedule of this node, tickB's included, from within one of its own calls.
    void stopSelf(float) {
        ++a;
        unscheduleAllSelectors();
    }
    int a = 0, b = 0;
    float lastDelta = 0;
};

class SchedulerTest : public kirotest::DirectorTest {
  protected:
    Scheduler* scheduler() { return director()->getScheduler(); }
};

}  // namespace

TEST_F(SchedulerTest, IntervalsRepeatsAndDelays) {
    // An interval of 0 means every tick, repeat counts the calls after the first, and delay is in
    // seconds.
    struct Case {
        std::string name;
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        int expectedCalls;
    };
    // At 60 frames a second, 120 frames last 2 s. Three repeats make 4 calls, though 2 s would
    // hold 8 intervals of 0.25 s. A 1 s delay with a 0.5 s interval calls at 1.0, 1.5 and 2.0 s,
    // so 3 times.
    const std::vector<Case> cases = {
        {"every tick", 0, Scheduler::kRepeatForever, 0, 30, 30},
        {"every 0.1 s for 1 s", 0.1f, Scheduler::kRepeatForever, 0, 60, 10},
        {"every 0.25 s, three repeats", 0.25f, 3, 0, 120, 4},
        {"once after 0.5 s, not yet", 0, 0, 0.5f, framesReaching(0.5) - 1, 0},
        {"once after 0.5 s", 0, 0, 0.5f, 120, 1},
        {"after 1 s then every 0.5 s", 0.5f, Scheduler::kRepeatForever, 1.0f, 120, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Counter> counter(Counter::create());
        scheduler()->scheduleSelector(STAGE_SCHEDULE(Counter::tickA), counter.get(), c.interval,
                                      c.repeat, c.delay, false);
        driver->step(c.frames);
        EXPECT_EQ(counter->a, c.expectedCalls);
        // The scheduler holds a reference to its target, so without this the counter would outlive
        // its row and go on being called in later rows.
        scheduler()->unscheduleAllForTarget(counter.get());
    }
}

TEST_F(SchedulerTest, IntervalCallsGetTheTimeSinceTheLastCall) {
    RefPtr<Counter> counter(Counter::create());
    scheduler()->scheduleSelector(STAGE_SCHEDULE(Counter::tickA), counter.get(), 0.5f, false);
    driver->step(30);
    ASSERT_EQ(counter->a, 1);
    // The call receives the 30 frames' sum, about 0.5 s, and not the last frame's 1/60 s.
    EXPECT_NEAR(counter->lastDelta, 0.5f, 1e-4);
}

TEST_F(SchedulerTest, KeepsItsTargetAliveWhileScheduled) {
    Counter* counter = Counter::create();
    counter->retain();
    // The baseline is taken before scheduling. The tests below compare with it and do not assume
    // how many references the scheduler takes per schedule.
    unsigned before = counter->getReferenceCount();
    scheduler()->scheduleSelector(STAGE_SCHEDULE(Counter::tickA), counter, 0, false);
    scheduler()->scheduleSelector(STAGE_SCHEDULE(Counter::tickB), counter, 0, false);
    EXPECT_GT(counter->getReferenceCount(), before);
    scheduler()->unscheduleSelector(STAGE_SCHEDULE(Counter::tickA), counter);
    EXPECT_GT(counter->getReferenceCount(), before) << "still has a schedule";
    scheduler()->unscheduleSelector(STAGE_SCHEDULE(Counter::tickB), counter);
    EXPECT_EQ(counter->getReferenceCount(), before);
    counter->release();
}

TEST_F(SchedulerTest, TargetThatUnschedulesItselfInItsCallBackSurvivesTheCall) {
    struct Mortal : Counter {
        int* deaths = nullptr;
        ~Mortal() override { ++*deaths; }
    };
    int deaths = 0;
    // Made with new and not with create, so no autorelease reference can keep it alive past the
    // scheduler's.
    auto* mortal = new Mortal();
    mortal->deaths = &deaths;
    // Only the scheduler holds it: the call-back's unschedule drops the last
    // reference while the call-back still runs (ASan reports it if freed early).
    scheduler()->scheduleSelector(STAGE_SCHEDULE(Counter::stopSelf), mortal, 0, false);
    // A second schedule on the same target, which stopSelf removes too while the tick is still
    // under way.
    scheduler()->scheduleSelector(STAGE_SCHEDULE(Counter::tickB), mortal, 0, false);
    mortal->release();
    EXPECT_EQ(deaths, 0);
    driver->step();
    EXPECT_EQ(deaths, 1) << "released once its schedules are gone";
    // Further ticks must not reach the deleted target.
    driver->step(2);
}

TEST_F(SchedulerTest, PausingANodeHoldsOnlyWhatItHasThen) {
    Scene* scene = Scene::create();
    Counter* node = Counter::create();
    scene->addChild(node);
    director()->runWithScene(scene);
    driver->step();

    node->schedule(STAGE_SCHEDULE(Counter::tickA));
    node->runAction(MoveBy::create(10, Point(600, 0)));
    // Holds tickA and the move, which are already there; what is added below is not covered.
    node->pauseSchedulerAndActions();
    // Added after the pause: these run.
    node->schedule(STAGE_SCHEDULE(Counter::tickB));
    Node* child = Node::create();
    node->addChild(child);
    node->runAction(ScaleTo::create(10, 11));
    driver->step(6);
    EXPECT_EQ(node->a, 0);
    EXPECT_EQ(node->b, 6);
    EXPECT_EQ(node->getPosition().x, 0) << "held action did not move the node";
    // Six frames are 0.1 s of a 10 s action from 1 to 11, so the scale is 1 + 10 * 0.01 = 1.1.
    EXPECT_NEAR(node->getScale(), 1.1f, 1e-4) << "new action scaled it";
    // The node still reports paused although tickB and the scaling run, because part of what it
    // has is held.
    EXPECT_TRUE(scheduler()->isTargetPaused(node));

    node->resumeSchedulerAndActions();
    driver->step(6);
    EXPECT_EQ(node->a, 6);
    EXPECT_EQ(node->b, 12);
    // The move continues from where it was held: 0.1 s of 10 s over 600 is 6. Had the paused time
    // counted, it would be 12.
    EXPECT_NEAR(node->getPosition().x, 6, 1e-3);
    EXPECT_FALSE(scheduler()->isTargetPaused(node));
}

TEST_F(SchedulerTest, ResumeAndPerformFromAnotherThreadApplyAtTheNextTick) {
    RefPtr<Counter> counter(Counter::create());
    // The last argument starts the schedule paused, so the five ticks below must not call it.
    scheduler()->scheduleSelector(STAGE_SCHEDULE(Counter::tickA), counter.get(), 0, true);
    driver->step(5);
    ASSERT_EQ(counter->a, 0);

    // A worker resumes the target and queues work while the GL thread keeps ticking.
    std::atomic<bool> done{false};
    int performed = 0;  // touched only on the GL thread
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            scheduler()->performOnMainThread([&performed] { ++performed; });
        // Comes after the 100 posts and before done is set, so once the loop sees done, all of it
        // has been handed over.
        scheduler()->resumeTarget(counter.get());
        done = true;
    });
    while (!done) driver->step();
    worker.join();
    // The loop's last tick may or may not have applied the resume already. Either way the next
    // tick adds exactly one call, so the test compares with this count and not with a fixed
    // number.
    int callsWhenDone = counter->a;
    driver->step();
    EXPECT_EQ(performed, 100);
    EXPECT_EQ(counter->a, callsWhenDone + 1) << "runs every tick once resumed";
    EXPECT_FALSE(scheduler()->isTargetPaused(counter.get()));
}

TEST_F(SchedulerTest, ResumeFromAnotherThreadWaitsForTheTick) {
    RefPtr<Counter> counter(Counter::create());
    scheduler()->scheduleSelector(STAGE_SCHEDULE(Counter::tickA), counter.get(), 0, true);
    // Joined before the check, so the request has certainly been made and only the tick is
    // outstanding.
    std::thread([&] { scheduler()->resumeTarget(counter.get()); }).join();
    EXPECT_TRUE(scheduler()->isTargetPaused(counter.get())) << "not applied off the tick";
    driver->step();
    EXPECT_FALSE(scheduler()->isTargetPaused(counter.get()));
    EXPECT_EQ(counter->a, 1) << "applied at the start of the tick, so it already ran";
}
