#include "game/menu/KiroMenuCategoryLayer.h"

#include <cmath>
#include <string>

#include "engine/action/Blink.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/base/Array.h"
#include "engine/core/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/catalogue/KiroItem.h"
#include "game/catalogue/KiroUtil.h"
#include "game/core/KiroAssetPaths.h"
#include "game/core/KiroSceneChange.h"
#include "game/menu/KiroMenuItem.h"
#include "game/menu/KiroMenuPageOwner.h"
#include "game/play/KiroSoundManager.h"

using namespace stage;

namespace {

const float kDesignHeight = 480;
const Size kThumbSize(112, 168);
// Centre of the top row and the two columns.
const float kTopRowY = kDesignHeight - 139;
const float kLeftColumnX = 86, kRightColumnX = 234;
// Rows that fit on screen without scrolling.
const int kVisibleItems = 4;

}  // namespace

KiroMenuCategoryLayer* KiroMenuCategoryLayer::create() {
    auto* layer = new KiroMenuCategoryLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KiroMenuCategoryLayer::~KiroMenuCategoryLayer() {
    if (items_) {
        items_->removeAllObjects();
        items_->release();
    }
}

bool KiroMenuCategoryLayer::initWithCategoryId(int categoryId) {
    const Point center(160, 240);

    // An invisible backdrop that spans the page's whole scroll range. Never drawn: 16-bit
    // texels halve the memory it holds.
    TextureCache* cache = TextureCache::getInstance();
    std::string clearPath = KiroAssetPaths::image("kiro_mn_clear.png");
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    Texture2D* clearTex = cache->addImage(clearPath);
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    Sprite* backdrop = Sprite::createWithTexture(clearTex, Rect(0, 0, 310, 380));
    backdrop->setPosition(center);
    backdrop->setVisible(false);
    addChild(backdrop, 0);
    if (clearTex) cache->removeTexture(clearTex);

    categoryId_ = categoryId;
    Array* list = KiroUtil::getItemList(categoryId);
    items_ = Array::create();
    items_->retain();
    if (!list || list->count() == 0) return true;

    // Thumbnails are many and small: 16-bit texels halve the sheet's memory.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    Texture2D* sheet = cache->addImage(list->at<KiroItem>(0)->getThumbFileName());
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);

    for (Ref* object : *list) {
        auto* entry = static_cast<KiroItem*>(object);
        Point cell = entry->getThumbPos();
        Rect rect(kThumbSize.width * cell.x, kThumbSize.height * cell.y, kThumbSize.width,
                  kThumbSize.height);
        KiroMenuItem* item = KiroMenuItem::createItem(sheet, rect);
        if (!item) continue;
        item->setItemCode(entry->getItemCode());
        items_->addObject(item);
    }
    if (sheet) cache->removeTexture(sheet);

    const int n = static_cast<int>(items_->count());
    maxScrollDownCount_ = n <= kVisibleItems ? 0 : (n - kVisibleItems + 1) / 2;
    if (maxScrollDownCount_ > 0) {
        backdrop->setTextureRect(Rect(0, 0, 310, 380 + 190.0f * maxScrollDownCount_));
        backdrop->setPosition(160, 240 - 95.0f * maxScrollDownCount_);
    }

    for (int i = 0; i < n; ++i) {
        auto* item = items_->at<KiroMenuItem>(static_cast<size_t>(i));
        float x = i % 2 == 0 ? kLeftColumnX : kRightColumnX;
        float y = kTopRowY - kScrollStep * static_cast<float>(i / 2);
        item->setPosition(x, y);
        addChild(item, 1);
    }
    return true;
}

void KiroMenuCategoryLayer::onEnter() {
    Layer::onEnter();
}

void KiroMenuCategoryLayer::onExit() {
    Layer::onExit();
}

KiroMenuPageOwner* KiroMenuCategoryLayer::_menuLayer() const {
    // Only while the page is on its menu: a page taken off it asks nobody.
    return getParent() ? owner_ : nullptr;
}

bool KiroMenuCategoryLayer::_isLockMove() const {
    KiroMenuPageOwner* menu = _menuLayer();
    return menu ? menu->getIsLockMove() : ownLockMove_;
}

void KiroMenuCategoryLayer::_setLockMove(bool lock) {
    if (KiroMenuPageOwner* menu = _menuLayer()) {
        menu->setIsLockMove(lock);
    } else {
        ownLockMove_ = lock;
    }
}

Point KiroMenuCategoryLayer::_convertTouchPointTo480x320(const Point& point) const {
    Node* parent = getParent();
    float s = parent ? parent->getScale() : 1.0f;
    if (s == 0) s = 1.0f;
    return Point(point.x / s, point.y / s);
}

