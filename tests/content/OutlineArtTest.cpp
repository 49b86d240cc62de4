#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "OutlinePage.h"
#include "PngImage.h"
#include "engine/base/AutoreleasePool.h"
#include "game/catalogue/KiroPosition.h"
#include "game/catalogue/KiroUtil.h"

// The outline pages leave the puzzle to the child: no printed line already joins two dots the
// child joins, and every number can be read on its own, clear of the art, the dots and the
// star that marks the first dot.

namespace {

// Share of a line between two dots that may lie on printed ink: a few crossing strokes
// (a leg, a window edge) on a short line, never a stroke that runs along it.
constexpr double kMaxInkAlong = 0.15;
// Points left out at each end of a line: the printed dot and the game's dot over it.
constexpr double kDotClearance = 8;
// Printed dots are 6.5 points in radius; the star over the first dot is 26 points wide.
constexpr double kDotRadius = 6.5;
constexpr double kStartMarkerRadius = 13;
// The light halo around the digits, in points.
constexpr double kHalo = 1.5;
// Digits of a 14 point bold number are at least 10 points tall.
constexpr double kMinDigitHeight = 9.5;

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

// A synthetic light page, 40 x 40 points, with ink drawn as filled pixel rectangles.
struct Page {
    PngImage image;
    Page() {
        image.width = 80, image.height = 80;
        image.rgba.assign(80 * 80 * 4, 255);
    }
    // A rectangle in design points, y up.
    void fill(double left, double bottom, double right, double top, std::uint32_t rgb) {
        for (int py = static_cast<int>(80 - top * 2); py < static_cast<int>(80 - bottom * 2);
             ++py) {
            for (int px = static_cast<int>(left * 2); px < static_cast<int>(right * 2); ++px) {
                std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(py) * 80 + px) * 4];
                p[0] = rgb >> 16, p[1] = (rgb >> 8) & 0xff, p[2] = rgb & 0xff;
            }
        }
    }
};

