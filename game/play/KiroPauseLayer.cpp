#include "game/play/KiroPauseLayer.h"

#include "engine/platform/BackKey.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "game/core/KiroAssetPaths.h"
#include "game/play/KiroPauseDelegate.h"

KiroPauseLayer* KiroPauseLayer::create() {
    auto* layer = new KiroPauseLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KiroPauseLayer* KiroPauseLayer::create(KiroPauseDelegate* delegate) {
    KiroPauseLayer* layer = create();
    if (layer) layer->setDelegate(delegate);
    return layer;
}

KiroPauseLayer::~KiroPauseLayer() = default;

bool KiroPauseLayer::init() {
    if (!stage::Layer::init()) return false;

    const stage::Size design = stage::GLView::getInstance()->getDesignResolutionSize();
    const float w = design.width;
    const float h = design.height;

    stage::Texture2D* sheet = stage::TextureCache::getInstance()->addImage(
        KiroAssetPaths::image("kiro_ma_dialog_back.png"));

    stage::ColorLayer* dim = stage::ColorLayer::create(stage::Color4B(0, 0, 0, 127), w, h);
    stage::Sprite* back = stage::Sprite::createWithTexture(sheet, stage::Rect(0, 0, 260, 230));
    back->setPosition(160, h - 125 - 115);

    auto* closeButton = stage::MenuItemSprite::create(
        stage::Sprite::createWithTexture(sheet, stage::Rect(464, 0, 46, 46)),
        stage::Sprite::createWithTexture(sheet, stage::Rect(464, 46, 46, 46)), this,
        STAGE_MENU(KiroPauseLayer::btnCloseCallback));
    closeButton->setPosition(275, h - 117 - 23);
    auto* yesButton = stage::MenuItemSprite::create(
        stage::Sprite::createWithTexture(sheet, stage::Rect(260, 0, 204, 68)),
        stage::Sprite::createWithTexture(sheet, stage::Rect(260, 68, 204, 68)), this,
        STAGE_MENU(KiroPauseLayer::btnYesCallback));
    yesButton->setPosition(160, h - 186 - 34);
    auto* noButton = stage::MenuItemSprite::create(
        stage::Sprite::createWithTexture(sheet, stage::Rect(260, 136, 204, 68)),
        stage::Sprite::createWithTexture(sheet, stage::Rect(260, 204, 204, 68)), this,
        STAGE_MENU(KiroPauseLayer::btnNoCallback));
    noButton->setPosition(160, h - 256 - 34);
    // Takes every touch that misses the three buttons.
    stage::MenuItem* blocker = stage::MenuItem::create();
    blocker->setContentSize(stage::Size(w, h));
    blocker->setPosition(w / 2, h / 2);

    stage::Menu* menu = stage::Menu::create({closeButton, yesButton, noButton, blocker});
    menu->setPosition(0, 0);
    // A menu tries its front-most item first; behind the buttons the blocker gets
    // only the touches that miss them.
    menu->reorderChild(blocker, -1);

    addChild(dim);
    addChild(back);
    addChild(menu);
    // The dialog's sprites hold the sheet; the cache need not, so that it goes with them.
    if (sheet) stage::TextureCache::getInstance()->removeTexture(sheet);
    return true;
}

void KiroPauseLayer::onEnter() {
    stage::Layer::onEnter();
    // Answers that come before this point are dropped by _answer().
    notEntered_ = false;
    // The system back answers No: the dialog closes and play goes on.
    stage::BackKey::push(this, [this] { btnNoCallback(nullptr); });
}

void KiroPauseLayer::onExit() {
    // The registered lambda captures this, so it has to go before the layer can be destroyed.
    stage::BackKey::remove(this);
    stage::Layer::onExit();
    delegate_ = nullptr;
}

void KiroPauseLayer::btnCloseCallback(stage::Ref*) {
    _answer(false);
}
void KiroPauseLayer::btnYesCallback(stage::Ref*) {
    _answer(true);
}
void KiroPauseLayer::btnNoCallback(stage::Ref*) {
    _answer(false);
}

void KiroPauseLayer::_answer(bool leave) {
    if (notEntered_ || pressed_) return;
    // Set before the delegate is called, so that a call leading back here finds the answer already
    // given.
    pressed_ = true;
    if (delegate_) {
        if (leave) {
            delegate_->dismissPauseWithReturn();
        } else {
            delegate_->dismissPauseWithCancel();
        }
    }
    // This runs inside our own menu's touch handling: keep the dialog (and so the
    // menu) alive until the end of the frame although it leaves its parent now.
    retain();
    // Leaving the stage runs onExit(), which clears delegate_; the report above therefore has to
    // come first.
    removeFromParentAndCleanup(true);
    autorelease();
}
