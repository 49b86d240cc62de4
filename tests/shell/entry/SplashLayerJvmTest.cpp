#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/jni/JavaBridgeCall.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "game/title/KiroTitleCreditLayer.h"
#include "shell/core/AppDataStore.h"
#include "shell/entry/AppDelegate.h"
#include "shell/entry/SplashLayer.h"
#include "support/StageDriver.h"

// The splash in a real JVM: the device bridge's temporary directory lives below the
// Java layer's data directory, and a real offscreen surface gives the GL context.
namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class SplashLayerJvmTest : public testing::Test {
  protected:
    void SetUp() override {
        stage::JavaBridgeCall("stage/Surface", "create", "(IIZLjava/lang/String;)V")
            .callVoid(640, 960, true, "kiro-splash-test");
        stage::Director::getInstance()->purge();
        stage::FileUtils::getInstance()->setResourceRoot(KIRO_SOURCE_DIR "/Resources");
        stage::AudioEngine::setDeviceKind(stage::AudioEngine::DeviceKind::Simulated);
        stage::GLView* view = stage::GLView::getInstance();
        view->setFrameSize(640, 960);
        view->setDesignResolutionSize(320, 568, stage::ResolutionPolicy::ShowAll);
        stage::Director::getInstance()->setOpenGLView(view);
        stage::Director::getInstance()->setContentScaleFactor(1.0f);
    }
    void TearDown() override {
        stage::Director::getInstance()->purge();
        stage::AutoreleasePool::current().drain();
    }
};

}  // namespace

TEST_F(SplashLayerJvmTest, EmptiesTheTemporaryDirectoryAfterItsFirstFrame) {
    const std::string tmp =
        VokLib::VokDeviceBridgeEngine::sharedEngine()->getTemporaryDirectoryPath();
    const std::string leftover = tmp + "/left-from-last-run.tmp";
    if (FILE* f = std::fopen(leftover.c_str(), "w")) std::fclose(f);
    ASSERT_TRUE(exists(leftover));
    kirotest::StageDriver driver;
    stage::Scene* scene = SplashLayer::scene();
    ASSERT_NE(scene, nullptr);
    stage::Director::getInstance()->runWithScene(scene);
    auto* splash = dynamic_cast<SplashLayer*>(scene->getChildren().front());
    ASSERT_NE(splash, nullptr);
    // Both images centred in the visible area; the partner image waits invisible.
    EXPECT_EQ(splash->getMakerImage()->getPosition(), stage::Point(160, 284));
    EXPECT_EQ(splash->getPartnerImage()->getPosition(), stage::Point(160, 284));
    EXPECT_EQ(splash->getMakerImage()->getOpacity(), 255);
    EXPECT_EQ(splash->getPartnerImage()->getOpacity(), 0);
    driver.step();
    EXPECT_TRUE(exists(leftover));  // the first frame does not wait for the file walk
    driver.runUntil(0.2);
    EXPECT_FALSE(exists(leftover));
    EXPECT_TRUE(exists(tmp));  // there again, empty
}

TEST_F(SplashLayerJvmTest, HandsOverToTheTitleAfter4_7Seconds) {
    kirotest::StageDriver driver;
    stage::Scene* scene = SplashLayer::scene();
    ASSERT_NE(scene, nullptr);
    stage::Director::getInstance()->runWithScene(scene);
    auto* splash = dynamic_cast<SplashLayer*>(scene->getChildren().front());
    ASSERT_NE(splash, nullptr);
    driver.runUntil(1.0);
    // Only what the first frames show is decoded: the partner image waits for its fade-in.
    EXPECT_NE(splash->getMakerImage()->getTexture(), nullptr);
    EXPECT_EQ(splash->getPartnerImage()->getTexture(), nullptr);
    driver.tap(160, 240);  // the splash does not react to touches
    driver.runUntil(2.1);
    EXPECT_EQ(splash->getMakerImage()->getOpacity(), 0);
    driver.runUntil(2.6);
    EXPECT_EQ(splash->getPartnerImage()->getOpacity(), 255);
    stage::Texture2D* partner = splash->getPartnerImage()->getTexture();
    ASSERT_NE(partner, nullptr);
    EXPECT_NE(partner->getPath().find("DefaultCollabo3rd.png"), std::string::npos);
    EXPECT_EQ(splash->getPartnerImage()->getContentSize(), partner->getContentSize());
    driver.runUntil(4.7 - 2.0 / 60);
    EXPECT_EQ(driver.currentLayerClass(), "SplashLayer");
    driver.runUntil(4.7 + 2.0 / 60);  // the replacement takes effect in the next frame
    EXPECT_EQ(driver.currentLayerClass(), "KiroTitleCreditLayer");
    // No fade: the title scene itself runs.
    EXPECT_NE(dynamic_cast<KiroTitleCreditLayer*>(
                  stage::Director::getInstance()->getRunningScene()->getChildren().front()),
              nullptr);
    EXPECT_EQ(stage::GLView::getInstance()->getDesignResolutionSize(), stage::Size(320, 480));
    EXPECT_FLOAT_EQ(stage::Director::getInstance()->getContentScaleFactor(), 2.0f);
}

TEST_F(SplashLayerJvmTest, BackgroundHoldsTheSplashAndItsRemainingTimeRunsOnAfterwards) {
    kirotest::StageDriver driver;
    stage::Scene* scene = SplashLayer::scene();
    ASSERT_NE(scene, nullptr);
    stage::Director::getInstance()->runWithScene(scene);
    auto* splash = dynamic_cast<SplashLayer*>(scene->getChildren().front());
    ASSERT_NE(splash, nullptr);
    AppDelegate app;
    driver.runUntil(1.0);
    app.applicationDidEnterBackground();
    EXPECT_TRUE(stage::Director::getInstance()->isPaused());
    driver.runUntil(3.0);  // away for 2 s: the maker image still waits to fade
    EXPECT_EQ(splash->getMakerImage()->getOpacity(), 255);
    EXPECT_EQ(driver.currentLayerClass(), "SplashLayer");
    app.applicationWillEnterForeground();
    // The 3.7 s left when the app went away run on from its return.
    driver.runUntil(6.7 - 2.0 / 60);
    EXPECT_EQ(driver.currentLayerClass(), "SplashLayer");
    driver.runUntil(6.7 + 2.0 / 60);
    EXPECT_EQ(driver.currentLayerClass(), "KiroTitleCreditLayer");
}
