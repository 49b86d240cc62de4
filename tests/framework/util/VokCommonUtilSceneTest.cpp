/*
 * Tests the helpers for animations, delayed calls, placeholder sprites and the fit of the design
 * area to the frame. The scene tests share a director fixture and move time on by stepping its
 * driver, so a delay can be checked to the frame. The fitting test needs no scene: it sets a frame
 * size on the shared GLView, calls a rule and reads the design size back from the same view, so
 * the size must be set before the call.
 */
#include <gtest/gtest.h>

#include "engine/action/Animate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "framework/util/VokCommonUtil.h"
#include "support/DirectorTest.h"

namespace {

// Counts the calls, so a selector that repeats can be told from one that runs once.
class Counter : public stage::Ref {
  public:
    void hit() { ++hits; }
    int hits = 0;
};

class SceneHelpers : public kirotest::DirectorTest {};

// The frames have no texture, as the timing depends on their number alone.
stage::Animation* animationOf(int frames) {
    stage::Animation* animation = stage::Animation::create();
    for (int i = 0; i < frames; ++i)
        animation->addSpriteFrame(stage::SpriteFrame::create(nullptr, stage::Rect(0, 0, 4, 4)));
    return animation;
}

}  // namespace

// The delay per frame is the duration over the number of frames, so 2 s over 4 gives 0.5 s. With
// no duration or no frames it is 0.01 s, so 0 s over 4 frames still plays for 0.04 s.
TEST_F(SceneHelpers, AnimateSpreadsTheDurationOverTheFrames) {
    struct Case {
        float duration;
        int frames;
        bool restore;
        float perFrame;
    } cases[] = {
        {0, 4, true, 0.01f},    {2, 4, false, 0.5f},  {1, 3, true, 1.0f / 3},
        {0.5f, 1, false, 0.5f}, {2, 0, false, 0.01f},  // nothing to spread over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s over " << c.frames << " frames");
        stage::Animation* animation = animationOf(c.frames);
        // Starts from the opposite value, so the flag can match afterwards only if ccAnimate set
        // it.
        animation->setRestoreOriginalFrame(!c.restore);
        stage::Animate* animate = VokCommonUtil::ccAnimate(c.duration, animation, c.restore);
        ASSERT_NE(animate, nullptr);
        // The animation passed in is changed itself, not a copy, which is why the checks below
        // read it.
        EXPECT_EQ(animate->getAnimation(), animation);
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), c.perFrame);
        EXPECT_EQ(animation->getRestoreOriginalFrame(), c.restore);
        EXPECT_FLOAT_EQ(animate->getDuration(), c.perFrame * static_cast<float>(c.frames));
    }
    EXPECT_EQ(VokCommonUtil::ccAnimate(1, nullptr, false), nullptr);
}

TEST_F(SceneHelpers, SelectorRunsAfterTheDelay) {
    stage::Scene* scene = stage::Scene::create();
    stage::Node* node = stage::Node::create();
    scene->addChild(node);
    director()->runWithScene(scene);
    // The scene is running and has had one step before the delay begins.
    driver->step();
    stage::RefPtr<Counter> counter(new Counter());
    counter->release();  // the RefPtr's reference is the one left
    VokCommonUtil::performSelectorAfterDelay(node, counter.get(), STAGE_CALLFUNC(Counter::hit),
                                             0.5f);
    // Stops one frame short of the delay; the single step after it must bring the call.
    driver->step(kirotest::framesReaching(0.5) - 1);
    EXPECT_EQ(counter->hits, 0);
    driver->step();
    EXPECT_EQ(counter->hits, 1);
    // Many more steps show that the call does not repeat.
    driver->step(60);
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(SceneHelpers, PlaceholderSpriteIsInvisibleAndSizedByItsRectangle) {
    // The rectangle's origin has no part in the size: 5 and 6 do not show up in it.
    stage::Sprite* dummy = VokCommonUtil::createDammySprite(stage::Rect(5, 6, 30, 40));
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->getTexture(), nullptr);
    EXPECT_EQ(dummy->getOpacity(), 0);
    EXPECT_EQ(dummy->getTextureRect().size, stage::Size(30, 40));
    EXPECT_EQ(dummy->getContentSize(), stage::Size(30, 40));

    stage::Sprite* empty = VokCommonUtil::ccspriteNode();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

// The base area is 320 x 480 points, and the offset is half of what the design size adds to it. A
// 720 x 1280 frame at 320 points wide has 2.25 pixels per point, so its height is 568.9, cut to
// 568, and the offset is 88 / 2 = 44. A 700 x 1024 frame is fitted by height: 328 points wide,
// offset 4. The square frame would come to 480 wide but stops at 360.
TEST(FrameworkMultireso, FitsTheDesignAreaToTheFrame) {
    struct Case {
        float frameWidth, frameHeight;
        stage::Point (*rule)();
        float designWidth, designHeight;
        float offsetX, offsetY;
    } cases[] = {
        {720, 1280, &VokCommonUtil::changeMultireso3rdTate, 320, 568, 0, 44},
        {640, 960, &VokCommonUtil::changeMultireso3rdTate, 320, 480, 0, 0},
        {768, 1024, &VokCommonUtil::changeMultireso3rdTate, 360, 480, 20, 0},  // the game keeps 320
        {1024, 768, &VokCommonUtil::changeMultireso3rdYoko, 480, 360, 0, 20},
        // Around the one difference: squarer portraits widen up to 360 points.
        {600, 800, &VokCommonUtil::changeMultireso3rdTate, 360, 480, 20, 0},
        {700, 1024, &VokCommonUtil::changeMultireso3rdTate, 328, 480, 4, 0},
        {1000, 1000, &VokCommonUtil::changeMultireso3rdTate, 360, 480, 20, 0},
    };
    stage::GLView* view = stage::GLView::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight);
        view->setFrameSize(c.frameWidth, c.frameHeight);
        stage::Point offset = c.rule();
        EXPECT_EQ(view->getDesignResolutionSize(), stage::Size(c.designWidth, c.designHeight));
        EXPECT_EQ(offset, stage::Point(c.offsetX, c.offsetY));
    }
    // The number picks the rule: 0 is landscape, 1 portrait.
    view->setFrameSize(1024, 768);
    EXPECT_EQ(VokCommonUtil::_changeMultireso3rd(0), stage::Point(0, 20));
    view->setFrameSize(768, 1024);
    EXPECT_EQ(VokCommonUtil::_changeMultireso3rd(1), stage::Point(20, 0));
    // The frame is still portrait here, so the result shows that the number decides and not the
    // frame's shape.
    EXPECT_EQ(VokCommonUtil::_changeMultireso3rd(7), stage::Point(0, 20));  // landscape rule
    EXPECT_EQ(view->getDesignResolutionSize(), stage::Size(480, 360));
}
