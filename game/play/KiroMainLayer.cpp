#include "game/play/KiroMainLayer.h"

#include <string>

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseExponentialOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/JumpTo.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/core/Touch.h"
#include "engine/platform/BackKey.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "game/catalogue/KiroItem.h"
#include "game/catalogue/KiroPartnerPage.h"
#include "game/catalogue/KiroPosition.h"
#include "game/catalogue/KiroUtil.h"
#include "game/core/KiroAssetPaths.h"
#include "game/core/KiroSceneChange.h"
#include "game/play/KiroDot.h"
#include "game/play/KiroLine.h"
#include "game/play/KiroPauseLayer.h"
#include "game/play/KiroSoundManager.h"
#include "shell/core/AppDataStore.h"

using namespace stage;

namespace {

// The effects the scene preloads, in the order they are loaded and unloaded.
const char* const kEffects[] = {
    "kiro_ma_boundstart.mp3",      "kiro_ma_start.mp3",
    "kiro_ma_batsu.mp3",           "kiro_ma_zoomdot.mp3",
    "kiro_ma_zoomline.mp3",        "kiro_ma_showimage.mp3",
    "kiro_ma_fallfinishlabel.mp3", "kiro_ma_boundfinishlabel.mp3",
    "kiro_ma_yokudekimashita.mp3",
};
// Loading and unloading both count up to this, so they cover the same files, 01 to 20.
const int kNumberVoices = 20;

// Z-orders on the play layer.
const int kZPicture = 0;
// Above the outline, so that fading it in covers the outline, but below the lines and dots.
const int kZCompletePicture = 1;
const int kZLine = 2;
const int kZDot = 3;
const int kZLabel = 4;
// Covers the dots, lines and labels yet stays under the menus, so the result buttons keep their
// full strength.
const int kZVeil = 5;
const int kZMenu = 6;
const int kZPauseDialog = 10000;
// The banner art's size in points (360 x 80 pixels at content scale 2).
const Rect kBannerRect(0, 0, 180, 40);

// Every way out of play fades over this long.
const float kLeaveFade = 0.5f;

void playClick() {
    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound("kiro_buttonclick.mp3"));
}

// Cuts both button states from one sheet. The position is relative to the menu the item joins; the
// menus here sit at (0, 0), so it can be read as a point on the layer.
MenuItemSprite* button(Texture2D* sheet, const Rect& normal, const Rect& selected, Ref* target,
                       SEL_MenuHandler handler, const Point& position) {
    MenuItemSprite* item =
        MenuItemSprite::create(Sprite::createWithTexture(sheet, normal),
                               Sprite::createWithTexture(sheet, selected), target, handler);
    item->setPosition(position);
    return item;
}

// Gives a sprite, or both images of a button, the sheet they are cut from, or none (null)
// while they are hidden, so that the sheet need not stay alive for them; the rectangles
// and sizes stay.
void setSheet(Node* sprite, Texture2D* sheet) {
    if (auto* cut = dynamic_cast<Sprite*>(sprite)) cut->setTexture(sheet);
}
void setSheet(MenuItemSprite* item, Texture2D* sheet) {
    setSheet(item->getNormalImage(), sheet);
    setSheet(item->getSelectedImage(), sheet);
}

// The sheets of the screen, in the order the play shows them: the entry (outline picture,
// start banner, dots, lines, result banner) is built with its sheets; the pause button's
// comes when touches start, the finished picture's when the picture is complete, and the
// button sheet, let go while the player connects the dots, with the finish label. Each
// comes from pixels decoded ahead, so that only its upload falls in the frame it shows.
std::string buttonsFile() {
    return KiroAssetPaths::image("kiro_ma_buttons.png");
}
std::string dialogFile() {
    return KiroAssetPaths::image("kiro_ma_dialog_back.png");
}

}  // namespace

Scene* KiroMainLayer::sceneWithItemCode(int itemCode, int categoryId, int level, int fixedLevel) {
    KiroMainLayer* layer = create();
    if (!layer || !layer->initWithItemCode(itemCode, categoryId, level, fixedLevel)) return nullptr;
    return KiroSceneChange::sceneWith(layer);
}

