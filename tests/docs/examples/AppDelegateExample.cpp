// The application delegate of an app: sets up the director and runs the first scene.
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "shell/entry/AppEntry.h"

class HelloAppDelegate : public stage::Application {
  public:
    bool applicationDidFinishLaunching() override {
        stage::Director* director = stage::Director::getInstance();
        stage::GLView* view = stage::GLView::getInstance();
        director->setOpenGLView(view);
        // 320 x 480 design points whatever the frame, letterboxed; two pixels a point.
        view->setDesignResolutionSize(320, 480, stage::ResolutionPolicy::ShowAll);
        director->setContentScaleFactor(2.0f);
        director->setAnimationInterval(1.0 / 60);
        stage::Scene* scene = stage::Scene::create();
        scene->addChild(stage::Layer::create());
        director->runWithScene(scene);
        return true;
    }

    void applicationDidEnterBackground() override {
        stage::Director::getInstance()->stopAnimation();
        stage::AudioEngine::getInstance()->pauseBackgroundMusic();
    }

    void applicationWillEnterForeground() override {
        stage::AudioEngine::getInstance()->resumeBackgroundMusic();
        stage::Director::getInstance()->startAnimation();
    }
};

// The entry point the host looks for in the app's library: it names the delegate to create.
KIRO_APP(HelloAppDelegate)
