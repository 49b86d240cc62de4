#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "PngImage.h"
#include "engine/base/AutoreleasePool.h"
#include "game/catalogue/KiroPosition.h"
#include "game/catalogue/KiroUtil.h"

namespace {

// The core of every printed dot is this pure colour, which the outline art uses nowhere else.
constexpr std::uint8_t kMarker[4] = {255, 0, 0, 255};

struct Marker {
    double x, y;  // design points, origin bottom left
    int pixels;
};

bool isMarker(const std::uint8_t* p) {
    return p[0] == kMarker[0] && p[1] == kMarker[1] && p[2] == kMarker[2] && p[3] == kMarker[3];
}

// Connected runs of marker pixels, each reduced to its centre in design points
// (two pixels per point, y from the bottom).
std::vector<Marker> findMarkers(const PngImage& image) {
    std::vector<Marker> markers;
    std::vector<char> seen(static_cast<std::size_t>(image.width) * image.height, 0);
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * image.width + x;
            if (seen[i] || !isMarker(image.at(x, y))) continue;
            double sx = 0, sy = 0;
            int n = 0;
            stack.assign(1, {x, y});
            seen[i] = 1;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                sx += px + 0.5, sy += py + 0.5, ++n;
                const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    int qx = px + dx[k], qy = py + dy[k];
                    if (qx < 0 || qy < 0 || qx >= image.width || qy >= image.height) continue;
                    std::size_t j = static_cast<std::size_t>(qy) * image.width + qx;
                    if (!seen[j] && isMarker(image.at(qx, qy))) {
                        seen[j] = 1;
                        stack.push_back({qx, qy});
                    }
                }
            }
            markers.push_back({sx / n / 2, image.height / 2.0 - sy / n / 2, n});
        }
    }
    return markers;
}

void paintSquare(PngImage& image, int x0, int y0, int size) {
    for (int y = y0; y < y0 + size; ++y) {
        for (int x = x0; x < x0 + size; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            std::copy(kMarker, kMarker + 4, p);
        }
    }
}

TEST(PrintedDotsFinderTest, FindsEachMarkerAtItsCentreInDesignPoints) {
    PngImage image;
    image.width = 40, image.height = 20;  // a 20 x 10 point page
    image.rgba.assign(40 * 20 * 4, 255);
    paintSquare(image, 2, 2, 6);            // pixels 2..7: centre pixel 5, point (2.5, 7.5)
    paintSquare(image, 30, 10, 4);          // pixels 30..33 and 10..13: centre (32, 12) -> (16, 4)
    image.rgba[(5 * 40 + 20) * 4 + 1] = 1;  // a near-red pixel is not a marker
    image.rgba[(5 * 40 + 20) * 4 + 0] = 255;
    image.rgba[(5 * 40 + 20) * 4 + 2] = 0;
    std::vector<Marker> found = findMarkers(image);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_DOUBLE_EQ(found[0].x, 2.5);
    EXPECT_DOUBLE_EQ(found[0].y, 7.5);
    EXPECT_EQ(found[0].pixels, 36);
    EXPECT_DOUBLE_EQ(found[1].x, 16);
    EXPECT_DOUBLE_EQ(found[1].y, 4);
}

// Every outline picture shows exactly the dots of its layout, each within a point of the
// position the play scene taps.
TEST(PrintedDotsTest, OutlinePicturesShowTheirLayoutDots) {
    for (int code = 0; code < 50; ++code) {
        SCOPED_TRACE("item " + std::to_string(code));
        char name[64];
        std::snprintf(name, sizeof name, "/Resources/Kiro/images/kiro_%02d_1.png", code + 1);
        PngImage image;
        ASSERT_TRUE(image.load(std::string(KIRO_SOURCE_DIR) + name)) << name;
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 960);

        std::vector<Marker> markers = findMarkers(image);
        stage::Array* layout = KiroUtil::getPositionList(code);
        ASSERT_EQ(markers.size(), layout->count());
        std::vector<bool> used(markers.size(), false);
        for (std::size_t i = 0; i < layout->count(); ++i) {
            stage::Point dot = layout->at<KiroPosition>(i)->getDotPosition();
            std::size_t best = 0;
            double bestDistance = 1e9;
            for (std::size_t m = 0; m < markers.size(); ++m) {
                double d = std::hypot(markers[m].x - dot.x, markers[m].y - dot.y);
                if (d < bestDistance) bestDistance = d, best = m;
            }
            EXPECT_LE(bestDistance, 1.0)
                << "dot " << i + 1 << " at (" << dot.x << ", " << dot.y << ")";
            EXPECT_FALSE(used[best]) << "dot " << i + 1 << " shares a marker";
            used[best] = true;
            // A whole marker, not a fragment left over by art drawn on top of it.
            EXPECT_GT(markers[best].pixels, 200) << "dot " << i + 1;
        }
        stage::AutoreleasePool::current().drain();
    }
}

}  // namespace