// Gives an autoreleased layer with no content yet. initWithItemCode must succeed before the layer
// enters a scene, because the entry steps use the start label and the pause menu without checking
// them.
KiroMainLayer* KiroMainLayer::create() {
    auto* layer = new KiroMainLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KiroMainLayer::KiroMainLayer() = default;

// Balances the retain made on each array. An array is still null here when initialisation stopped
// before creating it, as happens for an unknown item code.
KiroMainLayer::~KiroMainLayer() {
    for (Array** array : {&dots_, &lines_, &numberVoices_}) {
        if (*array) {
            (*array)->removeAllObjects();
            (*array)->release();
            *array = nullptr;
        }
    }
}

std::vector<std::string> KiroMainLayer::entryImageFiles(int itemCode) {
    KiroItem* item = KiroUtil::getItem(itemCode);
    if (!item) return {};
    std::vector<std::string> files = {buttonsFile(), item->getImgFileName(),
                                      KiroAssetPaths::image("kiro_ma_dot.png"),
                                      KiroAssetPaths::image("tavi/bnr_clear.png"),
                                      KiroAssetPaths::image("tavi/bnr_clear_on.png")};
    const std::string lineFile = KiroLine::fileForColorType(item->getColorType());
    if (!lineFile.empty()) files.push_back(KiroAssetPaths::image(lineFile));
    return files;
}

std::vector<std::string> KiroMainLayer::laterImageFiles(int itemCode) {
    KiroItem* item = KiroUtil::getItem(itemCode);
    if (!item) return {};
    return {dialogFile(), item->getImgCompleteFileName()};
}

bool KiroMainLayer::initWithItemCode(int itemCode, int categoryId, int level, int fixedLevel) {
    AppDataStore::instance()->setOrientation(0);
    itemCode_ = itemCode;
    categoryId_ = categoryId;
    level_ = level;
    fixedLevel_ = fixedLevel;
    KiroItem* item = KiroUtil::getItem(itemCode);
    // The catalogue has no picture for this code: there is nothing to play, and no
    // sounds to load for it (a failed scene would never unload them).
    if (!item) return false;
    _preLoadSounds();

    TextureCache* cache = TextureCache::getInstance();
    const std::string buttonsPath = buttonsFile();
    const std::string picturePath = item->getImgFileName();
    // Decoded side by side on the texture cache's workers; the loads below find them. The
    // sheets the screen shows later are only decoded now (the menu has mostly done it).
    cache->preload(entryImageFiles(itemCode));
    cache->predecode(laterImageFiles(itemCode));
    Texture2D* buttons = cache->addImage(buttonsPath);
    Texture2D* pictureSheet = cache->addImage(picturePath);

    picture_ = Sprite::createWithTexture(pictureSheet, Rect(0, 0, 320, 480));
    picture_->setPosition(160, 240);
    addChild(picture_, kZPicture);

    // Its sheet comes when the picture is complete.
    completePicture_ = Sprite::createWithTexture(nullptr, Rect(0, 0, 320, 480));
    completePicture_->setPosition(160, 240);
    completePicture_->setOpacity(0);
    completePicture_->setVisible(false);
    addChild(completePicture_, kZCompletePicture);

    // Starts above the screen and bounces in during the entry sequence.
    startLabel_ = Sprite::createWithTexture(buttons, Rect(0, 0, 220, 112));
    startLabel_->setPosition(260, 550);
    addChild(startLabel_, kZLabel);

    finishLabel_ = Sprite::createWithTexture(buttons, Rect(220, 0, 236, 236));
    finishLabel_->setPosition(185, 600);
    finishLabel_->setVisible(false);
    addChild(finishLabel_, kZLabel);

    dots_ = Array::create();
    dots_->retain();
    lines_ = Array::create();
    lines_->retain();
    Array* positions = KiroUtil::getPositionList(itemCode);
    const std::size_t n = positions ? positions->count() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        auto* entry = positions->at<KiroPosition>(i);
        KiroDot* dot = KiroDot::spriteWithColorType(i == 0 ? 0 : item->getColorType());
        if (!dot) continue;
        // Later dots are invisible but can be hit, so a tap ahead can flash them.
        if (i > 0) dot->setOpacity(0);
        dot->setPosition(entry->getDotPosition());
        dots_->addObject(dot);
        addChild(dot, kZDot);
    }
    for (std::size_t i = 0; i + 1 < dots_->count(); ++i) {
        KiroLine* line = KiroLine::spriteWithColorType(item->getColorType());
        if (!line) continue;
        line->setColor(Color3B(255, 255, 0));
        line->initWith(dots_->at<KiroDot>(i)->getPosition(),
                       positions->at<KiroPosition>(i + 1)->getDotPosition());
        line->setVisible(false);
        lines_->addObject(line);
        addChild(line, kZLine);
    }

    retryButton_ = button(buttons, Rect(456, 0, 168, 68), Rect(624, 0, 168, 68), this,
                          STAGE_MENU(KiroMainLayer::_btnRetryCallback), Point(160, 279));
    titleButton_ = button(buttons, Rect(456, 68, 168, 68), Rect(624, 68, 168, 68), this,
                          STAGE_MENU(KiroMainLayer::_btnGoTitleCallback), Point(160, 201));
    // The home button stays hidden in the game: it keeps its place and size, but the title's
    // button sheet (2 MB) is not held for a button nobody sees.
    homeButton_ = button(nullptr, Rect(312, 0, 50, 50), Rect(362, 0, 50, 50), this,
                         STAGE_MENU(KiroMainLayer::_btnHomeCallback), Point(28, 28));
    homeButton_->setVisible(false);
    MenuItemSprite* banner = MenuItemImage::create(
        KiroAssetPaths::image("tavi/bnr_clear.png"), KiroAssetPaths::image("tavi/bnr_clear_on.png"),
        this, STAGE_MENU(KiroMainLayer::_btnTaviCallback));
    if (!banner) {
        // Without its art the banner is blank but keeps the art's size, so it catches
        // taps only where the banner would be.
        banner = MenuItemSprite::create(Sprite::createWithTexture(nullptr, kBannerRect),
                                        Sprite::createWithTexture(nullptr, kBannerRect), this,
                                        STAGE_MENU(KiroMainLayer::_btnTaviCallback));
    }
    bannerButton_ = banner;
    bannerButton_->setPosition(160, 43);
    resultMenu_ = Menu::create({retryButton_, titleButton_, homeButton_, bannerButton_});
    resultMenu_->setPosition(0, 0);
    resultMenu_->setVisible(false);
    addChild(resultMenu_, kZMenu);

    // Its sheet comes when the button shows.
    pauseButton_ = button(nullptr, Rect(0, 230, 49, 50), Rect(50, 230, 49, 50), this,
                          STAGE_MENU(KiroMainLayer::_btnPauseCallback), Point(24, 25));
    pauseMenu_ = Menu::create({pauseButton_});
    pauseMenu_->setPosition(0, 0);
    pauseMenu_->setVisible(false);
    addChild(pauseMenu_, kZMenu);

    // The sprites hold their textures; the cache need not.
    for (const std::string* path : {&buttonsPath, &picturePath}) cache->removeTextureForKey(*path);
    return true;
}

