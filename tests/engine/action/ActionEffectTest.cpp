// What the interval actions do to their node: eases, blink, moves and jumps,
// frame animation, fades, scale and rotation.

#include <functional>
#include <string>
#include <vector>

#include "engine/action/Animate.h"
#include "engine/action/Blink.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseElasticOut.h"
#include "engine/action/EaseExponentialOut.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/Hide.h"
#include "engine/action/JumpTo.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Place.h"
#include "engine/action/RotateBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Show.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "support/DirectorTest.h"

using namespace stage;
using kirotest::framesReaching;

namespace {

// The tests run actions on a single sprite inside a running scene, advance the driver frame by
// frame and compare the sprite's state with what each action promises. SetUp calls the base first,
// because the director and the driver come from it, and spends one frame after starting the scene
// so that the tests count theirs from there. The table-driven tests reuse the sprite for all their
// cases, so each case sets its own starting state before it runs an action. framesReaching turns a
// duration into the number of steps after which the action has to be over.
class ActionEffectTest : public kirotest::DirectorTest {
  protected:
    void SetUp() override {
        DirectorTest::SetUp();
        Scene* scene = Scene::create();
        sprite = Sprite::create();
        scene->addChild(sprite);
        director()->runWithScene(scene);
        driver->step();
    }
    // Borrowed: the sprite lives as a child of the running scene, so the tests never release it.
    Sprite* sprite = nullptr;
};

}  // namespace

