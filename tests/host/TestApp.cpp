// A small app for the runner's own tests, an app library (testapp.so) that the host runs
// with --library in place of the game: a red full-screen layer that reports every touch as
// an effect path ("down/<id>/<x>/<y>" in design points) and, once every finger is up, moves to a
// second scene; a finger lifted near the top opens a URL. Each launch plays the effect "launch", so
// the trace shows how many delegates ran. A finger lifted near the bottom asks a dialog, whose
// answer asks a text form; their answers and the hosting app's replies
// (main.returnCpp) are reported as effects too: "dialog/<tag>/<button>",
// "form/<id>/<ok|cancel>/<text>", "host/<value>".
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Integer.h"
#include "engine/core/Touch.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "framework/bridge/VokDeviceBridgeBrowserDelegate.h"
#include "framework/bridge/VokDeviceBridgeDialogDelegate.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/bridge/VokDeviceBridgeInputformDelegate.h"
#include "framework/bridge/VokDeviceBridgeMediaFolderDelegate.h"
#include "shell/core/PemmoBridgeCallbackFunc.h"
#include "shell/core/PemmoBridgeCallbackManager.h"
#include "shell/entry/AppEntry.h"

namespace {

const char* const kPartnerUrl = "https://partner.example.com/kiro?from=test&x=\"1\"";

std::string touchPath(const char* phase, stage::Touch* touch) {
    const stage::Point p = touch->getLocation();
    return std::string(phase) + "/" + std::to_string(touch->getID()) + "/" +
           std::to_string(std::lround(p.x)) + "/" + std::to_string(std::lround(p.y));
}

void report(const std::string& path) {
    stage::AudioEngine::getInstance()->playEffect(path);
}

// Hears the answers of the dialogs, forms and views the app asks for, each answer asking
// the next request: dialog, text form, date form, image picker, web view. Lives as long as
// the process.
class Answers : public stage::Ref,
                public VokLib::VokDeviceBridgeDialogDelegate,
                public VokLib::VokDeviceBridgeInputformDelegate,
                public VokLib::VokDeviceBridgeMediaFolderDelegate,
                public VokLib::VokDeviceBridgeBrowserDelegate {
  public:
    static Answers* shared() {
        static Answers* answers = new Answers();
        return answers;
    }
    void dialogButtonCallback(int tag, int button) override {
        report("dialog/" + std::to_string(tag) + "/" + std::to_string(button));
        VokLib::VokDeviceBridgeEngine::sharedEngine()->viewInputFormText(this, 9, "Name", "Kiro",
                                                                         20);
    }
    void inputformCallbackText(int id, bool ok, std::string text) override {
        report("form/" + std::to_string(id) + (ok ? "/ok/" : "/cancel/") + text);
        VokLib::VokDeviceBridgeEngine::sharedEngine()->viewInputFormDateYmd(this, 10, "Day", "",
                                                                            "2026-01-02");
    }
    void inputformCallbackDateYmd(int id, bool ok, std::string y, std::string m,
                                  std::string d) override {
        report("form/" + std::to_string(id) + (ok ? "/ok/" : "/cancel/") + y + "-" + m + "-" + d);
        VokLib::VokDeviceBridgeEngine::sharedEngine()->choiceMediaFolderImage(this);
    }
    // Reports the copy's extension and size ("media/.png/1234"), or "media/none".
    void mediaFolderCallback(const char* path) override {
        std::FILE* copy = path && *path ? std::fopen(path, "rb") : nullptr;
        if (!copy) {
            report("media/none");
        } else {
            std::fseek(copy, 0, SEEK_END);
            const std::string name = path;
            report("media/" + name.substr(name.rfind('.')) + "/" +
                   std::to_string(std::ftell(copy)));
            std::fclose(copy);
        }
        VokLib::VokDeviceBridgeEngine::sharedEngine()->viewInnerWebView(this,
                                                                        "https://example.com/");
    }
    void browserCallback() override { report("browser-closed"); }
    void hostReplied(stage::Ref* value) {
        auto* number = dynamic_cast<stage::Integer*>(value);
        report("host/" + (number ? std::to_string(number->getValue()) : std::string("?")));
    }
};

class TappedLayer : public stage::Layer {
  public:
    static stage::Scene* scene() {
        stage::Scene* scene = stage::Scene::create();
        auto* layer = new TappedLayer();
        layer->init();
        layer->autorelease();
        layer->addChild(stage::ColorLayer::create(stage::Color4B(0, 0, 255, 255)));
        scene->addChild(layer);
        return scene;
    }
};

class TapLayer : public stage::Layer {
  public:
    static stage::Scene* scene() {
        stage::Scene* scene = stage::Scene::create();
        auto* layer = new TapLayer();
        layer->init();
        layer->autorelease();
        layer->setTouchEnabled(true);
        stage::ColorLayer* red = stage::ColorLayer::create(stage::Color4B(255, 0, 0, 255));
        red->setTag(7);
        layer->addChild(red, 1);
        scene->addChild(layer);
        return scene;
    }

    void touchesBegan(const stage::TouchList& touches) override { report("down", touches, 1); }
    void touchesMoved(const stage::TouchList& touches) override { report("move", touches, 0); }
    void touchesEnded(const stage::TouchList& touches) override {
        report("up", touches, -1);
        // A finger lifted in the top strip opens the partner page, as the game's banners do.
        VokLib::VokDeviceBridgeEngine* bridge = VokLib::VokDeviceBridgeEngine::sharedEngine();
        for (stage::Touch* touch : touches) {
            const stage::Point p = touch->getLocation();
            if (p.y > 440) bridge->openURL(kPartnerUrl);
            if (p.y < 40)
                bridge->showDialogWithTarget(Answers::shared(), 3, "Question",
                                             "Line one\\nline two", "Yes", "No");
        }
        if (down_ == 0) stage::Director::getInstance()->replaceScene(TappedLayer::scene());
    }

  private:
    void report(const char* phase, const stage::TouchList& touches, int change) {
        for (stage::Touch* touch : touches) {
            stage::AudioEngine::getInstance()->playEffect(touchPath(phase, touch));
            down_ += change;
        }
    }
    int down_ = 0;
};

class TestApp : public stage::Application {
  public:
    bool applicationDidFinishLaunching() override {
        stage::Director* director = stage::Director::getInstance();
        director->setOpenGLView(stage::GLView::getInstance());
        stage::GLView::getInstance()->setDesignResolutionSize(320, 480,
                                                              stage::ResolutionPolicy::ShowAll);
        director->setContentScaleFactor(2.0f);
        stage::AudioEngine::getInstance()->playEffect("launch");
        // Two replies from the hosting app are awaited.
        for (int i = 0; i < 2; ++i) {
            PemmoBridgeCallbackManager::instance()->addFunc(PemmoBridgeCallbackFunc::create(
                Answers::shared(), STAGE_CALLFUNCO(Answers::hostReplied), nullptr));
        }
        director->runWithScene(TapLayer::scene());
        return true;
    }
    void applicationDidEnterBackground() override {
        stage::Director::getInstance()->stopAnimation();
        stage::Director::getInstance()->pause();
    }
    void applicationWillEnterForeground() override {
        stage::Director::getInstance()->resume();
        stage::Director::getInstance()->startAnimation();
    }
};

}  // namespace

// An app library like any other: the host runs it with --library.
KIRO_APP(TestApp)
