#include <gtest/gtest.h>

#include "engine/core/Touch.h"
#include "engine/platform/GLView.h"

using namespace stage;

namespace {

void expectPoint(const Point& actual, const Point& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

// The game's 320 x 480 design space on the frames it meets.
TEST(GLViewTest, ShowAllFitsTheDesignSpaceIntoEachFrame) {
    struct Case {
        float frameW, frameH;
        float scale;
        Rect viewport;                               // frame pixels, origin bottom left
        Point topLeftOfDesign, bottomRightOfDesign;  // frame pixels, origin top left
    };
    const Case cases[] = {
        // Narrower than 2:3: bars above and below.
        {720, 1280, 2.25f, Rect(0, 100, 720, 1080), Point(0, 100), Point(720, 1180)},
        // Landscape: bars left and right.
        {1024, 768, 1.6f, Rect(256, 0, 512, 768), Point(256, 0), Point(768, 768)},
        // Exactly 2:3: no bars.
        {640, 960, 2.0f, Rect(0, 0, 640, 960), Point(0, 0), Point(640, 960)},
    };
    GLView* view = GLView::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH);
        view->setFrameSize(c.frameW, c.frameH);
        view->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        const Rect& vp = view->getViewPortRect();
        EXPECT_TRUE(vp.equals(c.viewport))
            << vp.origin.x << "," << vp.origin.y << " " << vp.size.width << "x" << vp.size.height;
        EXPECT_EQ(view->getVisibleSize(), Size(320, 480));
        EXPECT_EQ(view->getVisibleOrigin(), Point(0, 0));
        EXPECT_EQ(view->getFrameSize(), Size(c.frameW, c.frameH));

        expectPoint(view->convertFrameToDesign(c.topLeftOfDesign), Point(0, 480), "top left");
        expectPoint(view->convertFrameToDesign(c.bottomRightOfDesign), Point(320, 0),
                    "bottom right");
        expectPoint(view->convertFrameToDesign(Point(c.frameW / 2, c.frameH / 2)), Point(160, 240),
                    "centre");
        // A point in design space goes to the frame and back unchanged.
        Point p(37.5f, 401.25f);
        expectPoint(view->convertFrameToDesign(view->convertDesignToFrame(p)), p, "round trip");
    }
    // A tap in the top bar of the tall frame lies above the design area.
    view->setFrameSize(720, 1280);
    EXPECT_GT(view->convertFrameToDesign(Point(360, 50)).y, 480);
    // Changing the frame refits the same design resolution.
    view->setFrameSize(640, 960);
    EXPECT_FLOAT_EQ(view->getScaleX(), 2.0f);
}

TEST(GLViewTest, TouchesAreTrackedPerIdFromBeganToEnded) {
    GLView* view = GLView::getInstance();
    view->setFrameSize(640, 960);
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    view->cancelAllTouches();

    const int ids[] = {3, 7};
    const float xs[] = {100, 300};
    const float ys[] = {900, 60};
    view->handleTouchesBegin(2, ids, xs, ys);
    ASSERT_EQ(view->getActiveTouchCount(), 2u);
    Touch* first = view->getTouch(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getID(), 3);
    expectPoint(first->getLocation(), Point(50, 30), "began");
    expectPoint(view->getTouch(7)->getLocation(), Point(150, 450), "second finger");

    // A second begin for a finger already down changes nothing.
    const float elsewhere[] = {0, 0};
    view->handleTouchesBegin(1, ids, elsewhere, elsewhere);
    EXPECT_EQ(view->getTouch(3), first);
    expectPoint(first->getLocation(), Point(50, 30), "repeated begin");

    const float mx[] = {120};
    const float my[] = {880};
    view->handleTouchesMove(1, ids, mx, my);
    EXPECT_EQ(view->getTouch(3), first);  // the same object all the way
    expectPoint(first->getLocation(), Point(60, 40), "moved");
    expectPoint(first->getPreviousLocation(), Point(50, 30), "previous");
    expectPoint(first->getStartLocation(), Point(50, 30), "start");

    // Moves and ends of fingers that never began are ignored.
    const int unknown[] = {42};
    view->handleTouchesMove(1, unknown, mx, my);
    view->handleTouchesEnd(1, unknown, mx, my);
    EXPECT_EQ(view->getActiveTouchCount(), 2u);

    view->handleTouchesEnd(1, ids, mx, my);
    EXPECT_EQ(view->getTouch(3), nullptr);
    EXPECT_EQ(view->getActiveTouchCount(), 1u);
    view->cancelAllTouches();
    EXPECT_EQ(view->getActiveTouchCount(), 0u);

    // Bad input is ignored.
    view->handleTouchesBegin(0, ids, xs, ys);
    view->handleTouchesBegin(-1, ids, xs, ys);
    view->handleTouchesBegin(1, nullptr, xs, ys);
    EXPECT_EQ(view->getActiveTouchCount(), 0u);
}

// The show-all fit leaves bars on frames that are not 2:3; a finger that comes down there
// touches nothing visible and is not tracked at all, so its moves and end go nowhere.
// A finger that began inside keeps its real location when it slides into a bar.
TEST(GLViewTest, TouchesBeginningInTheLetterboxGoToNobody) {
    struct Case {
        float frameW, frameH;
        float barX, barY;        // frame pixels (origin top left) inside a bar
        float insideX, insideY;  // frame pixels just inside the design area
    };
    const Case cases[] = {
        {768, 1024, 760, 40, 768 / 2.0f, 1024 / 2.0f},  // bars left and right, 42.7 px
        {1280, 960, 100, 480, 322, 480},                // bars of 320 px left and right
        {720, 1280, 360, 50, 360, 101},                 // bars above and below, 100 px
    };
    GLView* view = GLView::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH);
        view->setFrameSize(c.frameW, c.frameH);
        view->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
        view->cancelAllTouches();

        const int outsideId[] = {1};
        const float bx[] = {c.barX}, by[] = {c.barY};
        view->handleTouchesBegin(1, outsideId, bx, by);
        EXPECT_EQ(view->getTouch(1), nullptr);
        // Sliding into the picture later does not bring it to life.
        const float ix[] = {c.insideX}, iy[] = {c.insideY};
        view->handleTouchesMove(1, outsideId, ix, iy);
        view->handleTouchesEnd(1, outsideId, ix, iy);
        EXPECT_EQ(view->getActiveTouchCount(), 0u);

        const int insideId[] = {2};
        view->handleTouchesBegin(1, insideId, ix, iy);
        ASSERT_NE(view->getTouch(2), nullptr);
        view->handleTouchesMove(1, insideId, bx, by);
        Point moved = view->getTouch(2)->getLocation();
        expectPoint(moved, view->convertFrameToDesign(Point(c.barX, c.barY)), "moved out");
        EXPECT_TRUE(moved.x < 0 || moved.x > 320 || moved.y < 0 || moved.y > 480);
        view->handleTouchesEnd(1, insideId, bx, by);
        EXPECT_EQ(view->getActiveTouchCount(), 0u);
    }
}

}  // namespace