Texture2D* KiroMainLayer::_takeSheet(const std::string& path) {
    // Made from the pixels decoded ahead, or loaded here if they are not; the sprites that
    // show it hold it from now on, not the cache.
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* sheet = cache->addImage(path);
    if (!sheet) return nullptr;
    // Alive until the frame's end without the cache's reference, for the sprites to take.
    sheet->retain();
    sheet->autorelease();
    cache->removeTextureForKey(path);
    return sheet;
}

void KiroMainLayer::_setButtonSheet(Texture2D* sheet) {
    setSheet(startLabel_, sheet);
    setSheet(finishLabel_, sheet);
    setSheet(retryButton_, sheet);
    setSheet(titleButton_, sheet);
}

void KiroMainLayer::_preLoadSounds() {
    KiroSoundManager* sounds = KiroSoundManager::instance();
    sounds->preloadBackgroundMusic(KiroAssetPaths::sound("kiro_ma_theme.mp3"));
    for (const char* effect : kEffects) sounds->preloadEffect(KiroAssetPaths::sound(effect));
    if (!numberVoices_) {
        numberVoices_ = Array::create();
        numberVoices_->retain();
    }
    numberVoices_->removeAllObjects();
    for (int k = 1; k <= kNumberVoices; ++k) {
        const std::string path = KiroAssetPaths::numberVoice(k);
        sounds->preloadEffect(path);
        numberVoices_->addObject(String::create(path));
    }
}

