#include "showcase/ShowcaseLayer.h"

#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/Scene.h"
#include "framework/news/OrvelLayer.h"

using namespace stage;

namespace {

const char* const kFont = "Helvetica";
constexpr float kBarWidth = 240;
constexpr float kBarHeight = 10;

}  // namespace

Scene* ShowcaseLayer::scene() {
    Scene* scene = Scene::create();
    if (ShowcaseLayer* layer = create()) scene->addChild(layer);
    return scene;
}

ShowcaseLayer* ShowcaseLayer::create() {
    auto* layer = new ShowcaseLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ShowcaseLayer::init() {
    if (!Layer::init()) return false;
    const Size size = Director::getInstance()->getVisibleSize();
    addChild(ColorLayer::create(Color4B(40, 48, 72, 255)));

    LabelTTF* title = LabelTTF::create("Framework showcase", kFont, 22);
    title->setPosition(Point(size.width / 2, size.height - 36));
    addChild(title);

    buttons_ = Menu::create();
    buttons_->setTag(kTagButtons);
    addChild(buttons_);

    // The progress bar: a dark track and a light fill that grows from its left end.
    const Point barOrigin((size.width - kBarWidth) / 2, 96);
    ColorLayer* track = ColorLayer::create(Color4B(20, 24, 36, 255), kBarWidth, kBarHeight);
    track->setPosition(barOrigin);
    addChild(track);
    progressFill_ = ColorLayer::create(Color4B(120, 210, 140, 255), 0, kBarHeight);
    progressFill_->setPosition(barOrigin);
    progressFill_->setTag(kTagProgressFill);
    addChild(progressFill_);

    status_ = LabelTTF::create("Tap a button", kFont, 14);
    status_->setPosition(Point(size.width / 2, 64));
    status_->setTag(kTagStatus);
    addChild(status_);

    // The news overlay goes on top of everything else: one second after the scene
    // starts it fetches the local server's news list and shows the banner of the entry
    // for "showcase" (portrait layout), once per run.
    if (OrvelLayer* news = OrvelLayer::create("showcase", 1, 1.0f)) {
        news->setTag(kTagNews);
        addChild(news, 100);
    }
    return true;
}

void ShowcaseLayer::addButton(const std::string& title, SEL_MenuHandler handler) {
    const Size size = Director::getInstance()->getVisibleSize();
    LabelTTF* label = LabelTTF::create(title, kFont, 18);
    MenuItemLabel* item = MenuItemLabel::create(label, this, handler);
    const float top = size.height - 96;
    item->setPosition(Point(size.width / 2, top - 48 * buttons_->getChildrenCount()));
    buttons_->addChild(item);
}

const std::string& ShowcaseLayer::getStatus() const {
    return status_->getString();
}

void ShowcaseLayer::setStatus(const std::string& text) {
    status_->setString(text);
}

void ShowcaseLayer::setProgress(float fraction) {
    if (!(fraction >= 0)) fraction = 0;
    if (fraction > 1) fraction = 1;
    progressFill_->setContentSize(Size(kBarWidth * fraction, kBarHeight));
}
