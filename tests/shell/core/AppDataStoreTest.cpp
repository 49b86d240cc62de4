#include <gtest/gtest.h>

#include "engine/platform/GLView.h"
#include "shell/core/AppDataStore.h"

namespace {

// Without a VM the only trace of AppBridge::changeOrientation is what it does to the
// view: the frame becomes the (0, 0) that the missing Java answer gives and the
// design size follows the mask. A frame that stays as we set it means no call.
class AppDataStoreTest : public testing::Test {
  protected:
    void SetUp() override { AppDataStore::purgeInstance(); }
    void TearDown() override { AppDataStore::purgeInstance(); }

    static void markFrame() { stage::GLView::getInstance()->setFrameSize(640, 960); }
    static bool orientationWasApplied() {
        return stage::GLView::getInstance()->getFrameSize() == stage::Size(0, 0);
    }
};

}  // namespace

TEST_F(AppDataStoreTest, ReadsPortraitBeforeAnySet) {
    EXPECT_EQ(AppDataStore::instance()->getOrientation(), 0);
}

TEST_F(AppDataStoreTest, TurnsTheDeviceOnlyWhenTheOrientationChanges) {
    AppDataStore* store = AppDataStore::instance();

    markFrame();
    store->setOrientation(0);  // first call on a fresh store: always applied
    EXPECT_TRUE(orientationWasApplied());

    markFrame();
    store->setOrientation(0);  // same again: nothing
    EXPECT_FALSE(orientationWasApplied());

    store->setOrientation(1);
    EXPECT_TRUE(orientationWasApplied());
    EXPECT_EQ(stage::GLView::getInstance()->getDesignResolutionSize(), stage::Size(480, 320));
    EXPECT_EQ(store->getOrientation(), 1);

    markFrame();
    store->setOrientation(0);
    EXPECT_TRUE(orientationWasApplied());
    EXPECT_EQ(stage::GLView::getInstance()->getDesignResolutionSize(), stage::Size(320, 480));
}

TEST_F(AppDataStoreTest, FirstSetOnAFreshStoreAppliesAnyValue) {
    for (int mask : {0, 3, 4}) {
        SCOPED_TRACE(mask);
        AppDataStore::purgeInstance();
        markFrame();
        AppDataStore::instance()->setOrientation(mask);
        EXPECT_TRUE(orientationWasApplied());
        EXPECT_EQ(AppDataStore::instance()->getOrientation(), mask);
    }
}
