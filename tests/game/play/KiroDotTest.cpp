#include <gtest/gtest.h>

#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "game/play/KiroDot.h"
#include "support/GameStageTest.h"

namespace {

class KiroDotTest : public kirotest::GameStageTest {};

struct HitCase {
    int colorType;
    float scale;
    float x, y;  // touch, with the dot at (100, 100)
    bool hit;
};

const HitCase kHitCases[] = {
    // A 28 x 28 dot is hit anywhere in the 58 x 58 square around its centre.
    {1, 1.0f, 100, 100, true},
    {1, 1.0f, 128.9f, 128.9f, true},
    {1, 1.0f, 129, 129, true},  // the square's corner counts
    {1, 1.0f, 71, 71, true},
    {1, 1.0f, 130, 100, false},
    {1, 1.0f, 100, 129.5f, false},
    {1, 1.0f, 70.5f, 100, false},
    {3, 1.0f, 128.9f, 71.1f, true},
    // The 26 x 26 start dot: 56 x 56.
    {0, 1.0f, 128, 100, true},
    {0, 1.0f, 128.5f, 100, false},
    // Scaled to 0.1 the square shrinks to a tenth: 5.8 x 5.8.
    {1, 0.1f, 102.9f, 100, true},
    {1, 0.1f, 103.5f, 100, false},
    {1, 0.1f, 110, 110, false},
    // An unknown colour type shows nothing but still has the 30 x 30 margin square.
    {5, 1.0f, 115, 115, true},
    {5, 1.0f, 115.5f, 100, false},
};

}  // namespace

TEST_F(KiroDotTest, HitSquareIsTheImageGrownByFifteenPoints) {
    for (const HitCase& c : kHitCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.colorType << " scale " << c.scale << " at ("
                                        << c.x << ", " << c.y << ")");
        KiroDot* dot = KiroDot::spriteWithColorType(c.colorType);
        ASSERT_NE(dot, nullptr);
        dot->setPosition(100, 100);
        dot->setScale(c.scale);
        dot->setOpacity(0);  // invisible dots are hit all the same
        stage::Touch* touch = stage::Touch::create();
        touch->setTouchInfo(0, stage::Point(c.x, c.y));
        EXPECT_EQ(dot->containsTouchLocationItem(touch), c.hit);
    }
}

TEST_F(KiroDotTest, HitTestFollowsTheDotInsideAMovedParent) {
    stage::Layer* layer = stage::Layer::create();
    layer->setPosition(50, 0);
    KiroDot* dot = KiroDot::spriteWithColorType(1);
    dot->setPosition(100, 100);
    layer->addChild(dot);
    EXPECT_TRUE(dot->containsWorldLocation(stage::Point(150 + 28, 100)));
    EXPECT_FALSE(dot->containsWorldLocation(stage::Point(100, 100)));
}

TEST_F(KiroDotTest, ColourTypesCutTheirRectanglesOfTheDotSheet) {
    struct Case {
        int type;
        stage::Rect rect;
    };
    const Case cases[] = {{0, {84, 0, 26, 26}}, {1, {0, 0, 28, 28}}, {2, {28, 0, 28, 28}},
                          {3, {56, 0, 28, 28}}, {4, {0, 0, 0, 0}},   {-1, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        KiroDot* dot = KiroDot::spriteWithColorType(c.type);
        ASSERT_NE(dot, nullptr);
        EXPECT_TRUE(dot->getTextureRect().equals(c.rect));
        EXPECT_EQ(dot->getContentSize(), c.rect.size);
    }
}
