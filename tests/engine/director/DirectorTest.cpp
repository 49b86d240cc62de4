// Scene changes, pause and stopped animation, the fade transition and the
// scene-enter observer.

#include "support/DirectorTest.h"

#include <string>
#include <vector>

#include "engine/action/MoveBy.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

using namespace stage;
using kirotest::framesReaching;

namespace {

// Logs its lifecycle calls, touches and ticks into a shared list.
class LogLayer : public Layer {
  public:
    // The layer is autoreleased, so the pointer is borrowed: a parent must take it before the pool
    // drains. The log is kept as a raw pointer and has to outlive the layer.
    static LogLayer* create(std::vector<std::string>* log, const std::string& name) {
        auto* layer = new LogLayer();
        layer->init();
        layer->log_ = log;
        layer->name_ = name;
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // In the four lifecycle overrides the base class runs first, so an entry means that its part
    // of the step is already done.
    void onEnter() override {
        Layer::onEnter();
        add("enter");
    }
    void onEnterTransitionDidFinish() override {
        Layer::onEnterTransitionDidFinish();
        add("did finish");
    }
    void onExitTransitionDidStart() override {
        Layer::onExitTransitionDidStart();
        add("exit start");
    }
    void onExit() override {
        Layer::onExit();
        add("exit");
    }
    // One entry per call, however many touches the set holds. The end of a touch is not logged.
    void touchesBegan(const TouchList&) override { add("touch"); }
    void tick(float) { ++ticks; }
    int ticks = 0;

  private:
    void add(const std::string& what) { log_->push_back(name_ + " " + what); }
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

class DirectorTest : public kirotest::DirectorTest {
  protected:
    // Builds a scene whose only child is a LogLayer, which is why getChildren()[0] is valid in the
    // observer below. The optional out parameter hands back a pointer that the scene keeps alive.
    Scene* sceneWith(const std::string& name, LogLayer** layer = nullptr) {
        Scene* scene = Scene::create();
        LogLayer* l = LogLayer::create(&log, name);
        scene->addChild(l);
        if (layer) *layer = l;
        return scene;
    }
    // Sends the begin and the end straight to the dispatcher with no frame between them. A layer
    // that gets the tap adds a single "touch" entry, since only the begin is logged.
    void tap() {
        RefPtr<Touch> touch(Touch::create());
        touch->setTouchInfo(1, Point(10, 10));
        director()->getTouchDispatcher()->touchesBegan({touch.get()});
        director()->getTouchDispatcher()->touchesEnded({touch.get()});
    }
    // Layers write here through a raw pointer, also when TearDown purges the director. As a
    // fixture member the list is destroyed only after that.
    std::vector<std::string> log;
};

}  // namespace

TEST_F(DirectorTest, ReplacementTakesEffectAtTheStartOfTheNextFrame) {
    std::vector<std::string> entered;
    director()->setSceneEnterObserver(
        [&](Scene* scene) { entered.push_back(scene->getChildren()[0]->getClassName()); });
    Scene* first = sceneWith("a");
    director()->runWithScene(first);
    // Even the first scene is only queued; it starts running in the next frame.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    driver->step();
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a did finish"}));

    log.clear();
    Scene* second = sceneWith("b");
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first) << "still the old scene this frame";
    EXPECT_TRUE(log.empty());
    driver->step();
    EXPECT_EQ(director()->getRunningScene(), second);
    // Without a transition the old scene leaves completely before the new one enters.
    EXPECT_EQ(log, (std::vector<std::string>{"a exit start", "a exit", "b enter", "b did finish"}));
    EXPECT_EQ(entered, (std::vector<std::string>{"LogLayer", "LogLayer"}));
}

TEST_F(DirectorTest, PauseAndStoppedAnimation) {
    LogLayer* layer = nullptr;
    director()->runWithScene(sceneWith("a", &layer));
    driver->step();
    layer->schedule(STAGE_SCHEDULE(LogLayer::tick));
    // 600 points in 10 s are 60 a second. The action lasts 600 frames and the cases step only 40
    // in all, so it cannot run out early.
    layer->runAction(MoveBy::create(10, Point(600, 0)));  // a point a frame
    struct Case {
        std::string name;
        void (*set)(Director*);
        int ticks;
        int frames;
        float moved;
    };
    // Pausing holds back ticks and actions while frames still count; stopping the animation holds
    // the frame count as well, so with both set the result is that of stopping.
    const std::vector<Case> cases = {
        {"running", [](Director*) {}, 10, 10, 10},
        {"paused: frames but no ticks", [](Director* d) { d->pause(); }, 0, 10, 0},
        {"stopped: nothing", [](Director* d) { d->stopAnimation(); }, 0, 0, 0},
        {"paused and stopped", [](Director* d) { d->pause(), d->stopAnimation(); }, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(director());
        // The layer and director carry over from case to case, so each case compares against its
        // own starting values.
        int ticks = layer->ticks;
        unsigned frames = director()->getTotalFrames();
        float x = layer->getPosition().x;
        driver->step(10);
        EXPECT_EQ(layer->ticks - ticks, c.ticks);
        EXPECT_EQ(static_cast<int>(director()->getTotalFrames() - frames), c.frames);
        EXPECT_NEAR(layer->getPosition().x - x, c.moved, 1e-3);
        // Both states are undone after every case, whichever it set, so that the next one starts
        // from a running director.
        director()->resume();
        director()->startAnimation();
    }
}

TEST_F(DirectorTest, StoppedAnimationHoldsAPendingReplacement) {
    director()->runWithScene(sceneWith("a"));
    driver->step();
    Scene* second = sceneWith("b");
    director()->replaceScene(second);
    director()->stopAnimation();
    // The replacement was queued before the stop. Five idle frames must neither perform nor lose
    // it, and one frame after the restart is enough.
    driver->step(5);
    EXPECT_NE(director()->getRunningScene(), second);
    director()->startAnimation();
    driver->step();
    EXPECT_EQ(director()->getRunningScene(), second);
}

TEST_F(DirectorTest, FadeEntersAtTheStartFinishesAtTheEndAndBlocksTouches) {
    std::vector<Scene*> entered;
    director()->setSceneEnterObserver([&](Scene* scene) { entered.push_back(scene); });
    director()->runWithScene(sceneWith("a"));
    driver->step();
    tap();
    ASSERT_EQ(log.back(), "a touch");

    log.clear();
    LogLayer* incomingLayer = nullptr;
    Scene* incoming = sceneWith("b", &incomingLayer);
    // 60 points in 10 s is 0.1 point a frame, so a single frame of the fade already gives an x
    // above zero.
    incomingLayer->runAction(MoveBy::create(10, Point(60, 0)));
    director()->replaceScene(TransitionFade::create(1.0f, incoming));
    driver->step();
    EXPECT_TRUE(director()->isInTransition());
    // Both scenes are on the stage now: "a exit" and "b did finish" are held back until the fade
    // ends.
    EXPECT_EQ(log, (std::vector<std::string>{"a exit start", "b enter"}));
    EXPECT_EQ(entered.back(), incoming) << "the observer sees the incoming scene";
    EXPECT_GT(incomingLayer->getPosition().x, 0) << "its actions run during the fade";

    log.clear();
    // A fade of 1 s takes 60 frames. The first was stepped above, this loop runs frames 2 to 59,
    // and the step after it is the 60th. Tapping before each step checks the whole span, not just
    // one moment.
    for (int i = 2; i < framesReaching(1.0); ++i) {
        tap();
        driver->step();
    }
    EXPECT_TRUE(log.empty()) << "no touches and no lifecycle calls half-way";
    EXPECT_TRUE(director()->isInTransition());

    driver->step();
    EXPECT_EQ(director()->getRunningScene(), incoming);
    // The old scene exits before the new one is told that the transition finished; from then on
    // touches arrive again.
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "b did finish"}));
    tap();
    EXPECT_EQ(log.back(), "b touch");
}

TEST_F(DirectorTest, FadeReplacedHalfWayTakesBothScenesOffTheStage) {
    director()->runWithScene(sceneWith("a"));
    driver->step();
    director()->replaceScene(TransitionFade::create(1.0f, sceneWith("b")));
    // Ten of the fade's 60 frames, so both scenes are still on the stage when the third replaces
    // them.
    driver->step(10);
    log.clear();
    Scene* third = sceneWith("c");
    director()->replaceScene(third);
    driver->step();
    EXPECT_EQ(director()->getRunningScene(), third);
    // There is no second "a exit start", as that was logged when the fade began, and b exits
    // without ever having had "did finish".
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "b exit", "c enter", "c did finish"}));
    // 60 more frames take the clock past the point where the fade would have ended by itself.
    driver->step(60);
    EXPECT_EQ(director()->getRunningScene(), third) << "the old fade does not come back";
}
