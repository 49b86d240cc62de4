#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/jni/JavaBridgeCall.h"
#include "engine/jni/JvmEnvironment.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "framework/util/VokSoundManager.h"
#include "game/play/KiroSoundManager.h"
#include "game/play/SoundFiles.h"
#include "shell/core/AppBridge.h"
#include "shell/core/AppDataStore.h"
#include "shell/core/PemmoXCommonUtil.h"
#include "shell/core/VokDataStore.h"
#include "shell/entry/AppDelegate.h"
#include "shell/entry/SplashLayer.h"

// The shell against the real Java layer: app.kiro.xobsupport.AppBridge in a real JVM,
// with a real offscreen GL surface whose size Java reports.
namespace {

const char* kAppBridge = "xobsupport/AppBridge";

int javaOrientation() {
    return stage::JavaBridgeCall(kAppBridge, "getOrientation", "()I").callInt(-1);
}
// Another party turning the device behind the store's back.
void turnFromJava(int mask) {
    stage::JavaBridgeCall(kAppBridge, "changeOrientation", "(I)I").callInt(-1, mask);
}

class AppBridgeJvmTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The host's surface: Java measures it and answers getSurfaceFrameSize from it.
        stage::JavaBridgeCall("stage/Surface", "create", "(IIZLjava/lang/String;)V")
            .callVoid(720, 1280, true, "kiro-shell-test");
    }
    void SetUp() override { AppDataStore::purgeInstance(); }
    void TearDown() override {
        AppDataStore::purgeInstance();
        stage::AutoreleasePool::current().drain();
    }
};

}  // namespace

TEST_F(AppBridgeJvmTest, SurfaceSizeComesFromJava) {
    EXPECT_STREQ(getSurfaceFrameSizeJNI(), "720:1280");
    EXPECT_EQ(AppBridge::getSurfaceFrameSize(), stage::Size(720, 1280));
}

TEST_F(AppBridgeJvmTest, SetOrientationCallsJavaOnlyWhenItChanges) {
    AppDataStore* store = AppDataStore::instance();
    turnFromJava(7);
    store->setOrientation(0);  // fresh store: Java is told
    EXPECT_EQ(javaOrientation(), 0);
    EXPECT_EQ(stage::GLView::getInstance()->getFrameSize(), stage::Size(720, 1280));
    EXPECT_EQ(stage::GLView::getInstance()->getDesignResolutionSize(), stage::Size(320, 480));

    turnFromJava(7);
    store->setOrientation(0);  // unchanged: Java is not called, so it keeps the 7
    EXPECT_EQ(javaOrientation(), 7);

    store->setOrientation(2);
    EXPECT_EQ(javaOrientation(), 2);
    EXPECT_EQ(stage::GLView::getInstance()->getDesignResolutionSize(), stage::Size(480, 320));
    EXPECT_FLOAT_EQ(stage::Director::getInstance()->getContentScaleFactor(), 2.0f);
}

TEST_F(AppBridgeJvmTest, LaunchFitsTheMeasuredSurface) {
    AppDataStore::instance()->setOrientation(0);
    EXPECT_EQ(PemmoXCommonUtil::changeMultireso3rdForKiro(1), stage::Point(0, 44));
    EXPECT_EQ(stage::GLView::getInstance()->getDesignResolutionSize(), stage::Size(320, 568));
}

TEST_F(AppBridgeJvmTest, LaunchKeepsTheOffsetOfTheMeasuredSurfaceAndRunsTheSplash) {
    // The 720 x 1280 surface Java measures gives the 320 x 568 design area with the
    // base area 44 points up; launch keeps that offset for the rest of the process.
    VokDataStore::purgeInstance();
    stage::Director* director = stage::Director::getInstance();
    director->purge();
    director->setContentScaleFactor(1.0f);
    director->setDisplayStats(true);
    director->setAnimationInterval(1.0 / 30);
    AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(VokDataStore::instance()->getTouchDiff(), stage::Point(0, 44));
    EXPECT_EQ(director->getOpenGLView(), stage::GLView::getInstance());
    EXPECT_EQ(stage::GLView::getInstance()->getDesignResolutionSize(), stage::Size(320, 568));
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.0f);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    stage::Scene* first = director->getRunningScene();
    if (!first) {
        director->mainLoop(1.0f / 60);  // the first scene starts with the first frame
        first = director->getRunningScene();
    }
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->getChildren().empty());
    EXPECT_NE(dynamic_cast<SplashLayer*>(first->getChildren().front()), nullptr);
    director->purge();
    VokDataStore::purgeInstance();
}

TEST_F(AppBridgeJvmTest, MissingJavaClassStillAppliesTheDesignSize) {
    kirotest::ScopedPackageRoot nowhere("org.nowhere");
    stage::GLView::getInstance()->setFrameSize(640, 960);
    AppBridge::changeOrientation(4);
    EXPECT_EQ(stage::GLView::getInstance()->getFrameSize(), stage::Size(0, 0));
    EXPECT_EQ(stage::GLView::getInstance()->getDesignResolutionSize(), stage::Size(480, 320));
    EXPECT_STREQ(getSurfaceFrameSizeJNI(), "");
}

TEST_F(AppBridgeJvmTest, FrameworkSoundManagerReportsRealLengths) {
    stage::AudioEngine::setDeviceKind(stage::AudioEngine::DeviceKind::Simulated);
    const std::string sound = kirotest::writeSilentWav("length.wav", 1.5);
    EXPECT_NEAR(VokSoundManager::instance()->playEffectReturnLength(sound), 1.5f, 0.01f);
    EXPECT_NEAR(VokSoundManager::instance()->playEffectOne(sound), 1.5f, 0.01f);
    // The game's manager never asks: its lengths are always 0.
    EXPECT_FLOAT_EQ(KiroSoundManager::instance()->playEffectReturnLength(sound), 0.0f);
    VokSoundManager::purgeInstance();
    KiroSoundManager::purgeInstance();
}

namespace {

// Sets (or with null clears) a Java system property, as -D would.
void setJavaProperty(const char* name, const char* value) {
    JNIEnv* env = kirotest::Jvm::env();
    jclass system = env->FindClass("java/lang/System");
    jstring key = env->NewStringUTF(name);
    if (value) {
        jmethodID set = env->GetStaticMethodID(
            system, "setProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
        jstring text = env->NewStringUTF(value);
        env->DeleteLocalRef(env->CallStaticObjectMethod(system, set, key, text));
        env->DeleteLocalRef(text);
    } else {
        jmethodID clear = env->GetStaticMethodID(system, "clearProperty",
                                                 "(Ljava/lang/String;)Ljava/lang/String;");
        env->DeleteLocalRef(env->CallStaticObjectMethod(system, clear, key));
    }
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(system);
}

}  // namespace

TEST_F(AppBridgeJvmTest, TabletAndNativeOrientationComeFromJava) {
    setJavaProperty("kiro.tablet", "true");
    EXPECT_TRUE(AppBridge::isTablet());
    setJavaProperty("kiro.tablet", "false");
    EXPECT_FALSE(AppBridge::isTablet());
    setJavaProperty("kiro.tablet", nullptr);
    // The desktop's natural orientation is the shape of its surface: 720 x 1280 stands.
    EXPECT_EQ(AppBridge::getDeviceNativeOrientation(), 1);

    kirotest::ScopedPackageRoot nowhere("org.nowhere");
    setJavaProperty("kiro.tablet", "true");
    EXPECT_FALSE(AppBridge::isTablet());
    EXPECT_EQ(AppBridge::getDeviceNativeOrientation(), -1);
    setJavaProperty("kiro.tablet", nullptr);
}
