/*
 * Builds the title screen in two stages and then runs it by timed action sequences. The scene
 * functions create a layer with its shared parts, add either three level buttons or one start
 * button, and wrap the result in a scene. On entry the logo and character move in, the title call
 * follows, and the menus, hidden until then, fade in last. Button taps share one busy flag: the
 * first tap takes it, plays the click and leaves the real work to a callback at the end of a delay
 * or slide. The chosen level and the fixed level (-1 for none) are handed to the level menu.
 */
#include "game/title/KiroTitleCreditLayer.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/action/Animate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseElasticOut.h"
#include "engine/action/FadeIn.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/base/Array.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "game/catalogue/KiroItem.h"
#include "game/catalogue/KiroPartnerPage.h"
#include "game/catalogue/KiroUtil.h"
#include "game/core/KiroAssetPaths.h"
#include "game/core/KiroSceneChange.h"
#include "game/play/KiroSoundManager.h"
#include "shell/core/AppDataStore.h"

using namespace stage;

namespace {

// Bare file names; KiroAssetPaths::sound turns them into paths. The same three are preloaded in
// initCommon and unloaded in _unLoadSounds, so a sound added here belongs in both places.
const char* const kClickSound = "kiro_buttonclick.mp3";
const char* const kJingleSound = "kiro_tc_jingle.mp3";
const char* const kTitleCallSound = "kiro_tc_titlecall.mp3";

const Rect kScreenRect(0, 0, 320, 480);
// Three frames side by side on one sheet, each 320 wide: frame 0 is the logo, frames 1 and 2 are
// the two poses of the character.
const Rect kTitleFrames[3] = {Rect(0, 0, 320, 235), Rect(320, 0, 320, 235), Rect(640, 0, 320, 235)};
// Row i of the sheet belongs to level i, and the pressed picture lies 82 to the right of the
// normal one. Level 2, for example, uses y = 2 * 82 = 164.
const Rect kLvNormal[3] = {Rect(0, 0, 82, 82), Rect(0, 82, 82, 82), Rect(0, 164, 82, 82)};
const Rect kLvPressed[3] = {Rect(82, 0, 82, 82), Rect(82, 82, 82, 82), Rect(82, 164, 82, 82)};
const Rect kHelpNormal(164, 0, 148, 30), kHelpPressed(164, 30, 148, 30);
const Rect kHomeNormal(312, 0, 50, 50), kHomePressed(362, 0, 50, 50);
const Rect kBigDot(164, 90, 25, 25), kSmallDot(189, 90, 20, 20);
const Rect kFANormal(0, 0, 134, 56), kFAPressed(0, 56, 134, 56);
const Rect kHelpBackNormal(0, 0, 40, 40), kHelpBackPressed(40, 0, 40, 40);

struct DotPlace {
    bool big;
    Point position;
};
// The order matters: _playTitleCall delays dot i by i seconds, so the twinkle runs through this
// table from first to last.
const DotPlace kDots[7] = {
    {true, Point(67.5f, 434.5f)},  {false, Point(119, 412)}, {false, Point(142, 423)},
    {false, Point(212, 395)},      {false, Point(209, 340)}, {false, Point(256, 367)},
    {true, Point(276.5f, 338.5f)},
};
const Point kLvPositions[3] = {Point(73, 108), Point(162, 108), Point(251, 108)};

// Menu items from two rectangles of one sheet.
MenuItemSprite* sheetButton(Texture2D* sheet, const Rect& normal, const Rect& pressed, Ref* target,
                            SEL_MenuHandler selector) {
    return MenuItemSprite::create(Sprite::createWithTexture(sheet, normal),
                                  Sprite::createWithTexture(sheet, pressed), target, selector);
}

// The result can be null when the image does not load, which is why dropTexture checks its
// argument.
Texture2D* loadTexture(const std::string& path) {
    return TextureCache::getInstance()->addImage(path);
}

// Takes the texture out of the cache only; sprites made from it keep it alive. It must therefore
// come after the sprites are created.
void dropTexture(Texture2D* texture) {
    if (texture) TextureCache::getInstance()->removeTexture(texture);
}

// The partner's tracking page as opened from the title.
std::string partnerTrackingURL() {
    return KiroPartnerPage::urlForPlace(1);
}

}  // namespace