void KiroMainLayer::_unLoadSounds() {
    KiroSoundManager* sounds = KiroSoundManager::instance();
    for (const char* effect : kEffects) sounds->unloadEffect(KiroAssetPaths::sound(effect));
    for (int k = 1; k <= kNumberVoices; ++k) sounds->unloadEffect(KiroAssetPaths::numberVoice(k));
}

void KiroMainLayer::_playTheme() {
    KiroSoundManager::instance()->playBackgroundMusic(KiroAssetPaths::sound("kiro_ma_theme.mp3"));
    KiroSoundManager::instance()->setBackgroundMusicVolume(0.5f);
}

void KiroMainLayer::_stopTheme() {
    KiroSoundManager::instance()->stopBackgroundMusic();
    KiroSoundManager::instance()->setBackgroundMusicVolume(1.0f);
}

// Entry sequence: the start banner bounces across the screen for 5.5 s; only then do
// touches count and the pause button show.

void KiroMainLayer::onEnter() {
    Layer::onEnter();
    // The system back does what the pause button does, while the button shows.
    BackKey::push(this, [this] {
        if (pauseMenu_->isVisible()) _btnPauseCallback(nullptr);
    });
    // The 5.5 s are made up of 1.0 s here, 2.0 s in onEnterCallback and 2.5 s in onEnterCallback2.
    runAction(
        Sequence::create({DelayTime::create(1.0f),
                          CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::onEnterCallback))}));
}

// The back key handler captures this layer, so it must be removed when the layer leaves the stage;
// otherwise a later press could reach a destroyed object.
void KiroMainLayer::onExit() {
    BackKey::remove(this);
    Layer::onExit();
}

// The sounds are timed to the label's hops. The first hop lasts 0.45 s and the second bounce sound
// comes at 0.5 s, just after it lands, so a change to one duration calls for a change to the
// other.
void KiroMainLayer::onEnterCallback() {
    playAvBoundStart();
    runAction(Sequence::create(
        {DelayTime::create(0.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::playAvBoundStart)),
         DelayTime::create(1.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::onEnterCallback2))}));
    startLabel_->runAction(Sequence::create({JumpTo::create(0.45f, Point(220, 340), 60, 1),
                                             JumpTo::create(0.5f, Point(160, 240), 80, 1)}));
}

void KiroMainLayer::onEnterCallback2() {
    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound("kiro_ma_start.mp3"));
    runAction(Sequence::create(
        {DelayTime::create(0.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::playAvBoundStart)),
         DelayTime::create(0.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::playAvBoundStart)),
         DelayTime::create(1.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::onEnterCallback3))}));
    startLabel_->runAction(
        Sequence::create({DelayTime::create(0.5f), JumpTo::create(0.45f, Point(155, 120), 60, 1),
                          JumpTo::create(0.5f, Point(80, -50), 80, 1)}));
}

void KiroMainLayer::onEnterCallback3() {
    startLabel_->setVisible(false);
    setTouchEnabled(true);
    _playTheme();
    setSheet(pauseButton_, _takeSheet(dialogFile()));
    pauseMenu_->setVisible(true);
    // Nothing cut from the button sheet shows again until the finish label: it goes, and
    // its pixels are decoded again for then.
    _setButtonSheet(nullptr);
    TextureCache::getInstance()->predecode({buttonsFile()});
}

void KiroMainLayer::playAvBoundStart() {
    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound("kiro_ma_boundstart.mp3"));
}

// Play rules.