TEST(OutlinePageTest, InkAlongALineCountsStrokesThatFollowItNotStrokesThatCrossIt) {
    const struct {
        const char* what;
        double left, bottom, right, top;  // the printed stroke
        double expectedAbove;             // share along y = 20 from x = 0 to 40
        double expectedBelow;
    } cases[] = {
        {"no stroke", 0, 0, 0, 0, -1, 0.001},
        {"a stroke along the line", 0, 19, 40, 21.5, 0.99, 1.01},
        {"a stroke along it, a point off", 0, 20.5, 40, 23, 0.99, 1.01},
        {"a stroke three points off", 0, 23, 40, 25, -1, 0.001},
        {"a stroke across it", 19, 0, 21.5, 40, 0.05, kMaxInkAlong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Page page;
        page.fill(c.left, c.bottom, c.right, c.top, OutlinePage::kLightPageInk);
        OutlinePage outline(page.image);
        EXPECT_FALSE(outline.dark());
        double share = outline.inkAlong(0, 20, 40, 20, 2);
        EXPECT_GT(share, c.expectedAbove);
        EXPECT_LT(share, c.expectedBelow);
    }
}

TEST(OutlinePageTest, FindsNumbersWithTheirDigitsJoinedAndCountsInkAndMarkersInABox) {
    Page page;
    // "12": two digits a point apart; "7" far away; grey that is neither ink nor a digit.
    page.fill(2, 2, 5, 12, OutlinePage::kNumberColour);
    page.fill(6, 2, 10, 12, OutlinePage::kNumberColour);
    page.fill(25, 25, 29, 35, OutlinePage::kNumberColour);
    page.fill(30, 2, 31, 3, 0x9a9aa8);
    page.fill(12, 2, 13, 3, OutlinePage::kLightPageInk);
    page.fill(14, 2, 15, 3, 0xff0000);
    OutlinePage outline(page.image);
    std::vector<OutlinePage::Box> found = outline.numbers();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_DOUBLE_EQ(found[0].left, 25);
    EXPECT_DOUBLE_EQ(found[0].bottom, 25);
    EXPECT_DOUBLE_EQ(found[0].top, 35);
    EXPECT_DOUBLE_EQ(found[1].left, 2);
    EXPECT_DOUBLE_EQ(found[1].right, 10);
    EXPECT_DOUBLE_EQ(found[1].height(), 10);
    EXPECT_EQ(outline.inkIn({0, 0, 40, 40}), 4);
    EXPECT_EQ(outline.markerIn({0, 0, 40, 40}), 4);
    EXPECT_EQ(outline.inkIn({0, 0, 11, 40}), 0);
}

std::string pagePath(int code) {
    char name[64];
    std::snprintf(name, sizeof name, "/Resources/Kiro/images/kiro_%02d_1.png", code + 1);
    return std::string(KIRO_SOURCE_DIR) + name;
}

// Along each line the child draws (and the one that would close the outline), outside the
// dots, there is almost no printed ink.
TEST(OutlineArtTest, NoPrintedStrokeRunsAlongALineTheChildDraws) {
    for (int code = 0; code < 50; ++code) {
        SCOPED_TRACE("item " + std::to_string(code + 1));
        PngImage image;
        ASSERT_TRUE(image.load(pagePath(code)));
        OutlinePage page(image);
        std::vector<Dot> dots = layoutDots(code);
        for (std::size_t i = 0; i < dots.size(); ++i) {
            std::size_t j = (i + 1) % dots.size();
            double share = page.inkAlong(dots[i].x, dots[i].y, dots[j].x, dots[j].y, kDotClearance);
            EXPECT_LE(share, kMaxInkAlong) << "dots " << i + 1 << " to " << j + 1;
        }
    }
}

// Each number is found as one group of digits near its dot, big enough, on the page, and its
// box (with the halo) holds no printed ink, no dot, no other number and no part of the star.
TEST(OutlineArtTest, EveryNumberStandsClearOfTheArtTheDotsAndTheStartMarker) {
    for (int code = 0; code < 50; ++code) {
        SCOPED_TRACE("item " + std::to_string(code + 1));
        PngImage image;
        ASSERT_TRUE(image.load(pagePath(code)));
        OutlinePage page(image);
        std::vector<Dot> dots = layoutDots(code);
        std::vector<OutlinePage::Box> numbers = page.numbers();
        if (numbers.size() != dots.size()) {
            ADD_FAILURE() << numbers.size() << " numbers for " << dots.size() << " dots";
            continue;
        }
        for (std::size_t n = 0; n < numbers.size(); ++n) {
            const OutlinePage::Box& digits = numbers[n];
            OutlinePage::Box box{digits.left - kHalo, digits.bottom - kHalo, digits.right + kHalo,
                                 digits.top + kHalo};
            SCOPED_TRACE("number at (" + std::to_string(box.left) + ", " +
                         std::to_string(box.bottom) + ")");
            EXPECT_GE(digits.height(), kMinDigitHeight);
            EXPECT_TRUE(box.left >= 0 && box.bottom >= 0 && box.right <= 320 && box.top <= 480);
            EXPECT_EQ(page.inkIn(box), 0);
            EXPECT_EQ(page.markerIn(box), 0);
            double nearest = 1e9;
            for (const Dot& d : dots) {
                EXPECT_GT(box.distanceTo(d.x, d.y), kDotRadius);
                nearest = std::min(nearest, box.distanceTo(d.x, d.y));
            }
            EXPECT_LT(nearest, 20) << "a number far from every dot";
            EXPECT_GT(box.distanceTo(dots[0].x, dots[0].y), kStartMarkerRadius);
            for (std::size_t m = n + 1; m < numbers.size(); ++m) {
                OutlinePage::Box other{numbers[m].left - kHalo, numbers[m].bottom - kHalo,
                                       numbers[m].right + kHalo, numbers[m].top + kHalo};
                EXPECT_FALSE(box.overlaps(other)) << "two numbers touch";
            }
        }
    }
}

}  // namespace
