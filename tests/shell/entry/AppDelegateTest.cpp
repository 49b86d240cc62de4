#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/director/Director.h"
#include "game/play/KiroMainLayer.h"
#include "game/play/KiroSoundManager.h"
#include "shell/core/XobResumeFunc.h"
#include "shell/core/XobResumeManager.h"
#include "shell/entry/AppDelegate.h"
#include "support/GameStageTest.h"
#include "support/StageDriver.h"

using kirotest::StageDriver;

namespace {

// The process has one application delegate, as on a device.
AppDelegate& delegate() {
    static AppDelegate* app = new AppDelegate();
    return *app;
}

// Notes what the registry's call-backs see of the director.
class LifecycleProbe : public stage::Ref {
  public:
    std::vector<std::string> seen;
    void onPause(stage::Ref*) {
        seen.push_back(std::string("pause, animating ") +
                       (stage::Director::getInstance()->isAnimating() ? "yes" : "no"));
    }
    void onResume(stage::Ref*) {
        seen.push_back(std::string("resume, animating ") +
                       (stage::Director::getInstance()->isAnimating() ? "yes" : "no"));
    }
};

class AppDelegateTest : public kirotest::GameStageTest {
  protected:
    std::vector<std::string> musicSince(size_t from) const {
        std::vector<std::string> out;
        for (size_t i = from; i < driver->sounds().size(); ++i) {
            const auto& s = driver->sounds()[i];
            if (s.what.rfind("music", 0) == 0) out.push_back(s.what);
        }
        return out;
    }
};

}  // namespace

TEST_F(AppDelegateTest, BackgroundPausesThePlayThemeAndFreezesPlayUntilForeground) {
    stage::Scene* scene = KiroMainLayer::sceneWithItemCode(0, 1, 0, -1);
    ASSERT_NE(scene, nullptr);
    auto* layer = static_cast<KiroMainLayer*>(scene->getChildren().front());
    stage::Director::getInstance()->runWithScene(scene);
    driver->runUntil(5.6);
    ASSERT_TRUE(stage::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    LifecycleProbe* probe = new LifecycleProbe();
    XobResumeFunc* func =
        XobResumeFunc::create(probe, STAGE_CALLFUNCO(LifecycleProbe::onPause),
                              STAGE_CALLFUNCO(LifecycleProbe::onResume), nullptr, nullptr);
    XobResumeManager::instance()->addFunc(func);

    // The start dot is tapped and its 0.3 s pop runs when the app leaves.
    stage::Point first = layer->getDots()->at<stage::Node>(0)->getPosition();
    driver->tap(first.x, first.y);
    const size_t mark = driver->sounds().size();
    delegate().applicationDidEnterBackground();
    EXPECT_EQ(musicSince(mark), (std::vector<std::string>{"music pause"}));
    EXPECT_TRUE(stage::Director::getInstance()->isPaused());
    EXPECT_FALSE(stage::Director::getInstance()->isAnimating());
    driver->runFor(2.0);
    EXPECT_EQ(layer->getNextIndex(), 0u);  // nothing moved while away
    EXPECT_TRUE(layer->isTapLocked());

    delegate().applicationWillEnterForeground();
    EXPECT_EQ(musicSince(mark), (std::vector<std::string>{"music pause", "music resume"}));
    EXPECT_FALSE(stage::Director::getInstance()->isPaused());
    EXPECT_TRUE(stage::Director::getInstance()->isAnimating());
    EXPECT_TRUE(stage::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    driver->runFor(0.35);
    EXPECT_EQ(layer->getNextIndex(), 1u);
    // The sound manager still knows its theme: the same call does not restart it.
    EXPECT_EQ(KiroSoundManager::instance()->getCurrentMusicPath(), "Kiro/sounds/kiro_ma_theme.mp3");

    // Registered call-backs run first on the way out and last on the way back.
    EXPECT_EQ(probe->seen,
              (std::vector<std::string>{"pause, animating yes", "resume, animating yes"}));
    XobResumeManager::instance()->removeFunc(func);
    probe->release();
}

TEST_F(AppDelegateTest, BackgroundWithoutMusicPreloadsTheSilentFile) {
    // Nothing plays (as on the title before its theme, or after the theme ended).
    stage::Director::getInstance()->runWithScene(stage::Scene::create());
    driver->step();
    ASSERT_FALSE(stage::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    const size_t mark = driver->sounds().size();
    delegate().applicationDidEnterBackground();
    delegate().applicationWillEnterForeground();
    EXPECT_EQ(musicSince(mark),
              (std::vector<std::string>{"music preload vok_none.mp3", "music resume"}));
    EXPECT_EQ(KiroSoundManager::instance()->getCurrentMusicPath(), "");
}
