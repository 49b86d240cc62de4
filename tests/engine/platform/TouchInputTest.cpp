// Touches from the frame reach a running layer through the director's dispatcher.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Touch.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace stage;

namespace {

// Keeps a copy of each touch's phase, id and location at the moment of the call. The Touch objects
// themselves change as the finger moves and go away when it ends, so pointers to them would not do
// for checks made afterwards.
class RecordingLayer : public Layer {
  public:
    static RecordingLayer* create() {
        auto* layer = new RecordingLayer();
        layer->init();
        // The caller gets a layer it doesn't own: unless something retains it, as the scene does
        // through addChild, it goes when the pool drains.
        layer->autorelease();
        return layer;
    }
    struct Seen {
        char phase;
        int id;
        Point location;
    };
    std::vector<Seen> seen;

    void touchesBegan(const TouchList& t) override { record('b', t); }
    void touchesMoved(const TouchList& t) override { record('m', t); }
    void touchesEnded(const TouchList& t) override { record('e', t); }
    void touchesCancelled(const TouchList& t) override { record('c', t); }

  private:
    void record(char phase, const TouchList& touches) {
        for (Touch* t : touches) seen.push_back({phase, t->getID(), t->getLocation()});
    }
};

TEST(TouchInputTest, FramePixelTouchesReachALayerInDesignPoints) {
    GLView* view = GLView::getInstance();
    // The scale is the smaller of 720 / 320 = 2.25 and 1280 / 480 = 2.67. The design area is then
    // 480 * 2.25 = 1080 pixels high, from y 100 to y 1180.
    view->setFrameSize(720, 1280);  // letterboxed: 100 pixel bars above and below
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    Scene* scene = Scene::create();
    RecordingLayer* layer = RecordingLayer::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);  // the scene enters the stage
    ASSERT_TRUE(layer->isRunning());

    const int id[] = {5};
    const float downX[] = {360}, downY[] = {640};  // centre of the frame
    // Design y runs upwards from the area's bottom edge: (1180 - 100) / 2.25 = 480, while the
    // centre gives (1180 - 640) / 2.25 = 240.
    const float moveX[] = {0}, moveY[] = {100};    // top-left corner of the design area
    view->handleTouchesBegin(1, id, downX, downY);
    view->handleTouchesMove(1, id, moveX, moveY);
    view->handleTouchesEnd(1, id, moveX, moveY);
    // Id 5 has ended, so it may begin again. This second touch is there to be cancelled, which
    // gives the fifth phase, 'c'.
    view->handleTouchesBegin(1, id, downX, downY);
    view->cancelAllTouches();

    const std::vector<char> phases = {'b', 'm', 'e', 'b', 'c'};
    // Fatal, because the checks below index into seen.
    ASSERT_EQ(layer->seen.size(), phases.size());
    for (size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(layer->seen[i].phase, phases[i]) << i;
        EXPECT_EQ(layer->seen[i].id, 5) << i;
    }
    EXPECT_NEAR(layer->seen[0].location.x, 160, 0.01);
    EXPECT_NEAR(layer->seen[0].location.y, 240, 0.01);
    EXPECT_NEAR(layer->seen[1].location.x, 0, 0.01);
    EXPECT_NEAR(layer->seen[1].location.y, 480, 0.01);
    // All reads of layer come before this point, since purging the director and draining the pool
    // may free the scene and its layer. The director is a singleton, so the purge also keeps this
    // scene out of the next test.
    director->purge();
    AutoreleasePool::current().drain();
}

// A layer that cancels every touch from inside its began handler.
class CancellingLayer : public RecordingLayer {
  public:
    // Hides RecordingLayer::create, which would make a plain RecordingLayer without the override
    // below.
    static CancellingLayer* create() {
        auto* layer = new CancellingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void touchesBegan(const TouchList& t) override {
        // Recorded before the cancel, which calls touchesCancelled on this same layer before it
        // returns. The order in seen is therefore b, b, c, c.
        RecordingLayer::touchesBegan(t);
        GLView::getInstance()->cancelAllTouches();
        // The touches handed to this call are still valid here.
        for (Touch* touch : t) seenIds.push_back(touch->getID());
    }
    std::vector<int> seenIds;
};

TEST(TouchInputTest, AHandlerMayCancelTheTouchesItIsHandled) {
    GLView* view = GLView::getInstance();
    view->setFrameSize(640, 960);
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    Scene* scene = Scene::create();
    CancellingLayer* layer = CancellingLayer::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);

    const int ids[] = {1, 2};
    // At scale 2 with no bars, pixel (10, 10) is design point (5, 475). Both touches lie inside
    // the design area, so both are tracked.
    const float xs[] = {10, 20}, ys[] = {10, 20};
    view->handleTouchesBegin(2, ids, xs, ys);
    // The handler ran inside handleTouchesBegin, so the cancel has already emptied the list of
    // active touches when that call returns.
    EXPECT_EQ(view->getActiveTouchCount(), 0u);
    EXPECT_EQ(layer->seenIds, (std::vector<int>{1, 2}));
    ASSERT_EQ(layer->seen.size(), 4u);  // two began, then two cancelled
    EXPECT_EQ(layer->seen[2].phase, 'c');
    director->purge();
    AutoreleasePool::current().drain();
}

// result_ stands for a launch that succeeds or fails, and run turns it into the exit code: true
// gives 0, false gives 1.
class CountingApp : public Application {
  public:
    explicit CountingApp(bool result) : result_(result) {}
    bool applicationDidFinishLaunching() override {
        ++launches;
        return result_;
    }
    int launches = 0;

  private:
    bool result_;
};

TEST(ApplicationTest, RunLaunchesTheOneInstance) {
    // The instance is registered while an Application object lives and cleared when it is
    // destroyed. The inner block ends app's life before failing is made, so the two never exist
    // together.
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        CountingApp app(true);
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.launches, 1);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
    CountingApp failing(false);
    EXPECT_EQ(failing.run(), 1);
}

}  // namespace