Scene* KiroTitleCreditLayer::scene() {
    KiroTitleCreditLayer* layer = create();
    // create() has already put the layer in the autorelease pool, so giving up here needs no
    // delete.
    if (!layer || !layer->initLayer()) return nullptr;
    return KiroSceneChange::sceneWith(layer);
}

Scene* KiroTitleCreditLayer::sceneWithLevel(int level) {
    KiroTitleCreditLayer* layer = create();
    if (!layer || !layer->initWithLevel(level)) return nullptr;
    return KiroSceneChange::sceneWith(layer);
}

Scene* KiroTitleCreditLayer::sceneReturningTo(int fixedLevel) {
    // -1 is the value initCommon gives fixedLevel_, so a layer's own fixed level can be passed
    // back here unchanged.
    return fixedLevel == -1 ? scene() : sceneWithLevel(fixedLevel);
}

Scene* KiroTitleCreditLayer::sceneWithLevelSkipTitle(int level) {
    std::vector<int> categories = KiroUtil::getCategoryList(level);
    // A level without categories has no picture to start; the normal title is the way in.
    if (categories.empty()) return scene();
    // r uniform in [0, 1) from the 31-bit generator that start-up seeds.
    double r = static_cast<double>(lrand48()) / 2147483648.0;
    // Scales r to an index: with 3 categories, r = 0.75 gives 2.25 and so index 2. The check below
    // keeps the index inside the list whatever the rounding does.
    size_t index = static_cast<size_t>(std::floor(r * static_cast<double>(categories.size())));
    if (index >= categories.size()) index = categories.size() - 1;
    int category = categories[index];
    Array* items = KiroUtil::getItemList(category);
    KiroItem* first = items ? items->at<KiroItem>(0) : nullptr;
    // A missing list or a null first item also leads to the normal title instead of a play screen
    // with nothing to show.
    if (!first) return scene();
    return KiroSceneChange::playWithItemCode(first->getItemCode(), category, level, level);
}