TEST_F(ActionEffectTest, EasesStartAtZeroAndEndAtOne) {
    struct EaseCase {
        std::string name;
        std::function<ActionEase*(ActionInterval*)> make;
        // Compared for equality below, so a curve marked false must stay at or under 1 and one
        // marked true must go over it.
        bool overshoots;
    };
    const std::vector<EaseCase> cases = {
        {"exponential out", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, false},
        {"elastic out", [](ActionInterval* a) { return EaseElasticOut::create(a); }, true},
        {"elastic out, period 0.45",
         [](ActionInterval* a) { return EaseElasticOut::create(a, 0.45f); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActionEase* ease = c.make(MoveTo::create(0.8f, Point(100, 0)));
        ASSERT_NE(ease, nullptr);
        // Both ends are compared exactly. The usual exponential curve 1 - 2^(-10t) gives only
        // 0.9990 at t = 1, so the end needs its own handling to reach 1.
        EXPECT_EQ(ease->ease(0.0f), 0.0f);
        EXPECT_EQ(ease->ease(1.0f), 1.0f);
        // Both eases are ahead of linear early on; the elastic one overshoots.
        EXPECT_GT(ease->ease(0.2f), 0.2f);
        float highest = 0;
        // Samples the curve at 101 points, 0.01 apart. The last sample is exactly 1, hence the
        // strict comparison that follows.
        for (int i = 0; i <= 100; ++i) highest = std::max(highest, ease->ease(i / 100.0f));
        EXPECT_EQ(highest > 1.0f, c.overshoots);

        sprite->setPosition(Point(0, 0));
        sprite->runAction(ease);
        // Stops one frame short, so that the next step alone has to bring the sprite onto the
        // target and remove the action. An elastic ease may be on either side of 100 here, so the
        // check is only for a difference.
        driver->step(framesReaching(0.8) - 1);
        EXPECT_NE(sprite->getPosition().x, 100.0f) << "not there a frame early";
        driver->step();
        EXPECT_EQ(sprite->getPosition(), Point(100, 0));
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    }
    // With no action to wrap, create returns null instead of an ease around nothing.
    EXPECT_EQ(EaseExponentialOut::create(nullptr), nullptr);
}

TEST_F(ActionEffectTest, BlinkHidesOncePerBlinkAndRestoresVisibility) {
    struct BlinkCase {
        float duration;
        unsigned times;
        bool visibleAtStart;
    };
    for (const BlinkCase& c : std::vector<BlinkCase>{
             {1.0f, 5, true}, {0.5f, 3, true}, {2.0f, 1, true}, {1.0f, 4, false}}) {
        SCOPED_TRACE(testing::Message() << c.duration << " s, " << c.times << " times");
        sprite->setVisible(c.visibleAtStart);
        sprite->runAction(Blink::create(c.duration, c.times));
        int departures = 0;
        bool last = c.visibleAtStart;
        for (int i = 0; i < framesReaching(c.duration); ++i) {
            driver->step();
            // Counts only changes away from the starting state: from visible, going hidden counts
            // and coming back does not, so 5 blinks give 5. For the sprite that starts hidden, the
            // counted changes are its appearances.
            if (sprite->isVisible() != last && last == c.visibleAtStart) ++departures;
            last = sprite->isVisible();
        }
        EXPECT_EQ(departures, static_cast<int>(c.times));
        EXPECT_EQ(sprite->isVisible(), c.visibleAtStart);
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    }
    // Stopped half-way through a hidden phase, the node shows again.
    sprite->setVisible(true);
    sprite->runAction(Blink::create(1.0f, 2));
    driver->step(3);
    // Without this the last check could pass on a sprite that was never hidden. Two blinks in 1 s
    // take 0.5 s each, so three frames fall early in the first.
    ASSERT_FALSE(sprite->isVisible());
    // No frame is stepped after this, so stopping the action must itself bring the visibility
    // back.
    sprite->stopAllActions();
    EXPECT_TRUE(sprite->isVisible());
}

TEST_F(ActionEffectTest, MovesAndJumpsEndExactlyOnTarget) {
    struct MoveCase {
        std::string name;
        Point start;
        // A factory rather than a finished action: each action is made right before its own run
        // and need not outlive the frames stepped for earlier cases.
        std::function<ActionInterval*()> make;
        Point target;
    };
    // These fractions have no exact float form, so a move that merely adds up rounded steps could
    // end slightly off.
    const Point odd(123.456f, -78.9f);
    const std::vector<MoveCase> cases = {
        {"move to", Point(10.1f, 20.2f), [&] { return MoveTo::create(0.7f, odd); }, odd},
        {"move by", Point(0.3f, 0.7f), [] { return MoveBy::create(1.3f, Point(33.3f, -0.1f)); },
         Point(0.3f, 0.7f) + Point(33.3f, -0.1f)},
        {"jump to", Point(-5.5f, 3.3f), [&] { return JumpTo::create(0.5f, odd, 40, 3); }, odd},
        {"eased move to", Point(1, 1),
         [&] { return EaseExponentialOut::create(MoveTo::create(0.35f, odd)); }, odd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setPosition(c.start);
        ActionInterval* action = c.make();
        sprite->runAction(action);
        // For the eased move the duration comes from the wrapper, which has to report the 0.35 s
        // of the move inside it.
        driver->step(framesReaching(action->getDuration()));
        EXPECT_EQ(sprite->getPosition(), c.target);
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionEffectTest, JumpRisesByItsHeightInEachHop) {
    sprite->setPosition(Point(0, 0));
    sprite->runAction(JumpTo::create(1.0f, Point(60, 0), 40, 2));
    // The second value starts far above any height of the jump, so the first sampled frame
    // replaces it.
    float highestFirstHop = 0, lowestBetween = 1000;
    for (int i = 1; i <= 60; ++i) {
        driver->step();
        float y = sprite->getPosition().y;
        if (i <= 30) highestFirstHop = std::max(highestFirstHop, y);
        // Two hops in 60 frames put the landing at frame 30. On a parabola of height 40 the frames
        // beside it are still about 5 units up, so the tolerance of 0.5 is met only by a frame
        // right at the landing.
        if (i >= 29 && i <= 31) lowestBetween = std::min(lowestBetween, y);
    }
    EXPECT_NEAR(highestFirstHop, 40, 0.5);
    EXPECT_NEAR(lowestBetween, 0, 0.5) << "back on the ground between the hops";
}

TEST_F(ActionEffectTest, AnimateShowsEachFrameInTurnThenRestoresOrKeeps) {
    sprite->setTextureRect(Rect(0, 0, 5, 5));
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "keep last frame");
        Animation* animation = Animation::create();
        for (int i = 0; i < 4; ++i)
            animation->addSpriteFrame(SpriteFrame::create(nullptr, Rect(10.0f * i, 0, 10, 12)));
        // Four frames of 0.1 s make the 0.4 s the loop below counts on.
        animation->setDelayPerUnit(0.1f);
        animation->setRestoreOriginalFrame(restore);
        sprite->runAction(Animate::create(animation));

        std::vector<float> shownX;
        // Ends a frame early, while the fourth frame still shows and nothing has been restored.
        for (int i = 0; i < framesReaching(0.4) - 1; ++i) {
            driver->step();
            // Records a rect only when its x differs from the last one, so a picture held for
            // several steps gives one entry.
            if (shownX.empty() || shownX.back() != sprite->getTextureRect().origin.x)
                shownX.push_back(sprite->getTextureRect().origin.x);
        }
        EXPECT_EQ(shownX, (std::vector<float>{0, 10, 20, 30}));
        EXPECT_EQ(sprite->getContentSize(), Size(10, 12));
        driver->step();
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
        EXPECT_TRUE(
            sprite->getTextureRect().equals(restore ? Rect(0, 0, 5, 5) : Rect(30, 0, 10, 12)));
        // Undoes the kept last frame, so the next round starts from the same 5 x 5 rect.
        sprite->setTextureRect(Rect(0, 0, 5, 5));
    }
}

TEST_F(ActionEffectTest, PropertyActionsReachTheirValues) {
    struct PropertyCase {
        std::string name;
        std::function<void()> prepare;
        std::function<Action*()> make;
        std::function<void()> check;
    };
    const std::vector<PropertyCase> cases = {
        {"fade in", [&] { sprite->setOpacity(17); }, [] { return FadeIn::create(0.3f); },
         [&] { EXPECT_EQ(sprite->getOpacity(), 255); }},
        {"fade out", [&] { sprite->setOpacity(200); }, [] { return FadeOut::create(0.3f); },
         [&] { EXPECT_EQ(sprite->getOpacity(), 0); }},
        {"fade to", [&] { sprite->setOpacity(255); }, [] { return FadeTo::create(0.3f, 128); },
         [&] { EXPECT_EQ(sprite->getOpacity(), 128); }},
        {"scale to", [&] { sprite->setScale(0.3f); }, [] { return ScaleTo::create(0.4f, 1.7f); },
         [&] {
             EXPECT_EQ(sprite->getScaleX(), 1.7f);
             EXPECT_EQ(sprite->getScaleY(), 1.7f);
         }},
        {"scale to x and y", [&] { sprite->setScale(1); },
         [] { return ScaleTo::create(0.4f, 2.0f, 0.5f); },
         [&] {
             EXPECT_EQ(sprite->getScaleX(), 2.0f);
             EXPECT_EQ(sprite->getScaleY(), 0.5f);
         }},
        {"rotate by", [&] { sprite->setRotation(10); }, [] { return RotateBy::create(0.5f, 360); },
         [&] { EXPECT_FLOAT_EQ(sprite->getRotation(), 370); }},
        {"place, hide, show", [&] { sprite->setVisible(true); },
         [] {
             // The final Hide undoes the Show that follows the 0.1 s delay, so a hidden sprite at
             // the end means the sequence ran to its last action.
             return Sequence::create({Place::create(Point(7, 8)), Hide::create(),
                                      DelayTime::create(0.1f), Show::create(), Hide::create()});
         },
         [&] {
             EXPECT_EQ(sprite->getPosition(), Point(7, 8));
             EXPECT_FALSE(sprite->isVisible());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        sprite->runAction(c.make());
        // More than the longest action here needs (0.5 s), so the checks also show that the values
        // hold after the end.
        driver->step(60);
        c.check();
    }
}
