/*
 * Checks the line sprite between two dots: a table of point pairs goes through initWith, and the
 * resulting scale, rotation and world-space end points have to put the line on its start dot and,
 * once stretched, exactly on its end dot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/play/KiroLine.h"
#include "support/GameStageTest.h"

namespace {

class KiroLineTest : public kirotest::GameStageTest {};

struct LineCase {
    stage::Point from, to;
    float finalScale;
    float rotation;
};

// finalScale is the distance divided by the sprite's width of 100, and rotation is in degrees with
// clockwise positive, so straight up is -90. From (284, 142) to (273, 207) the step is (-11, 65),
// its length the root of 4346, about 65.92, and so the scale 0.6592.
const LineCase kLineCases[] = {
    {{0, 0}, {0, 100}, 1.0f, -90.0f},
    {{0, 0}, {-50, 0}, 0.5f, -180.0f},
    {{0, 0}, {100, 0}, 1.0f, 0.0f},
    {{0, 0}, {0, -30}, 0.3f, 90.0f},
    {{284, 142}, {273, 207}, 0.65924199f, -99.605204f},  // item 0, dots 1 to 2
    {{10, 10}, {40, 50}, 0.5f, -53.130102f},
};

}  // namespace

TEST_F(KiroLineTest, PlacesTheLineAtItsStartTurnedTowardItsEnd) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(testing::Message() << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x
                                        << ", " << c.to.y << ")");
        KiroLine* line = KiroLine::spriteWithColorType(1);
        ASSERT_NE(line, nullptr);
        line->initWith(c.from, c.to);
        EXPECT_NEAR(line->getFinalScale(), c.finalScale, 1e-5);
        EXPECT_NEAR(line->getRotation(), c.rotation, 1e-3);
        EXPECT_EQ(line->getPosition(), c.from);
        EXPECT_EQ(line->getAnchorPoint(), stage::Point(0, 0.5f));
        EXPECT_FLOAT_EQ(line->getScaleX(), 0.04f);
        EXPECT_FLOAT_EQ(line->getScaleY(), 1.0f);
        EXPECT_TRUE(line->isVisible());  // initWith does not show or hide it

        // At rest the line is 4 points long, from its start dot.
        stage::Point restEnd = line->convertToWorldSpace(stage::Point(100, 2));
        EXPECT_NEAR(restEnd.distance(c.from), 4.0f, 1e-3);
        // Grown to its final scale, its right end lies exactly on the end dot.
        line->setScaleX(line->getFinalScale());
        // Local (100, 2) is the middle of the right edge: x is the full width, y half the height
        // of 4, level with the anchor, so rotation cannot shift it sideways off the dot.
        stage::Point end = line->convertToWorldSpace(stage::Point(100, 2));
        EXPECT_NEAR(end.x, c.to.x, 1e-3);
        EXPECT_NEAR(end.y, c.to.y, 1e-3);
    }
}

TEST_F(KiroLineTest, EveryColourTypeGivesAHundredByFourLine) {
    for (int type : {1, 2, 3, 0, 7}) {
        SCOPED_TRACE(type);
        KiroLine* line = KiroLine::spriteWithColorType(type);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getContentSize(), stage::Size(100, 4));
    }
    EXPECT_STREQ(KiroLine::fileForColorType(1), "kiro_ma_line_b.png");
    EXPECT_STREQ(KiroLine::fileForColorType(2), "kiro_ma_line_w.png");
    EXPECT_STREQ(KiroLine::fileForColorType(3), "kiro_ma_line_g.png");
    EXPECT_STREQ(KiroLine::fileForColorType(0), "");
}