KiroTitleCreditLayer* KiroTitleCreditLayer::create() {
    auto* layer = new KiroTitleCreditLayer();
    // Until autorelease() the layer belongs to this function alone, so a failed set-up must delete
    // it here. On success the pool takes over that reference, and the layer lives on only if
    // something retains it, as a parent node does.
    if (!layer->initCommon()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KiroTitleCreditLayer::~KiroTitleCreditLayer() {
    // dots_ is the one member retained by hand, in initCommon; the other node pointers are plain
    // references to children of the layer. It is still null when initCommon failed before creating
    // the array.
    if (dots_) {
        dots_->removeAllObjects();
        dots_->release();
    }
}

// The picture of the fixed-level start button is not in this list; initWithLevel loads it by
// itself.
std::vector<std::string> KiroTitleCreditLayer::imageFiles() {
    return {KiroAssetPaths::image("kiro_tc_background.png"),
            KiroAssetPaths::image("kiro_ouchi.png"),
            KiroAssetPaths::image("kiro_ouchi_btn.png"),
            KiroAssetPaths::image("kiro_tc_buttons.png"),
            KiroAssetPaths::image("kiro_tc_title.png"),
            KiroAssetPaths::image("tavi/tavi_cr.png"),
            KiroAssetPaths::image("tavi/tavi_rogo.png"),
            KiroAssetPaths::image("tavi/bnr_top.png"),
            KiroAssetPaths::image("tavi/bnr_top_on.png")};
}

bool KiroTitleCreditLayer::initCommon() {
    if (!Layer::init()) return false;
    AppDataStore::instance()->setOrientation(0);
    busy_ = false;
    fixedLevel_ = -1;
    level_ = 0;

    KiroSoundManager* sound = KiroSoundManager::instance();
    sound->preloadEffect(KiroAssetPaths::sound(kClickSound));
    sound->preloadEffect(KiroAssetPaths::sound(kJingleSound));
    sound->preloadEffect(KiroAssetPaths::sound(kTitleCallSound));

    // Decoded side by side on the texture cache's workers; the loads below find them.
    TextureCache::getInstance()->preload(imageFiles());
    Texture2D* backgroundTex = loadTexture(KiroAssetPaths::image("kiro_tc_background.png"));
    Texture2D* helpPageTex = loadTexture(KiroAssetPaths::image("kiro_ouchi.png"));
    Texture2D* helpBackTex = loadTexture(KiroAssetPaths::image("kiro_ouchi_btn.png"));
    Texture2D* buttonTex = loadTexture(KiroAssetPaths::image("kiro_tc_buttons.png"));
    Texture2D* titleTex = loadTexture(KiroAssetPaths::image("kiro_tc_title.png"));

    Sprite* background = Sprite::createWithTexture(backgroundTex, kScreenRect);
    background->setPosition(160, 240);
    addChild(background, 0);

    Sprite* helpPage = Sprite::createWithTexture(helpPageTex, kScreenRect);
    // The help page lies one screen to the right, centred at x = 160 + 320 = 480, and comes into
    // view when tapHelpButton moves the whole layer left.
    helpPage->setPosition(background->getPosition() + Point(320, 0));
    addChild(helpPage, 0);

    titleLogo_ = Sprite::createWithTexture(titleTex, kTitleFrames[0]);
    // Starts above the 480-high screen: 235 high and centred at 663, its lower edge is at 545.5.
    // The character below starts under the screen in the same way, its upper edge at -197 + 117.5
    // = -79.5. onEnter moves both in.
    titleLogo_->setPosition(160, 663);
    addChild(titleLogo_, 1);

    dots_ = Array::create();
    // create() returns an autoreleased array, and _playTitleCall needs it seconds later, so the
    // layer holds its own reference until the destructor.
    dots_->retain();
    for (const DotPlace& place : kDots) {
        Sprite* dot = Sprite::createWithTexture(buttonTex, place.big ? kBigDot : kSmallDot);
        dot->setPosition(place.position);
        // Half size is the resting size that each pulse in _playTitleCall returns to; the dots
        // stay hidden until that step.
        dot->setScale(0.5f);
        dot->setVisible(false);
        addChild(dot, 5);
        dots_->addObject(dot);
    }

    character_ = Sprite::createWithTexture(titleTex, kTitleFrames[1]);
    character_->setPosition(160, -197);
    addChild(character_, 2);

    helpButton_ = sheetButton(buttonTex, kHelpNormal, kHelpPressed, this,
                              STAGE_MENU(KiroTitleCreditLayer::tapHelpButton));
    helpButton_->setPosition(77, 462);
    // The help-back button sits on the help page, one screen to the right.
    helpBackButton_ = sheetButton(helpBackTex, kHelpBackNormal, kHelpBackPressed, this,
                                  STAGE_MENU(KiroTitleCreditLayer::tapHelpBackButton));
    // In layer coordinates, so after the slide of 320 to the left it appears at x = 20 on the
    // screen.
    helpBackButton_->setPosition(340, 460);
    homeButton_ = sheetButton(buttonTex, kHomeNormal, kHomePressed, this,
                              STAGE_MENU(KiroTitleCreditLayer::tapHomeButton));
    homeButton_->setPosition(28, 28);
    homeButton_->setVisible(false);

    Sprite* creditLine = Sprite::create(KiroAssetPaths::image("tavi/tavi_cr.png"));
    // The credit line and the logo are optional: without its file a picture is left out and the
    // screen still comes up.
    if (creditLine) {
        creditLine->setPosition(160, 8);
        addChild(creditLine, 2);
    }
    Sprite* partnerLogo = Sprite::create(KiroAssetPaths::image("tavi/tavi_rogo.png"));
    if (partnerLogo) {
        partnerLogo->setPosition(279, 35);
        addChild(partnerLogo, 2);
    }

    Sprite* bannerNormal = Sprite::create(KiroAssetPaths::image("tavi/bnr_top.png"));
    Sprite* bannerPressed = Sprite::create(KiroAssetPaths::image("tavi/bnr_top_on.png"));
    // Without the banner picture an empty sprite stands in, so the item and its place in the menu
    // still exist.
    if (!bannerNormal) bannerNormal = Sprite::create();
    bannerButton_ = MenuItemSprite::create(bannerNormal, bannerPressed, this,
                                           STAGE_MENU(KiroTitleCreditLayer::tapBannerButton));
    bannerButton_->setPosition(160, 43);

    commonMenu_ = Menu::create({helpButton_, helpBackButton_, homeButton_, bannerButton_});
    // With the menu at the origin, the positions of its items are layer coordinates. Zero opacity
    // prepares the FadeIn of _showMenus, and hiding the menu keeps its buttons from being tapped
    // before that.
    commonMenu_->setPosition(0, 0);
    commonMenu_->setOpacity(0);
    commonMenu_->setVisible(false);
    addChild(commonMenu_, 3);

    // The sprites hold their textures; the cache need not, so that they go with the screen.
    dropTexture(backgroundTex);
    dropTexture(helpPageTex);
    dropTexture(helpBackTex);
    dropTexture(buttonTex);
    dropTexture(titleTex);
    TextureCache* cache = TextureCache::getInstance();
    // These sprites were made from file names, so there is no texture pointer at hand and the
    // cache entries are removed by path.
    for (const char* partnerFile :
         {"tavi/tavi_cr.png", "tavi/tavi_rogo.png", "tavi/bnr_top.png", "tavi/bnr_top_on.png"})
        cache->removeTextureForKey(KiroAssetPaths::image(partnerFile));
    return true;
}

bool KiroTitleCreditLayer::initLayer() {
    // initCommon has dropped this sheet from the cache, so it is asked for again here and dropped
    // again once the buttons' sprites hold it.
    Texture2D* buttonTex = loadTexture(KiroAssetPaths::image("kiro_tc_buttons.png"));
    // Handlers, sheet rows and positions share the index i, which is the level number; all of them
    // must stay in the same order.
    const SEL_MenuHandler handlers[3] = {STAGE_MENU(KiroTitleCreditLayer::tapLv1Button),
                                         STAGE_MENU(KiroTitleCreditLayer::tapLv2Button),
                                         STAGE_MENU(KiroTitleCreditLayer::tapLv3Button)};
    MenuItem* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = sheetButton(buttonTex, kLvNormal[i], kLvPressed[i], this, handlers[i]);
        buttons[i]->setPosition(kLvPositions[i]);
    }
    lv1Button_ = buttons[0];
    lv2Button_ = buttons[1];
    lv3Button_ = buttons[2];

    startMenu_ = Menu::create({lv1Button_, lv2Button_, lv3Button_});
    startMenu_->setPosition(0, 0);
    startMenu_->setOpacity(0);
    startMenu_->setVisible(false);
    addChild(startMenu_, 3);

    for (MenuItem* button : buttons) {
        // The turns add up to zero (10 - 20 + 10), so the two-second swing can repeat without the
        // button drifting from upright. Each button gets a sequence of its own, since a running
        // action is tied to one target.
        auto* wobble = Sequence::create(
            {RotateBy::create(0.5f, 10), RotateBy::create(1.0f, -20), RotateBy::create(0.5f, 10)});
        button->runAction(RepeatForever::create(wobble));
    }
    dropTexture(buttonTex);
    return true;
}

bool KiroTitleCreditLayer::initWithLevel(int level) {
    // The fixed level goes along to the level menu, while level_ is what the start button opens;
    // tapFAButton does not set it, so it has to be set here.
    fixedLevel_ = level;
    level_ = level;
    Texture2D* startTex = loadTexture(KiroAssetPaths::image("kiro_tc_startbutton.png"));
    faButton_ = sheetButton(startTex, kFANormal, kFAPressed, this,
                            STAGE_MENU(KiroTitleCreditLayer::tapFAButton));
    faButton_->setPosition(160, 98);

    startMenu_ = Menu::create({faButton_});
    startMenu_->setPosition(0, 0);
    startMenu_->setOpacity(0);
    startMenu_->setVisible(false);
    addChild(startMenu_, 3);
    dropTexture(startTex);
    return true;
}

void KiroTitleCreditLayer::onEnter() {
    Layer::onEnter();

    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound(kJingleSound));
    // Logo and character wait 0.5 s and move for 1 s, so both are in place at 1.5 s. The elastic
    // ease overshoots the target and springs back.
    titleLogo_->runAction(Sequence::create(
        {DelayTime::create(0.5f), EaseElasticOut::create(MoveTo::create(1.0f, Point(160, 363)))}));
    character_->runAction(Sequence::create(
        {DelayTime::create(0.5f), EaseElasticOut::create(MoveTo::create(1.0f, Point(160, 203)))}));

    // Runs beside the two moves above: the title call comes at 1.8 s, after they have ended, and
    // the menus at 1.8 + 1.5 = 3.3 s. Changing the length of the moves means changing these delays
    // too.
    runAction(Sequence::create(
        {DelayTime::create(1.8f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroTitleCreditLayer::_playTitleCall)),
         DelayTime::create(1.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroTitleCreditLayer::_showMenus))}));
}

