/*
 * Pins down the dot positions that KiroUtil::getPositionList gives for the picture codes 0 to 49
 * and for codes outside that range. A call builds a list of KiroPosition objects; dotsOf turns it
 * into plain points, which the tests compare with known layouts or sweep over the whole catalogue
 * for bounds, spacing and half points. The lists stay in the autorelease pool until the fixture
 * drains it after each test, so only copied points may live longer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "game/catalogue/KiroPosition.h"
#include "game/catalogue/KiroUtil.h"

namespace {

class KiroDotLayoutTest : public ::testing::Test {
  protected:
    void TearDown() override { stage::AutoreleasePool::current().drain(); }
};

std::vector<stage::Point> dotsOf(int itemCode) {
    std::vector<stage::Point> dots;
    for (stage::Ref* object : *KiroUtil::getPositionList(itemCode)) {
        dots.push_back(static_cast<KiroPosition*>(object)->getDotPosition());
    }
    return dots;
}

bool isWhole(float v) {
    return std::floor(v) == v;
}

TEST_F(KiroDotLayoutTest, LevelOnePicturesHaveTenDotsTheOthersTwenty) {
    for (int code = 0; code < 50; ++code) {
        EXPECT_EQ(KiroUtil::getPositionList(code)->count(), code < 15 ? 10u : 20u) << code;
    }
}

TEST_F(KiroDotLayoutTest, NumbersRunFromOneAndNumberPositionsAreZero) {
    // The codes sit on both sides of each change: outside and inside at either end, and 14 and 15,
    // where ten dots become twenty.
    for (int code : {-1, 0, 14, 15, 49, 50}) {
        stage::Array* list = KiroUtil::getPositionList(code);
        for (std::size_t i = 0; i < list->count(); ++i) {
            auto* position = list->at<KiroPosition>(i);
            EXPECT_EQ(position->getDispNumber(), static_cast<int>(i) + 1) << code;
            EXPECT_EQ(position->getNumberPosition(), stage::Point(0, 0)) << code;
        }
    }
}

TEST_F(KiroDotLayoutTest, CodesOutsideTheCatalogueGetTheTwoDotList) {
    // These are also the first two dots of item 0. A code out of range still gets a list that can
    // be walked, not null.
    const std::vector<stage::Point> twoDots = {{284, 142}, {273, 207}};
    for (int code : {-1, 50, 51, 999, INT_MIN, INT_MAX}) {
        EXPECT_EQ(dotsOf(code), twoDots) << code;
    }
}

TEST_F(KiroDotLayoutTest, FirstPicturesOfLevelsOneAndTwoAreTheKnownLayouts) {
    const std::vector<stage::Point> item0 = {{284, 142}, {273, 207}, {215, 242}, {149, 242},
                                             {105, 197}, {87, 240},  {42, 255},  {21, 226},
                                             {44, 183},  {89, 158}};
    const std::vector<stage::Point> item15 = {
        {178, 132}, {225, 114}, {273, 128}, {304, 161}, {305, 211}, {274, 246}, {227, 258},
        {181, 250}, {141, 229}, {107, 199}, {90, 234},  {82, 279},  {81, 324},  {91, 371},
        {123, 413}, {168, 436}, {219, 429}, {250, 396}, {265, 352}, {257, 297}};
    EXPECT_EQ(dotsOf(0), item0);
    EXPECT_EQ(dotsOf(15), item15);
}

TEST_F(KiroDotLayoutTest, OnlyFiveDotsLieOnHalfPoints) {
    struct Half {
        int code;
        int number;  // display number, 1-based
        stage::Point at;
    };
    const Half halves[] = {{25, 19, {274.5f, 167.5f}},
                           {26, 20, {57.5f, 366.5f}},
                           {41, 20, {262.5f, 311.5f}},
                           {42, 20, {290.5f, 353.5f}},
                           {49, 20, {183.5f, 22.5f}}};
    for (const Half& half : halves) {
        // Display numbers start at 1 and the vector at 0, so number 20 is index 19; at() throws if
        // the list is shorter.
        EXPECT_EQ(dotsOf(half.code).at(static_cast<std::size_t>(half.number - 1)), half.at)
            << half.code;
    }
    int fractional = 0;
    for (int code = 0; code < 50; ++code) {
        for (const stage::Point& dot : dotsOf(code)) {
            if (!isWhole(dot.x) || !isWhole(dot.y)) ++fractional;
        }
    }
    // The five rows above are matched exactly, so a total of five over all codes shows that no
    // other dot has a fraction. A dot with two half coordinates counts once.
    EXPECT_EQ(fractional, 5);
}

TEST_F(KiroDotLayoutTest, LayoutsFillTheDesignAreaAndNoFurther) {
    // The start values lie far beyond the allowed area, so the first dot replaces all four. The
    // limits must be reached as well as kept, which the equalities at the end demand.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int code = 0; code < 50; ++code) {
        for (const stage::Point& dot : dotsOf(code)) {
            EXPECT_GE(dot.x, 6) << code;
            EXPECT_LE(dot.x, 313) << code;
            EXPECT_GE(dot.y, 12) << code;
            EXPECT_LE(dot.y, 467) << code;
            minX = std::min(minX, dot.x), maxX = std::max(maxX, dot.x);
            minY = std::min(minY, dot.y), maxY = std::max(maxY, dot.y);
        }
    }
    EXPECT_EQ(minX, 6);
    EXPECT_EQ(maxX, 313);
    EXPECT_EQ(minY, 12);
    EXPECT_EQ(maxY, 467);
}

TEST_F(KiroDotLayoutTest, ConsecutiveDotsAreTwentyFiveToTwoHundredFiftyApart) {
    for (int code = 0; code < 50; ++code) {
        std::vector<stage::Point> dots = dotsOf(code);
        // Starts at 1 to pair each dot with the one before it; item 0 begins with (284, 142) and
        // (273, 207), about 65.9 apart.
        for (std::size_t i = 1; i < dots.size(); ++i) {
            float d = dots[i - 1].distance(dots[i]);
            EXPECT_GE(d, 25) << "item " << code << " dots " << i << "-" << i + 1;
            EXPECT_LE(d, 250) << "item " << code << " dots " << i << "-" << i + 1;
        }
    }
}

// The pause button covers the bottom-left corner during play; a dot there could not be tapped.
TEST_F(KiroDotLayoutTest, NoDotHidesUnderThePauseButton) {
    const stage::Rect pauseButton(0, 0, 49, 50);
    for (int code = 0; code < 50; ++code) {
        for (const stage::Point& dot : dotsOf(code)) {
            EXPECT_FALSE(pauseButton.containsPoint(dot)) << code;
        }
    }
}

TEST_F(KiroDotLayoutTest, EveryCallBuildsAFreshList) {
    stage::Array* first = KiroUtil::getPositionList(3);
    stage::Array* second = KiroUtil::getPositionList(3);
    // Both lists are still held by the pool, so different addresses prove different objects and
    // not a reused block.
    EXPECT_NE(first, second);
    EXPECT_NE(first->objectAtIndex(0), second->objectAtIndex(0));
    EXPECT_EQ(first->at<KiroPosition>(0)->getDotPosition(),
              second->at<KiroPosition>(0)->getDotPosition());
}

}  // namespace
