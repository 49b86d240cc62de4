#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "OutlinePage.h"
#include "PngImage.h"
#include "engine/base/AutoreleasePool.h"
#include "game/catalogue/KiroPosition.h"
#include "game/catalogue/KiroUtil.h"

// The outline pages give nothing of the puzzle away: no printed stroke reaches a dot or
// leads from one dot to another, each number sits by its own dot, and the dots of a layout
// stand far enough apart to be told and tapped one by one.

namespace {

// No printed ink this near a dot's centre: the printed dot is 6.5 points in radius, so a
// stroke nearer than this would touch it.
constexpr double kDotKeepClear = 7.5;
// A connected stroke that comes this near two different dots reads as a line between them.
constexpr double kStrokeReach = 14;

struct Dot {
    double x, y;
};

std::vector<Dot> layoutDots(int code) {
    std::vector<Dot> dots;
    stage::Array* layout = KiroUtil::getPositionList(code);
    for (std::size_t i = 0; i < layout->count(); ++i) {
        stage::Point p = layout->at<KiroPosition>(i)->getDotPosition();
        dots.push_back({p.x, p.y});
    }
    stage::AutoreleasePool::current().drain();
    return dots;
}

std::string pagePath(int code) {
    char name[64];
    std::snprintf(name, sizeof name, "/Resources/Kiro/images/kiro_%02d_1.png", code + 1);
    return std::string(KIRO_SOURCE_DIR) + name;
}

// A synthetic light page, 60 x 40 points, with ink drawn as filled pixel rectangles.
struct Page {
    static constexpr int kWidth = 120, kHeight = 80;
    PngImage image;
    Page() {
        image.width = kWidth, image.height = kHeight;
        image.rgba.assign(kWidth * kHeight * 4, 255);
    }
    // A rectangle in design points, y up.
    void fill(double left, double bottom, double right, double top, std::uint32_t rgb) {
        for (int py = static_cast<int>(kHeight - top * 2);
             py < static_cast<int>(kHeight - bottom * 2); ++py) {
            for (int px = static_cast<int>(left * 2); px < static_cast<int>(right * 2); ++px) {
                std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(py) * kWidth + px) * 4];
                p[0] = rgb >> 16, p[1] = (rgb >> 8) & 0xff, p[2] = rgb & 0xff;
            }
        }
    }
};

TEST(OutlinePageTest, StrokesJoinInkThatTouchesAndTellWhichDotsTheyComeNear) {
    Page page;
    const std::uint32_t ink = OutlinePage::kLightPageInk;
    // An L of two touching bars, a bar that touches it only at a corner (diagonal
    // neighbours join), a bar on its own, and a digit-coloured bar that is not ink.
    page.fill(2, 2, 30, 4, ink);
    page.fill(2, 4, 4, 30, ink);
    page.fill(30, 4, 32, 10, ink);
    page.fill(40, 2, 42, 30, ink);
    page.fill(50, 2, 52, 30, OutlinePage::kNumberColour);
    OutlinePage outline(page.image);
    OutlinePage::Strokes strokes = outline.strokes();
    EXPECT_EQ(strokes.count(), 2);

    std::vector<int> nearCorner = strokes.near(3, 3, 1);
    ASSERT_EQ(nearCorner.size(), 1u);
    EXPECT_EQ(strokes.near(31, 9, 1), nearCorner) << "a diagonal touch joins two strokes";
    // Pixel centres lie a quarter point inside a bar: the corner bar's right edge is at
    // 31.75, the lone bar's left at 40.25, both 4.25 points from x = 36.
    EXPECT_EQ(strokes.near(36, 8, 4.5).size(), 2u);
    EXPECT_TRUE(strokes.near(36, 8, 4).empty());
    EXPECT_TRUE(strokes.near(51, 16, 4).empty()) << "digits are not printed strokes";

    EXPECT_DOUBLE_EQ(strokes.nearestInk(45, 16.25, 10), 45 - 41.75);
    EXPECT_DOUBLE_EQ(strokes.nearestInk(46.5, 35, 2), 2) << "nothing within the limit";
}

// Every printed dot stands alone: no ink of the art within kDotKeepClear of its centre.
TEST(OutlinePuzzleTest, NoPrintedInkComesNearADot) {
    int reached = 0, total = 0;
    for (int code = 0; code < 50; ++code) {
        SCOPED_TRACE("item " + std::to_string(code) + " page " + std::to_string(code + 1));
        PngImage image;
        ASSERT_TRUE(image.load(pagePath(code)));
        OutlinePage::Strokes strokes = OutlinePage(image).strokes();
        std::vector<Dot> dots = layoutDots(code);
        for (std::size_t i = 0; i < dots.size(); ++i) {
            ++total;
            double d = strokes.nearestInk(dots[i].x, dots[i].y, kDotKeepClear + 1);
            if (d > kDotKeepClear) continue;
            ++reached;
            ADD_FAILURE() << "printed ink " << d << " pt from the centre of dot " << i + 1;
        }
    }
    EXPECT_EQ(reached, 0) << "of " << total << " dots";
}

