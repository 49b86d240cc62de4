#include "shell/entry/AppDelegate.h"

#include <cstdlib>
#include <ctime>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "game/core/KiroSceneChange.h"
#include "game/menu/KiroMenuLayer.h"
#include "game/play/KiroMainLayer.h"
#include "game/title/KiroTitleCreditLayer.h"
#include "shell/core/AppDataStore.h"
#include "shell/core/PemmoXCommonUtil.h"
#include "shell/core/VokDataStore.h"
#include "shell/core/XobResumeManager.h"
#include "shell/entry/SplashLayer.h"

using namespace stage;

void AppDelegate::setUpScreens() {
    KiroSceneChange::Screens screens;
    screens.titleReturningTo = &KiroTitleCreditLayer::sceneReturningTo;
    screens.titleImages = &KiroTitleCreditLayer::imageFiles;
    screens.menuWithLevel = &KiroMenuLayer::sceneWithLevel;
    screens.prefetchMenuImages = &KiroMenuLayer::prefetchImages;
    screens.predecodeMenuImages = &KiroMenuLayer::predecodeImages;
    screens.playWithItemCode = &KiroMainLayer::sceneWithItemCode;
    screens.playImages = &KiroMainLayer::entryImageFiles;
    KiroSceneChange::setScreens(std::move(screens));
}

bool AppDelegate::applicationDidFinishLaunching() {
    setUpScreens();
    Director* director = Director::getInstance();
    director->setOpenGLView(GLView::getInstance());
    AppDataStore::instance()->setOrientation(0);
    VokDataStore::instance()->setTouchDiff(PemmoXCommonUtil::changeMultireso3rdForKiro(1));
    director->setContentScaleFactor(2.0f);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    srand48(static_cast<long>(std::time(nullptr)));
    for (int i = 0; i < 10; ++i) lrand48();
    director->runWithScene(SplashLayer::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    XobResumeManager::instance()->pause();
    Director::getInstance()->stopAnimation();
    AudioEngine* audio = AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) {
        audio->pauseBackgroundMusic();
    } else {
        // Keeps the music player holding something while the app is away.
        audio->preloadBackgroundMusic("sounds/vok_none.mp3");
    }
    Director::getInstance()->pause();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->resume();
    // Called whichever branch the background handler took, music playing or not.
    AudioEngine::getInstance()->resumeBackgroundMusic();
    Director::getInstance()->startAnimation();
    XobResumeManager::instance()->resume();
}