void KiroTitleCreditLayer::onExit() {
    // The sounds are not unloaded here but in the callbacks for a scene change and for home.
    Layer::onExit();
}

void KiroTitleCreditLayer::_playTitleCall() {
    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound(kTitleCallSound));

    // The character alternates between its two frames for as long as the screen is up
    // (a blank character, whose sheet failed to load, has nothing to animate).
    if (Texture2D* sheet = character_->getTexture()) {
        Animation* animation = Animation::create();
        animation->addSpriteFrame(SpriteFrame::create(sheet, kTitleFrames[1]));
        animation->addSpriteFrame(SpriteFrame::create(sheet, kTitleFrames[2]));
        animation->setDelayPerUnit(0.5f);
        animation->setRestoreOriginalFrame(false);
        character_->runAction(RepeatForever::create(Animate::create(animation)));
    }

    // Each dot pulses once per 7.3 s, one second after the one before it.
    const int n = static_cast<int>(dots_->count());
    for (int i = 0; i < n; ++i) {
        Sprite* dot = dots_->at<Sprite>(static_cast<size_t>(i));
        dot->setVisible(true);
        // The waits before and after the pulse add up to n, so all dots share one period and keep
        // their spacing. With n = 7, dot 2 waits 2 s, pulses for 0.1 + 0.05 + 0.15 = 0.3 s and
        // waits 5 s more.
        auto* pulse =
            Sequence::create({DelayTime::create(static_cast<float>(i)), ScaleTo::create(0.1f, 1.0f),
                              DelayTime::create(0.05f), ScaleTo::create(0.15f, 0.5f),
                              DelayTime::create(static_cast<float>(n - i))});
        dot->runAction(RepeatForever::create(pulse));
    }
}

