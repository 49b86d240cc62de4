// Timing of composite actions: an event at T seconds fires in the frame whose
// clock (whole frames of 1/60 s) reaches T, however the time is chained.

#include <functional>
#include <string>
#include <vector>

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/DirectorTest.h"

using namespace stage;
using kirotest::framesReaching;

namespace {

// Records the frame (relative to its base) in which each mark() call arrives.
class Recorder : public Ref {
  public:
    // Keeps a pointer to the fixture's counter, not its value, so a mark made in the middle of a
    // step reads the frame then running. The int must outlive the recorder.
    explicit Recorder(const int* frame) : frame_(frame) {}
    // Subtracting base makes the first stepped frame number 1: with base 5, stepFrames sets the
    // counter to 6 before that step, and a mark in it stores 1.
    void mark() { marks.push_back(*frame_ - base); }
    void markNode(Node* node) {
        nodes.push_back(node);
        mark();
    }
    // The mark comes after the stop, so its entry proves that the call-back ran on to its end
    // although it had stopped the sequence that called it.
    void stopNode(Node* node) {
        node->stopAllActions();
        mark();
    }
    // Starts a second timeline from inside the first, as screens chain their steps.
    void chainNode(Node* node) {
        mark();
        node->runAction(Sequence::create(
            {DelayTime::create(2.0f), CallFunc::create(this, STAGE_CALLFUNC(Recorder::mark))}));
    }
    std::vector<int> marks;
    std::vector<Node*> nodes;
    int base = 0;

  private:
    const int* frame_;
};

class ActionTimingTest : public kirotest::DirectorTest {
  public:
    void SetUp() override {
        DirectorTest::SetUp();
        Scene* scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        director()->runWithScene(scene);
        driver->step();  // the scene enters
        recorder = RefPtr<Recorder>(new Recorder(&currentFrame));
        recorder->release();  // RefPtr holds the only reference
        recorder->base = driver->frames();
    }
    void stepFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // Call-backs fire inside driver->step(), so the counter has to be set before it.
            // frames() still counts the steps done so far, hence the + 1; set afterwards, each
            // mark would show the previous frame.
            currentFrame = driver->frames() + 1;
            driver->step();
        }
    }
    CallFunc* mark() { return CallFunc::create(recorder.get(), STAGE_CALLFUNC(Recorder::mark)); }

    Node* node = nullptr;
    RefPtr<Recorder> recorder;
    int currentFrame = 0;
};

struct TimingCase {
    std::string name;
    std::function<Action*(ActionTimingTest&)> build;
    std::vector<double> eventTimes;  // seconds after the action starts
    // 300 frames run 18 past the last event at 4.7 s (frame 282), so a late or surplus mark shows
    // up as a mismatch.
    int framesToRun;
};

std::vector<FiniteTimeAction*> delays(int count, float each) {
    std::vector<FiniteTimeAction*> list;
    for (int i = 0; i < count; ++i) list.push_back(DelayTime::create(each));
    return list;
}

}  // namespace

