// The smallest app on Kiro's library: one scene with a label, a button that asks a
// question in a dialog, and a property list it writes and reads back.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/Scene.h"
#include "framework/bridge/VokAlertDialogManager.h"
#include "framework/bridge/VokDeviceBridgeDialogDelegate.h"
#include "framework/plist/VokPValue.h"
#include "framework/plist/VokPValuePlistLoader.h"
#include "shell/entry/AppEntry.h"

using namespace stage;
using VokLib::VokPValue;
using VokLib::VokPValuePlistLoader;

namespace {

const char* const kFont = "Helvetica";
constexpr int kQuestionTag = 1;

// Writes one entry to the app's property list in its data folder and reads the file back:
// what the label shows is what came back from the file, or why nothing did.
std::string keepAndReadBack(const std::string& key, const std::string& value) {
    const std::string path = FileUtils::getInstance()->getWritablePath() + "hello.plist";
    VokPValue::Map entries;
    entries[key] = value;
    if (!VokPValuePlistLoader::writeToFile(entries, path)) return "cannot write " + path;
    VokPValue::Map& back = VokPValuePlistLoader::getValueMapFromFile(path);
    auto found = back.find(key);
    return found == back.end() ? "nothing read back" : found->second.asString();
}

// The one screen. It is the dialog's delegate too: the manager does not own it.
class HelloLayer : public Layer, public VokLib::VokDeviceBridgeDialogDelegate {
  public:
    static Scene* scene() {
        Scene* scene = Scene::create();
        auto* layer = new HelloLayer();
        if (layer->init()) {
            layer->autorelease();
            scene->addChild(layer);
        } else {
            delete layer;
        }
        return scene;
    }

    bool init() override {
        if (!Layer::init()) return false;
        const Size size = Director::getInstance()->getVisibleSize();
        addChild(ColorLayer::create(Color4B(30, 60, 90, 255)));

        LabelTTF* title = LabelTTF::create("Hello, Kiro", kFont, 28);
        title->setPosition(Point(size.width / 2, size.height - 80));
        addChild(title);

        status_ = LabelTTF::create("Read back: " + keepAndReadBack("greeting", "hello"), kFont, 16);
        status_->setPosition(Point(size.width / 2, 120));
        addChild(status_);

        MenuItemLabel* ask = MenuItemLabel::create(LabelTTF::create("Ask me", kFont, 22), this,
                                                   STAGE_MENU(HelloLayer::askCallback));
        ask->setPosition(Point(size.width / 2, size.height / 2));
        addChild(Menu::create({ask}));
        return true;
    }

    // The button: a question with two answers.
    void askCallback(Ref*) {
        VokLib::VokAlertDialogManager::sharedManager()->showDialogWithTarget(
            this, kQuestionTag, "Hello", "Do you like it?", "Yes", "No", "");
    }

    // The answer (GL thread), kept in the property list and shown as read back from it.
    void dialogButtonCallback(int tag, int button) override {
        if (tag != kQuestionTag) return;
        const std::string answer = button == 0 ? "Yes" : button == 1 ? "No" : "closed";
        status_->setString("Answer read back: " + keepAndReadBack("answer", answer));
    }

  private:
    LabelTTF* status_ = nullptr;  // a child: the layer holds it
};

// Created once by the host when the first surface exists; lives for the whole process.
class HelloDelegate : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->setOpenGLView(GLView::getInstance());
        GLView::getInstance()->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
        director->setContentScaleFactor(2.0f);
        director->setAnimationInterval(1.0 / 60);
        director->runWithScene(HelloLayer::scene());
        return true;
    }
    void applicationDidEnterBackground() override {
        Director::getInstance()->stopAnimation();
        Director::getInstance()->pause();
    }
    void applicationWillEnterForeground() override {
        Director::getInstance()->resume();
        Director::getInstance()->startAnimation();
    }
};

}  // namespace

// The entry point the host looks for: names the app's delegate.
KIRO_APP(HelloDelegate)