void KiroMainLayer::touchesBegan(const TouchList& touches) {
    // Only the first touch of a batch is looked at, so a second finger landing at the same moment
    // has no effect.
    if (touches.empty() || !dots_) return;
    const Touch* touch = touches.front();
    const unsigned n = static_cast<unsigned>(dots_->count());
    // Once the last dot is connected, nextIndex_ equals the number of dots and further touches end
    // here.
    if (nextIndex_ >= n) return;
    // The expected dot is tested before the others, so it wins wherever its grown square overlaps
    // that of a later dot.
    if (dots_->at<KiroDot>(nextIndex_)->containsTouchLocationItem(touch)) {
        _tapNextDot();
        return;
    }
    // Dots ahead that cover the touch all flash; connected dots are never tested.
    for (unsigned j = nextIndex_; j < n; ++j) {
        if (dots_->at<KiroDot>(j)->containsTouchLocationItem(touch))
            _touchWrongDot(static_cast<int>(j));
    }
}

void KiroMainLayer::touchesMoved(const TouchList&) {}
void KiroMainLayer::touchesEnded(const TouchList&) {}

// Starts the voice, the line and the dot animation for the expected dot. The lock taken here is
// given back by _zoomDotCallback2 when the dot has settled; taps before that are dropped, so
// nextIndex_ cannot change under a running animation.
void KiroMainLayer::_tapNextDot() {
    if (tapLock_) return;
    tapLock_ = true;
    // Voices are indexed like the dots, so the start dot, at nextIndex_ 0, speaks file 01.
    if (auto* voice = numberVoices_ ? numberVoices_->at<String>(nextIndex_) : nullptr) {
        KiroSoundManager::instance()->playEffect(voice->getString());
    }
    // The start dot has no line leading to it, and _zoomLine subtracts 1 from the unsigned index,
    // which would wrap at 0.
    if (nextIndex_ > 0) _zoomLine();
    _zoomDot();
}

void KiroMainLayer::_touchWrongDot(int index) {
    if (tapLock_) return;
    KiroDot* dot = dots_->at<KiroDot>(static_cast<std::size_t>(index));
    if (!dot) return;
    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound("kiro_ma_batsu.mp3"));
    dot->setOpacity(255);
    const float scale = dot->getScale();
    dot->runAction(Sequence::create({ScaleTo::create(0.1f, 1.2f), DelayTime::create(0.05f),
                                     ScaleTo::create(0.1f, scale), FadeTo::create(0.01f, 0)}));
}

// Expects nextIndex_ to be above 0, as the line at nextIndex_ - 1 is the one that ends at the
// tapped dot.
void KiroMainLayer::_zoomLine() {
    KiroLine* line = lines_->at<KiroLine>(nextIndex_ - 1);
    if (!line) return;
    line->setVisible(true);
    // The sound comes first in the sequence so that it starts with the growth. Only the horizontal
    // scale changes; the vertical one stays at 1.0 to keep the line's thickness. Growth takes 1.2
    // s, while the dot is done after 0.8 s, so the next tap can be accepted before the line has
    // fully grown.
    line->runAction(Sequence::create(
        {CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_zoomLineCallback)),
         EaseExponentialOut::create(ScaleTo::create(1.2f, line->getFinalScale(), 1.0f))}));
}

void KiroMainLayer::_zoomLineCallback() {
    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound("kiro_ma_zoomline.mp3"));
}

// Both branches must end with `done`, since _zoomDotCallback2 advances the index and frees
// tapLock_; without it no later tap would count. The start dot takes 0.1 + 0.05 + 0.15 = 0.3 s, a
// later one 0.5 s longer because it waits for its line.
void KiroMainLayer::_zoomDot() {
    KiroDot* dot = dots_->at<KiroDot>(nextIndex_);
    auto* zoomed = CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_zoomDotCallback));
    auto* done = CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_zoomDotCallback2));
    if (nextIndex_ == 0) {
        // The start dot pops to double size and settles back.
        dot->setOpacity(255);
        dot->runAction(
            Sequence::create({zoomed, ScaleTo::create(0.1f, 2.0f), DelayTime::create(0.05f),
                              ScaleTo::create(0.15f, 1.0f), done}));
    } else {
        // A later dot pops when its line has mostly grown, then shrinks to a point.
        dot->setScale(0.1f);
        // Later dots were built transparent, so the pop would not be seen without this. The dot
        // stays opaque afterwards, at a tenth of its size.
        dot->setOpacity(255);
        dot->runAction(
            Sequence::create({DelayTime::create(0.5f), zoomed, ScaleTo::create(0.1f, 1.0f),
                              DelayTime::create(0.05f), ScaleTo::create(0.15f, 0.1f), done}));
    }
}