void KiroTitleCreditLayer::_showMenus() {
    // The sheets every menu shows are decoded now, so that when a level is picked only
    // their uploads remain, spread over the frames of the click, before the fade.
    KiroSceneChange::predecodeMenuImages();
    // Until now the menus were hidden, so no button could be tapped.
    for (Menu* menu : {commonMenu_, startMenu_}) {
        // startMenu_ is null on a layer that only went through create(), without initLayer or
        // initWithLevel.
        if (!menu) continue;
        menu->setVisible(true);
        menu->runAction(FadeIn::create(0.8f));
    }
}

bool KiroTitleCreditLayer::_checkBusy() {
    if (busy_) return true;
    // The flag is now the caller's, and the action it starts decides when to free it. The help
    // slides and the banner clear it in their last callback; starting a level and going home leave
    // it set.
    busy_ = true;
    return false;
}

void KiroTitleCreditLayer::_playClick() {
    KiroSoundManager::instance()->playEffect(KiroAssetPaths::sound(kClickSound));
}

void KiroTitleCreditLayer::tapLv1Button(Ref*) {
    // The level changes even while busy: a start already under way reads it when it runs.
    level_ = 0;
    if (_checkBusy()) return;
    _startAction();
}

void KiroTitleCreditLayer::tapLv2Button(Ref*) {
    // If Lv2 is tapped during the 0.8 s wait after Lv1, level_ becomes 1, no second start is made,
    // and the running one opens the menu of level 1.
    level_ = 1;
    if (_checkBusy()) return;
    _startAction();
}