int KiroMenuCategoryLayer::_isFlicked(const Point& point) const {
    float dy = point.y - beganPoint_.y;
    if (std::fabs(dy) < kFlickThreshold) return 0;
    return dy > 0 ? 1 : 2;
}

int KiroMenuCategoryLayer::_itemIndexAt(const Point& worldPoint) const {
    // The first match wins, so where two rows overlap the upper thumbnail takes the touch.
    for (size_t i = 0; i < items_->count(); ++i) {
        if (items_->at<KiroMenuItem>(i)->containsWorldPoint(worldPoint)) return static_cast<int>(i);
    }
    return -1;
}

void KiroMenuCategoryLayer::touchesBegan(const TouchList& touches) {
    // Every touch starts afresh: one that begins during a slide or in a bar is not the
    // grid's for its whole life, whatever the touch before it left behind.
    touchActive_ = false;
    if (_isLockMove() || touches.empty() || !touches.front()) return;
    Touch* touch = touches.front();
    beganPoint_ = _convertTouchPointTo480x320(touch->getLocation());
    // The top and bottom bars are not part of the grid.
    if (beganPoint_.y < kBandMargin || beganPoint_.y > kDesignHeight - kBandMargin) return;
    touchActive_ = true;
    touchedIndex_ = _itemIndexAt(touch->getLocation());
}

void KiroMenuCategoryLayer::touchesMoved(const TouchList& touches) {
    if (!touchActive_ || touches.empty() || !touches.front()) return;
    Point point = _convertTouchPointTo480x320(touches.front()->getLocation());
    switch (_isFlicked(point)) {
        case 1:
            _moveUpDown(true);
            touchActive_ = false;
            break;
        case 2:
            _moveUpDown(false);
            touchActive_ = false;
            break;
        default:
            break;
    }
}

void KiroMenuCategoryLayer::touchesEnded(const TouchList& touches) {
    if (!touchActive_ || touches.empty() || !touches.front()) return;
    touchActive_ = false;
    // A tap must begin and end on the same thumbnail.
    int index = _itemIndexAt(touches.front()->getLocation());
    if (index >= 0 && index == touchedIndex_) _tapMenuItem(index);
}

void KiroMenuCategoryLayer::_moveUpDown(bool up) {
    if (_isLockMove()) return;
    _setLockMove(true);
    int step;
    if (up) {
        if (currentScrollDownCount_ >= maxScrollDownCount_) {
            _setLockMove(false);
            return;
        }
        step = 1;
    } else {
        if (currentScrollDownCount_ <= 0) {
            _setLockMove(false);
            return;
        }
        step = -1;
    }
    Point target = getPosition() + Point(0, kScrollStep * static_cast<float>(step));
    runAction(Sequence::create(
        {MoveTo::create(0.3f, target),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMenuCategoryLayer::_moveUpDownCallback))}));
    currentScrollDownCount_ += step;
}

void KiroMenuCategoryLayer::_moveUpDownCallback() {
    _setLockMove(false);
}

void KiroMenuCategoryLayer::_tapMenuItem(int index) {
    if (tapLocked_) return;
    auto* item = index >= 0 ? items_->at<KiroMenuItem>(static_cast<size_t>(index)) : nullptr;
    if (!item) return;
    // Once the menu is on its way to the title, a thumbnail opens nothing.
    KiroMenuPageOwner* menu = _menuLayer();
    if (menu && !menu->beginLeaving()) return;
    tapLocked_ = true;

    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound("kiro_buttonclick.mp3"));
    if (menu) menu->stopTheme();
    // Sprites on screen keep their textures; nothing else of the menu is needed again.
    TextureCache::getInstance()->removeAllTextures();
    // The picture's first images are decoded and made while the thumbnail blinks, so that
    // the play screen is built from them without a long frame.
    TextureCache::getInstance()->prefetch(KiroSceneChange::playImages(item->getItemCode()));

    item->runAction(Blink::create(1.0f, 5));
    // The half second lets the click and the first blinks show before the fade.
    item->runAction(Sequence::create(
        {DelayTime::create(0.5f),
         CallFuncN::create(this, STAGE_CALLFUNCN(KiroMenuCategoryLayer::_tapMenuItemCallback))}));
}

void KiroMenuCategoryLayer::_tapMenuItemCallback(Node* node) {
    auto* item = static_cast<KiroMenuItem*>(node);
    KiroMenuPageOwner* menu = _menuLayer();
    int level = 0, fixedLevel = -1;
    if (menu) {
        menu->unLoadSounds();
        level = menu->getLevel();
        fixedLevel = menu->getFixedLevel();
    }
    Scene* play =
        KiroSceneChange::playWithItemCode(item->getItemCode(), categoryId_, level, fixedLevel);
    KiroSceneChange::replaceWith(play, 1.0f);
}