void KiroMainLayer::_zoomDotCallback() {
    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound("kiro_ma_zoomdot.mp3"));
}

void KiroMainLayer::_zoomDotCallback2() {
    // The dot's pop runs on under the pause dialog, but the step it ends (on the last dot
    // the whole finish) waits until No.
    if (paused_) {
        dotDoneHeld_ = true;
        return;
    }
    ++nextIndex_;
    if (nextIndex_ >= dots_->count()) {
        // The picture is complete: reveal it. The pause button does not show again, so its
        // sheet goes.
        pauseMenu_->setVisible(false);
        setSheet(pauseButton_, nullptr);
        if (KiroItem* item = KiroUtil::getItem(itemCode_))
            completePicture_->setTexture(_takeSheet(item->getImgCompleteFileName()));
        completePicture_->setVisible(true);
        completePicture_->setOpacity(0);
        completePicture_->runAction(FadeTo::create(2.0f, 255));
        for (Ref* line : *lines_) static_cast<Node*>(line)->setVisible(false);
        for (std::size_t i = 1; i < dots_->count(); ++i) dots_->at<Node>(i)->setVisible(false);
        if (Node* first = dots_->at<Node>(0)) {
            first->setVisible(true);
            first->setScale(1.0f);
        }
        KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound("kiro_ma_showimage.mp3"));
        runAction(
            Sequence::create({DelayTime::create(3.0f),
                              CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_doFinish))}));
    }
    tapLock_ = false;
}

// Completion sequence, from the moment the last dot settles.

void KiroMainLayer::_doFinish() {
    _stopTheme();
    // The veil's picture is decoded while the banner falls; its texture is made when it shows.
    TextureCache::getInstance()->predecode({KiroAssetPaths::image("kiro_ma_white.png")});
    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound("kiro_ma_fallfinishlabel.mp3"));
    _setButtonSheet(_takeSheet(buttonsFile()));
    finishLabel_->setVisible(true);
    finishLabel_->runAction(
        Sequence::create({DelayTime::create(1.2f), JumpTo::create(0.3f, Point(185, 190), 40, 1)}));
    runAction(Sequence::create(
        {DelayTime::create(1.5f), CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_doFinish2)),
         DelayTime::create(1.0f), CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_doFinish3)),
         DelayTime::create(2.0f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_doFinish4))}));
}

void KiroMainLayer::_doFinish2() {
    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound("kiro_ma_boundfinishlabel.mp3"));
}

void KiroMainLayer::_doFinish3() {
    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound("kiro_ma_yokudekimashita.mp3"));
}

void KiroMainLayer::_doFinish4() {
    const std::string whitePath = KiroAssetPaths::image("kiro_ma_white.png");
    Texture2D* white = TextureCache::getInstance()->addImage(whitePath);
    // A half-transparent white veil over picture, dots and lines.
    Sprite* veil = Sprite::createWithTexture(white, Rect(0, 0, 320, 480));
    veil->setPosition(160, 240);
    veil->setColor(Color3B(255, 255, 255));
    veil->setOpacity(128);
    addChild(veil, kZVeil);
    resultMenu_->setVisible(true);
    finishLabel_->setVisible(false);
    TextureCache::getInstance()->removeTextureForKey(whitePath);
}

// Pause dialog and the ways out.

void KiroMainLayer::_btnPauseCallback(Ref*) {
    if (buttonLock_) return;
    // Stays set while the dialog is up and is cleared only by dismissPauseWithCancel, so no other
    // button of this layer can act in the meantime.
    buttonLock_ = true;
    setTouchEnabled(false);
    playClick();
    // Holds the layer's own delayed steps, and the step a settling dot would take next;
    // dot and line animations run on.
    paused_ = true;
    pauseSchedulerAndActions();
    if (KiroPauseLayer* dialog = KiroPauseLayer::create(this)) addChild(dialog, kZPauseDialog);
}