// No connected printed stroke comes within kStrokeReach of two different dots: such a stroke
// would read as a line the child need not draw, or draw it for them.
TEST(OutlinePuzzleTest, NoPrintedStrokeLeadsFromOneDotToAnother) {
    int leading = 0;
    for (int code = 0; code < 50; ++code) {
        SCOPED_TRACE("item " + std::to_string(code) + " page " + std::to_string(code + 1));
        PngImage image;
        ASSERT_TRUE(image.load(pagePath(code)));
        OutlinePage::Strokes strokes = OutlinePage(image).strokes();
        std::vector<Dot> dots = layoutDots(code);
        // The dots each stroke comes near, by stroke.
        std::vector<std::vector<int>> dotsNear(static_cast<std::size_t>(strokes.count()) + 1);
        for (std::size_t i = 0; i < dots.size(); ++i) {
            for (int s : strokes.near(dots[i].x, dots[i].y, kStrokeReach))
                dotsNear[static_cast<std::size_t>(s)].push_back(static_cast<int>(i) + 1);
        }
        for (const std::vector<int>& near : dotsNear) {
            if (near.size() < 2) continue;
            ++leading;
            std::string list;
            for (int n : near) list += " " + std::to_string(n);
            ADD_FAILURE() << "one printed stroke comes near dots" << list;
        }
    }
    EXPECT_EQ(leading, 0) << "strokes near two dots";
}

// Each printed number is nearer its own dot than any other, so every dot has exactly one:
// the numbers are matched to the dots they are nearest, and a dot's number has the right
// count of digits (the art draws number n by dot n; a number that strays to another dot
// leaves its own without one).
TEST(OutlinePuzzleTest, EachDotHasOneNumberNearestToIt) {
    // Numbers are matched when one dot is nearer than the next by this much.
    constexpr double kClearlyNearer = 1;
    // A 14 point bold digit is about 8 points wide: one digit, or two side by side.
    constexpr double kOneDigitWidthMax = 11;
    int mismatchedPages = 0;
    for (int code = 0; code < 50; ++code) {
        SCOPED_TRACE("item " + std::to_string(code) + " page " + std::to_string(code + 1));
        PngImage image;
        ASSERT_TRUE(image.load(pagePath(code)));
        std::vector<OutlinePage::Box> numbers = OutlinePage(image).numbers();
        std::vector<Dot> dots = layoutDots(code);
        std::vector<int> numbersOf(dots.size(), 0);
        bool mismatched = false;
        for (const OutlinePage::Box& number : numbers) {
            std::size_t nearest = 0;
            double best = 1e9, second = 1e9;
            for (std::size_t i = 0; i < dots.size(); ++i) {
                double d = number.distanceTo(dots[i].x, dots[i].y);
                if (d < best) {
                    second = best, best = d, nearest = i;
                } else if (d < second) {
                    second = d;
                }
            }
            ++numbersOf[nearest];
            const bool twoDigits = nearest + 1 >= 10;
            if (second - best < kClearlyNearer ||
                twoDigits != (number.width() > kOneDigitWidthMax)) {
                mismatched = true;
                ADD_FAILURE() << "the number at (" << number.left << ", " << number.bottom
                              << ") is " << best << " pt from dot " << nearest + 1
                              << ", the next dot is " << second << " pt away, width "
                              << number.width();
            }
        }
        for (std::size_t i = 0; i < dots.size(); ++i) {
            if (numbersOf[i] == 1) continue;
            mismatched = true;
            ADD_FAILURE() << "dot " << i + 1 << " has " << numbersOf[i] << " numbers nearest to it";
        }
        mismatchedPages += mismatched;
    }
    EXPECT_EQ(mismatchedPages, 0) << "pages with a number nearer another dot than its own";
}

// The layouts drawn for this catalogue (all but items 0 and 15, which are given) leave
// every two dots room to be told apart and tapped, keep consecutive dots a line apart but
// within a child's reach, and stay on the page.
TEST(CatalogueLayoutTest, OurLayoutsLeaveEveryDotRoom) {
    constexpr double kMinApart = 26;
    int crowded = 0;
    for (int code = 0; code < 50; ++code) {
        if (code == 0 || code == 15) continue;
        SCOPED_TRACE("item " + std::to_string(code));
        std::vector<Dot> dots = layoutDots(code);
        bool tooClose = false;
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_TRUE(dots[i].x >= 6 && dots[i].x <= 313 && dots[i].y >= 12 && dots[i].y <= 467)
                << "dot " << i + 1 << " off the layout area";
            for (std::size_t j = i + 1; j < dots.size(); ++j) {
                double d = std::hypot(dots[i].x - dots[j].x, dots[i].y - dots[j].y);
                if (d < kMinApart) {
                    tooClose = true;
                    ADD_FAILURE() << "dots " << i + 1 << " and " << j + 1 << " are " << d
                                  << " pt apart";
                }
                if (j == i + 1) {
                    EXPECT_GE(d, 25) << "dots " << i + 1 << " and " << j + 1;
                    EXPECT_LE(d, 250) << "dots " << i + 1 << " and " << j + 1;
                }
            }
        }
        crowded += tooClose;
    }
    EXPECT_EQ(crowded, 0) << "layouts with two dots under " << kMinApart << " pt apart";
}

}  // namespace
