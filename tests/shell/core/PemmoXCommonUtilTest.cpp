#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "shell/core/PemmoXCommonUtil.h"

namespace {

struct Case {
    float frameWidth, frameHeight;
    int orientation;  // 1 portrait, else landscape
    float designWidth, designHeight;
    float offsetX, offsetY;
};

// The worked results of the game's rule, plus the edges around them.
const Case kCases[] = {
    {720, 1280, 1, 320, 568, 0, 44},
    {480, 800, 1, 320, 533, 0, 26},
    {800, 1280, 1, 320, 512, 0, 16},
    {640, 960, 1, 320, 480, 0, 0},   // ratio exactly 1.5 takes the tall branch
    {768, 1024, 1, 320, 480, 0, 0},  // under 1.5: the base area as it is
    {1280, 720, 0, 568, 320, 44, 0},
    {1024, 768, 0, 480, 360, 0, 20},
    {800, 480, 0, 533, 320, 26, 0},
    {1080, 2160, 1, 320, 568, 0, 44},  // taller than 16:9 is capped at 568
    {1440, 3200, 1, 320, 568, 0, 44},
    {2160, 1080, 0, 568, 320, 44, 0},  // wider than 16:9 likewise
    {960, 640, 0, 480, 320, 0, 0},     // landscape ratio exactly 1.5: wide branch
    {1200, 1000, 0, 480, 360, 0, 20},  // squarish landscape capped at 360
    {1080, 1920, 2, 480, 360, 0, 20},  // any value but 1 is landscape
};

}  // namespace

TEST(PemmoXCommonUtil, FitsTheDesignAreaToTheFrame) {
    stage::GLView* view = stage::GLView::getInstance();
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.frameWidth << "x" << c.frameHeight << " orientation " << c.orientation);
        view->setFrameSize(c.frameWidth, c.frameHeight);
        stage::Point offset = PemmoXCommonUtil::changeMultireso3rdForKiro(c.orientation);
        EXPECT_EQ(view->getDesignResolutionSize(), stage::Size(c.designWidth, c.designHeight));
        EXPECT_EQ(offset, stage::Point(c.offsetX, c.offsetY));
    }
}

TEST(PemmoXCommonUtil, UnmeasuredFrameKeepsTheBaseArea) {
    // With Java missing the frame is (0, 0); no ratio exists, so no garbage length.
    stage::GLView* view = stage::GLView::getInstance();
    view->setFrameSize(0, 0);
    EXPECT_EQ(PemmoXCommonUtil::changeMultireso3rdForKiro(1), stage::Point(0, 0));
    EXPECT_EQ(view->getDesignResolutionSize(), stage::Size(320, 480));
    EXPECT_EQ(PemmoXCommonUtil::changeMultireso3rdForKiro(0), stage::Point(0, 0));
    EXPECT_EQ(view->getDesignResolutionSize(), stage::Size(480, 320));
}

TEST(PemmoXCommonUtil, FourInchHeadersAddNothingButReseedTheGenerator) {
    struct Case {
        const char* name;
        void (*add)(stage::Scene*);
    } cases[] = {
        {"Tate", &PemmoXCommonUtil::addDummyHeaderFor4inchTate},
        {"Yoko", &PemmoXCommonUtil::addDummyHeaderFor4inchYoko},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage::Scene* scene = stage::Scene::create();
        srand48(12345);
        std::time_t before = std::time(nullptr);
        c.add(scene);
        long next = lrand48();
        std::time_t after = std::time(nullptr);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
        // Seeded with the time in seconds, one value drawn: the next is the second one.
        bool matches = false;
        for (std::time_t seed = before; seed <= after; ++seed) {
            srand48(static_cast<long>(seed));
            lrand48();
            matches = matches || lrand48() == next;
        }
        EXPECT_TRUE(matches);
        PemmoXCommonUtil::addDummyHeaderFor4inch(scene, 2);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
    stage::AutoreleasePool::current().drain();
}

TEST(PemmoXCommonUtil, LocalResourcePathIsDirectoryThenFile) {
    EXPECT_EQ(PemmoXCommonUtil::getResourcesPathByLocal("Kiro/images/", "a.png"),
              "Kiro/images/a.png");
    EXPECT_EQ(PemmoXCommonUtil::getResourcesPathByLocal("dir", "file"), "dirfile");
    EXPECT_EQ(PemmoXCommonUtil::getResourcesPathByLocal("", ""), "");
}