// Undoes the pause and then catches up on a held dot. paused_ must be cleared before
// _zoomDotCallback2 is called, or that method would just hold the step again. Turning touches on
// is right in each case, because the pause button shows only after the entry sequence has enabled
// them.
void KiroMainLayer::dismissPauseWithCancel() {
    playClick();
    paused_ = false;
    resumeSchedulerAndActions();
    setTouchEnabled(true);
    buttonLock_ = false;
    if (dotDoneHeld_) {
        dotDoneHeld_ = false;
        _zoomDotCallback2();
    }
}

void KiroMainLayer::dismissPauseWithReturn() {
    playClick();
    _stopTheme();
    // The menu's big sheets are decoded and uploaded while the click plays.
    KiroSceneChange::prefetchMenuImages(level_);
    // Added after the pause, so it runs although the layer's earlier steps are held.
    runAction(Sequence::create(
        {DelayTime::create(0.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_dismissPauseWithReturnLater))}));
}

void KiroMainLayer::_dismissPauseWithReturnLater() {
    _unLoadSounds();
    KiroSceneChange::replaceWith(KiroSceneChange::menuWithLevel(level_, fixedLevel_), kLeaveFade);
}

// Keeps buttonLock_ set, so a second tap during the half second cannot start another way out.
void KiroMainLayer::_btnRetryCallback(Ref*) {
    if (buttonLock_) return;
    buttonLock_ = true;
    _stopTheme();
    playClick();
    runAction(Sequence::create(
        {DelayTime::create(0.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_btnRetryCallback2))}));
}

void KiroMainLayer::_btnRetryCallback2() {
    _unLoadSounds();
    KiroSceneChange::replaceWith(sceneWithItemCode(itemCode_, categoryId_, level_, fixedLevel_),
                                 kLeaveFade);
}

void KiroMainLayer::_btnGoTitleCallback(Ref*) {
    if (buttonLock_) return;
    buttonLock_ = true;
    _stopTheme();
    playClick();
    TextureCache::getInstance()->removeAllTextures();
    // The title's images are decoded and made while the click plays, so that the title is
    // built from them without a long frame.
    TextureCache::getInstance()->prefetch(KiroSceneChange::titleImages());
    runAction(Sequence::create(
        {DelayTime::create(0.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_btnGoTitleCallback2))}));
}

void KiroMainLayer::_btnGoTitleCallback2() {
    _unLoadSounds();
    KiroSceneChange::replaceWith(KiroSceneChange::titleReturningTo(fixedLevel_), kLeaveFade);
}

void KiroMainLayer::_btnHomeCallback(Ref*) {
    if (buttonLock_) return;
    buttonLock_ = true;
    _stopTheme();
    playClick();
    TextureCache::getInstance()->removeAllTextures();
    runAction(Sequence::create(
        {DelayTime::create(1.0f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_btnHomeCallback2))}));
}

// The order matters: _unLoadSounds works through the sound manager's instance, so the instance may
// be purged only afterwards.
void KiroMainLayer::_btnHomeCallback2() {
    _unLoadSounds();
    KiroSoundManager::purgeInstance();
    TextureCache::getInstance()->removeAllTextures();
}

void KiroMainLayer::_btnTaviCallback(Ref*) {
    if (buttonLock_) return;
    buttonLock_ = true;
    // Straight to the audio engine: the click must not disturb the sound manager.
    AudioEngine::getInstance()->playEffect(KiroAssetPaths::sound("kiro_buttonclick.mp3"), false);
    runAction(Sequence::create(
        {DelayTime::create(0.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMainLayer::_btnTaviCallback2))}));
}

void KiroMainLayer::_btnTaviCallback2() {
    buttonLock_ = false;
    // The local string keeps the characters behind c_str() valid for the length of the call.
    const std::string url = KiroPartnerPage::urlForPlace(2);
    VokLib::VokDeviceBridgeEngine::sharedEngine()->openURL(url.c_str());
}