TEST_F(ActionTimingTest, EventsFireInTheFrameTheClockReachesTheirTime) {
    const std::vector<TimingCase> cases = {
        {"one delay of 4.7 s",
         [](ActionTimingTest& t) {
             return Sequence::create({DelayTime::create(4.7f), t.mark()});
         },
         {4.7},
         300},
        {"ten chained delays of 0.47 s",
         [](ActionTimingTest& t) {
             // 28.2 frames each. Rounding every delay up to 29 whole frames would put the mark at
             // 290; passing the remainder on from step to step keeps it at 282.
             auto list = delays(10, 0.47f);
             list.push_back(t.mark());
             return Sequence::create(list);
         },
         {4.7},
         300},
        {"forty-seven delays of 0.1 s",
         [](ActionTimingTest& t) {
             auto list = delays(47, 0.1f);
             list.push_back(t.mark());
             return Sequence::create(list);
         },
         {4.7},
         300},
        {"a frame-long delay 282 times",
         [](ActionTimingTest& t) {
             auto list = delays(282, 1.0f / 60.0f);
             list.push_back(t.mark());
             return Sequence::create(list);
         },
         {4.7},
         300},
        {"a mark after each of ten steps",
         [](ActionTimingTest& t) {
             std::vector<FiniteTimeAction*> list;
             for (int i = 0; i < 10; ++i) {
                 // Marks take no time, so the steps end at 28.2, 56.4 and 84.6 frames and the
                 // first marks land on 29, 57 and 85, not on multiples of 29.
                 list.push_back(DelayTime::create(0.47f));
                 list.push_back(t.mark());
             }
             return Sequence::create(list);
         },
         {0.47, 0.94, 1.41, 1.88, 2.35, 2.82, 3.29, 3.76, 4.23, 4.7},
         300},
        {"nested sequences",
         [](ActionTimingTest& t) {
             return Sequence::create(
                 {Sequence::create({DelayTime::create(1.2f),
                                    Sequence::createWithTwoActions(DelayTime::create(1.1f),
                                                                   DelayTime::create(0.9f))}),
                  t.mark(), DelayTime::create(1.5f), t.mark()});
         },
         {3.2, 4.7},
         300},
        {"repeat of a step",
         [](ActionTimingTest& t) {
             // The time by which a round overshoots its end has to go into the next round: round
             // one is over 0.8 of a frame before the clock of frame 29.
             return Repeat::create(Sequence::create({DelayTime::create(0.47f), t.mark()}), 10);
         },
         {0.47, 0.94, 1.41, 1.88, 2.35, 2.82, 3.29, 3.76, 4.23, 4.7},
         300},
        {"repeat forever of a step",
         [](ActionTimingTest& t) {
             return RepeatForever::create(Sequence::create({DelayTime::create(0.47f), t.mark()}));
         },
         {0.47, 0.94, 1.41, 1.88, 2.35, 2.82, 3.29, 3.76, 4.23, 4.7},
         282},
        {"spawn of two timelines",
         [](ActionTimingTest& t) {
             // The longer timeline is listed first, yet its mark comes second: 2.35 s is frame
             // 141, 4.7 s is frame 282.
             return Spawn::create({Sequence::create({DelayTime::create(4.7f), t.mark()}),
                                   Sequence::create({DelayTime::create(2.35f), t.mark()})});
         },
         {2.35, 4.7},
         300},
        {"instant steps at the start",
         [](ActionTimingTest& t) {
             return Sequence::create({t.mark(), t.mark(), DelayTime::create(0.5f), t.mark()});
         },
         {0, 0, 0.5},
         60},
    };
    // All rows share one node and one recorder, so marks and base are reset before each; base is
    // the current frame count, which makes every row start from frame 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->marks.clear();
        recorder->base = driver->frames();
        node->runAction(c.build(*this));
        stepFrames(c.framesToRun);
        std::vector<int> expected;
        // An event at 0 s comes with the first frame the action runs in.
        for (double t : c.eventTimes) expected.push_back(std::max(1, framesReaching(t)));
        EXPECT_EQ(recorder->marks, expected);
        // RepeatForever does not end by itself; left running, it would add its marks to the next
        // row's list.
        node->stopAllActions();
    }
}

TEST_F(ActionTimingTest, SequenceEndsInTheFrameItsDurationIsReached) {
    auto* sequence = Sequence::create(delays(10, 0.47f));
    node->runAction(sequence);
    // Ten delays of 0.47 s make 4.7 s, 282 frames. After 281 the clock is at about 4.683 s, so the
    // action must still be there; one frame more removes it.
    stepFrames(281);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    stepFrames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, TimelineStartedByACallBackCountsFromTheNextFrame) {
    // The call-back's frame belongs to the first timeline; the new one starts with
    // the next frame, so a step at 1 s followed by 2 s lands on frame 60 + 120.
    node->runAction(Sequence::create(
        {DelayTime::create(1.0f),
         CallFuncN::create(recorder.get(), STAGE_CALLFUNCN(Recorder::chainNode))}));
    stepFrames(200);
    // Had the second timeline also counted frame 60, its mark would come at 179.
    EXPECT_EQ(recorder->marks, (std::vector<int>{60, 180}));
}

TEST_F(ActionTimingTest, CallBacksGetTheirNodeAndData) {
    int data = 7;
    struct Sink : Ref {
        Node* node = nullptr;
        void* data = nullptr;
        Ref* object = nullptr;
        void withNode(Node* n) { node = n; }
        void withData(Node* n, void* d) { node = n, data = d; }
        void withObject(Ref* o) { object = o; }
    };
    RefPtr<Sink> sink(new Sink());
    sink->release();
    Ref* object = Node::create();
    unsigned before = object->getReferenceCount();
    auto* withObject = CallFuncO::create(sink.get(), STAGE_CALLFUNCO(Sink::withObject), object);
    EXPECT_EQ(object->getReferenceCount(), before + 1) << "CallFuncO retains its object";

    node->runAction(Sequence::create(
        {CallFuncN::create(sink.get(), STAGE_CALLFUNCN(Sink::withNode)),
         CallFuncND::create(sink.get(), STAGE_CALLFUNCND(Sink::withData), &data), withObject}));
    // All three call-backs are instant, so a single frame runs the whole sequence.
    stepFrames(1);
    EXPECT_EQ(sink->node, node);
    EXPECT_EQ(sink->data, &data);
    EXPECT_EQ(sink->object, object);
}

TEST_F(ActionTimingTest, CallBackThatStopsItsSequenceEndsIt) {
    node->runAction(
        Sequence::create({DelayTime::create(0.1f),
                          CallFuncN::create(recorder.get(), STAGE_CALLFUNCN(Recorder::stopNode)),
                          mark(), DelayTime::create(0.1f), mark()}));
    // Without the stop, the next mark would come in the same frame 6 and the last at 0.2 s, frame
    // 12; 30 frames leave time for both to show.
    stepFrames(30);
    EXPECT_EQ(recorder->marks, std::vector<int>{framesReaching(0.1)});
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}
