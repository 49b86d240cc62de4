#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "shell/core/AppBridge.h"

TEST(AppBridge, ParsesTheSurfaceAnswer) {
    struct Case {
        const char* answer;
        stage::Size size;
    };
    const Case cases[] = {
        {"1080:1920", {1080, 1920}},
        {"640:960", {640, 960}},
        {"1080", {0, 0}},         // no colon: one piece
        {"1080:1920:1", {0, 0}},  // two colons: three pieces
        {"", {0, 0}},             // no answer
        {"1080:", {1080, 0}},     // the empty last piece converts to 0
        {":1920", {0, 1920}},
        {" 720:1280x", {720, 1280}},  // leading number only, as a C conversion reads it
        {"abc:def", {0, 0}},
        {"99999999999:5", {2147483647.0f, 5}},  // clamped, not overflowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(AppBridge::parseSurfaceFrameSize(c.answer), c.size);
    }
}

TEST(AppBridge, ChangeOrientationAppliesTheDesignSizeEvenWithoutJava) {
    // No VM in this process: Java can't be reached, the frame reads (0, 0), and the
    // design size and content scale are applied all the same.
    stage::GLView* view = stage::GLView::getInstance();
    stage::Director* director = stage::Director::getInstance();
    struct Case {
        int mask;
        stage::Size design;
    };
    const Case cases[] = {{0, {320, 480}}, {1, {480, 320}}, {2, {480, 320}}, {3, {320, 480}},
                          {4, {480, 320}}, {5, {320, 480}}, {-1, {320, 480}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        view->setFrameSize(640, 960);
        director->setContentScaleFactor(1.0f);
        AppBridge::changeOrientation(c.mask);
        EXPECT_EQ(view->getDesignResolutionSize(), c.design);
        EXPECT_EQ(view->getFrameSize(), stage::Size(0, 0));
        EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.0f);
    }
    EXPECT_EQ(AppBridge::getSurfaceFrameSize(), stage::Size(0, 0));
    EXPECT_STREQ(getSurfaceFrameSizeJNI(), "");
}

TEST(AppBridge, ChangeViewSizeSetsFrameDesignAndScale) {
    AppBridge::changeViewSize(0, stage::Size(320, 480), stage::ResolutionPolicy::ShowAll,
                              stage::Size(720, 1280), 3.0f);
    EXPECT_EQ(stage::GLView::getInstance()->getFrameSize(), stage::Size(720, 1280));
    EXPECT_EQ(stage::GLView::getInstance()->getDesignResolutionSize(), stage::Size(320, 480));
    EXPECT_FLOAT_EQ(stage::Director::getInstance()->getContentScaleFactor(), 3.0f);
    EXPECT_FALSE(AppBridge::is4inchDisplay());
}
