#include "showcase/ShowcaseLayer.h"

#include "engine/director/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/news/OrvelLayer.h"
#include "showcase/ShowcaseAskPage.h"
#include "showcase/ShowcaseButton.h"
#include "showcase/ShowcaseDataPage.h"
#include "showcase/ShowcaseNetworkPage.h"
#include "showcase/ShowcaseOutput.h"
#include "showcase/ShowcaseScreenPage.h"
#include "showcase/ShowcaseViewsPage.h"

using namespace stage;

namespace {

const char* const kFont = "Helvetica";
const Size kTabSize(60, 26);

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

    LabelTTF* title = LabelTTF::create("Framework showcase", kFont, 18);
    title->setPosition(Point(size.width / 2, size.height - 18));
    addChild(title);

    // Every page reports to the one output panel at the foot of the screen.
    output_ = ShowcaseOutput::create();
    output_->setPosition(Point((size.width - ShowcaseOutput::kWidth) / 2, 8));
    addChild(output_);

    Node* pageHolder = Node::create();
    pageHolder->setTag(kTagPages);
    addChild(pageHolder);
    pages_ = {
        ShowcasePage::create<ShowcaseAskPage>(output_),
        ShowcasePage::create<ShowcaseViewsPage>(output_),
        ShowcasePage::create<ShowcaseNetworkPage>(output_),
        ShowcasePage::create<ShowcaseDataPage>(output_),
        ShowcasePage::create<ShowcaseScreenPage>(output_),
    };

    // The tabs: one button per page; the chosen one wears a brighter panel.
    Menu* tabMenu = Menu::create();
    tabMenu->setTag(kTagTabs);
    addChild(tabMenu);
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (!pages_[i]) return false;
        pageHolder->addChild(pages_[i]);
        MenuItemSprite* tab = ShowcaseButton::create(pages_[i]->tabName(), "", kTabSize, this,
                                                     STAGE_MENU(ShowcaseLayer::btnTabCallback));
        Sprite* chosen = Sprite::createWithTexture(
            ShowcaseButton::panelTexture(kTabSize, ShowcaseButton::Look::Chosen));
        if (!tab || !chosen) return false;
        // The chosen look lies under the title, in place of the normal panel.
        chosen->setAnchorPoint(Point(0, 0));
        tab->addChild(chosen, 0);
        tab->setPosition(Point(kTabX0 + kTabPitch * i, kTabY));
        tab->setTag(static_cast<int>(i));
        tabMenu->addChild(tab);
        tabs_.push_back(tab);
        chosenMarks_.push_back(chosen);
    }
    showPage(0);

    // The news overlay goes on top of everything else: one second after the scene
    // starts it fetches the local server's news list and shows the banner of the entry
    // for "showcase" (portrait layout), once per run.
    if (OrvelLayer* news = OrvelLayer::create("showcase", 1, 1.0f)) {
        news->setTag(kTagNews);
        addChild(news, 100);
    }
    return true;
}

const std::string& ShowcaseLayer::getStatus() const {
    return output_->getStatus();
}

void ShowcaseLayer::showPage(size_t index) {
    for (size_t i = 0; i < pages_.size(); ++i) {
        // A hidden page's menu takes no touches.
        pages_[i]->setVisible(i == index);
        chosenMarks_[i]->setVisible(i == index);
    }
}

void ShowcaseLayer::btnTabCallback(Ref* sender) {
    showPage(static_cast<size_t>(static_cast<Node*>(sender)->getTag()));
}