void KiroTitleCreditLayer::tapLv3Button(Ref*) {
    level_ = 2;
    if (_checkBusy()) return;
    _startAction();
}

void KiroTitleCreditLayer::tapFAButton(Ref*) {
    if (_checkBusy()) return;
    _startAction();
}

void KiroTitleCreditLayer::_startAction() {
    _playClick();
    // The menu's big sheets are decoded and uploaded while the click plays.
    KiroSceneChange::prefetchMenuImages(level_);
    // The wait lets the click be heard before the screen fades out; busy stays set.
    runAction(Sequence::create(
        {DelayTime::create(0.8f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroTitleCreditLayer::_changeSceneCallback))}));
}

void KiroTitleCreditLayer::_changeSceneCallback() {
    // The click has had its 0.8 s by now, so unloading the sounds does not cut it short.
    _unLoadSounds();
    KiroSceneChange::replaceWith(KiroSceneChange::menuWithLevel(level_, fixedLevel_), 0.5f);
}

void KiroTitleCreditLayer::tapHelpButton(Ref*) {
    if (_checkBusy()) return;
    _playClick();
    runAction(Sequence::create(
        {MoveBy::create(0.5f, Point(-320 * getScaleX(), 0)),
         CallFunc::create(this, STAGE_CALLFUNC(KiroTitleCreditLayer::_unlockCallback))}));
}

void KiroTitleCreditLayer::tapHelpBackButton(Ref*) {
    if (_checkBusy()) return;
    _playClick();
    runAction(Sequence::create(
        {MoveBy::create(0.5f, Point(320 * getScaleX(), 0)),
         CallFunc::create(this, STAGE_CALLFUNC(KiroTitleCreditLayer::_unlockCallback))}));
}

void KiroTitleCreditLayer::_unlockCallback() {
    busy_ = false;
}

void KiroTitleCreditLayer::tapBannerButton(Ref*) {
    if (_checkBusy()) return;
    _playClick();
    // The short wait lets the click be heard before the page opens.
    runAction(Sequence::create(
        {DelayTime::create(0.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroTitleCreditLayer::_openBannerCallback))}));
}

void KiroTitleCreditLayer::_openBannerCallback() {
    // Freed before the page opens, so the title takes taps again when the player comes back.
    busy_ = false;
    // The temporary string lives until the end of this statement, so the pointer is valid for the
    // call only.
    VokLib::VokDeviceBridgeEngine::sharedEngine()->openURL(partnerTrackingURL().c_str());
}

void KiroTitleCreditLayer::tapHomeButton(Ref*) {
    if (_checkBusy()) return;
    _playClick();
    runAction(Sequence::create(
        {DelayTime::create(1.0f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroTitleCreditLayer::_homeCallback))}));
}

void KiroTitleCreditLayer::_homeCallback() {
    // After home nothing on this screen reacts any more: busy stays set.
    _unLoadSounds();
    // Must follow _unLoadSounds, which asks for the instance: after the purge that request would
    // create a new manager.
    KiroSoundManager::purgeInstance();
    TextureCache::getInstance()->removeAllTextures();
}

void KiroTitleCreditLayer::_unLoadSounds() {
    KiroSoundManager* sound = KiroSoundManager::instance();
    sound->unloadEffect(KiroAssetPaths::sound(kClickSound));
    sound->unloadEffect(KiroAssetPaths::sound(kJingleSound));
    sound->unloadEffect(KiroAssetPaths::sound(kTitleCallSound));
}
