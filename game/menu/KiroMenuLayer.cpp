/*
 * Builds the picture menu of one level and drives its page slides and its exit to the title.
 * sceneWithLevel() makes the layer; initWithLevel() cuts background, bars, titles and buttons from
 * two sheets and adds one page per category. pages_ and pageTitles_ are filled in step, so
 * currentPage_ indexes both. Two flags gate input: isLockMove_, which the pages also reach through
 * KiroMenuPageOwner, refuses a new slide, and busy_ lets the menu be left only once.
 */
#include "game/menu/KiroMenuLayer.h"

#include <string>
#include <vector>

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Place.h"
#include "engine/action/Sequence.h"
#include "engine/base/Array.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/catalogue/KiroItem.h"
#include "game/catalogue/KiroUtil.h"
#include "game/core/KiroAssetPaths.h"
#include "game/core/KiroSceneChange.h"
#include "game/menu/KiroMenuCategoryLayer.h"
#include "game/play/KiroSoundManager.h"
#include "shell/core/AppDataStore.h"

using namespace stage;

namespace {

// The layout is 320 x 480 points. The page width is also the width of an art column in the sheets
// and the distance at which waiting pages are parked.
const float kH = 480;
const float kPageWidth = 320;

// Preload, play and unload must name a sound by the same path, so both paths are built in one
// place.
std::string themePath() {
    return KiroAssetPaths::sound("kiro_mn_theme.mp3");
}
std::string clickPath() {
    return KiroAssetPaths::sound("kiro_buttonclick.mp3");
}

// The bar and background sheets hold one column of art per title level (categories 1–3,
// 4–6, 7–8) and, in the bar sheet, one page title per category of that level.
struct LevelArt {
    // Left edge of the level's column in both sheets, and top of its first page title in the bar
    // sheet.
    float x0;
    float titleY;
};

// Levels 0–2 take column 0–2 and start at the first title. Levels 3–10 show one category and must
// pick its title: level 7 is category 5, so column 4 / 3 = 1 gives x0 320, and 4 % 3 = 1 gives
// titleY 136. Any other level falls back to the first column.
LevelArt levelArt(int level) {
    if (level >= 0 && level <= 2) return {kPageWidth * static_cast<float>(level), 96};
    if (level >= 3 && level <= 10) {
        int category = level - 2;
        return {kPageWidth * static_cast<float>((category - 1) / 3),
                96 + 40.0f * static_cast<float>((category - 1) % 3)};
    }
    return {0, 96};
}

// The sheets every level's menu shows, decoded ahead by `decode` (TextureCache's prefetch or
// predecode). The pages' backdrop is never drawn (it only spans their scroll range), so
// it takes 16-bit texels, as the thumbnails do: half the memory for a sheet nobody sees.
void decodeSharedSheets(void (TextureCache::*decode)(const std::vector<std::string>&)) {
    TextureCache* cache = TextureCache::getInstance();
    (cache->*decode)({KiroAssetPaths::image("kiro_mn_background.png"),
                      KiroAssetPaths::image("kiro_mn_bar.png")});
    // The default format is static, so it is switched for this one request and then set to
    // RGBA8888; left at RGBA4444, it would also apply to textures made later.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    (cache->*decode)({KiroAssetPaths::image("kiro_mn_clear.png")});
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
}

MenuItemSprite* barButton(Texture2D* sheet, const Rect& normal, const Rect& pressed, Ref* target,
                          SEL_MenuHandler selector) {
    return MenuItemSprite::create(Sprite::createWithTexture(sheet, normal),
                                  Sprite::createWithTexture(sheet, pressed), target, selector);
}

}  // namespace

// Null when the layer or one of its pages cannot be made. The layer is already autoreleased by
// then, so the failure path deletes nothing.
Scene* KiroMenuLayer::sceneWithLevel(int level, int fixedLevel) {
    KiroMenuLayer* layer = create();
    if (!layer || !layer->initWithLevel(level, fixedLevel)) return nullptr;
    return KiroSceneChange::sceneWith(layer);
}

KiroMenuLayer* KiroMenuLayer::create() {
    auto* layer = new KiroMenuLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KiroMenuLayer::KiroMenuLayer() {
    _preLoadSounds();
}

// The lists carry the retain taken in initWithLevel(). They are still null when create() deletes a
// layer whose init() failed.
KiroMenuLayer::~KiroMenuLayer() {
    for (Array* list : {pages_, pageTitles_}) {
        if (!list) continue;
        list->removeAllObjects();
        list->release();
    }
}

void KiroMenuLayer::_preLoadSounds() {
    KiroSoundManager* sound = KiroSoundManager::instance();
    sound->preloadBackgroundMusic(themePath());
    sound->preloadEffect(clickPath());
}

void KiroMenuLayer::predecodeImages() {
    decodeSharedSheets(&TextureCache::predecode);
}

void KiroMenuLayer::prefetchImages(int level) {
    decodeSharedSheets(&TextureCache::prefetch);
    TextureCache* cache = TextureCache::getInstance();
    // The pages' thumbnail sheets, in the pages' 16-bit texels.
    std::vector<std::string> sheets;
    // The first item's file stands for the whole category, whose thumbnails share one sheet; an
    // empty category adds nothing.
    for (int category : KiroUtil::getCategoryList(level)) {
        Array* list = KiroUtil::getItemList(category);
        if (list && list->count() > 0) sheets.push_back(list->at<KiroItem>(0)->getThumbFileName());
    }
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    cache->prefetch(sheets);
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
}

// Call it once per layer, since it retains new lists and adds children. False when a page cannot
// be built; the destructor then releases the lists made so far.
bool KiroMenuLayer::initWithLevel(int level, int fixedLevel) {
    AppDataStore::instance()->setOrientation(0);
    level_ = level;
    fixedLevel_ = fixedLevel;

    // Whatever the screen before did not decode ahead is decoded side by side now; the
    // loads below and the pages' find it.
    prefetchImages(level);
    TextureCache* cache = TextureCache::getInstance();
    cache->preload({KiroAssetPaths::image("kiro_mn_background.png"),
                    KiroAssetPaths::image("kiro_mn_bar.png")});
    Texture2D* backgroundTex = cache->addImage(KiroAssetPaths::image("kiro_mn_background.png"));
    Texture2D* barTex = cache->addImage(KiroAssetPaths::image("kiro_mn_bar.png"));
    const LevelArt art = levelArt(level);

    // Positions are centres: the 50-point top bar at y 455 spans 430 to 480, the 46-point bottom
    // bar at 23 spans 0 to 46. Pages at z 1 lie between the background and the bars, so thumbnails
    // scroll out of sight beneath the bars.
    Sprite* background = Sprite::createWithTexture(backgroundTex, Rect(art.x0, 0, kPageWidth, kH));
    background->setPosition(160, 240);
    addChild(background, 0);
    Sprite* topBar = Sprite::createWithTexture(barTex, Rect(art.x0, 0, kPageWidth, 50));
    topBar->setPosition(160, kH - 25);
    addChild(topBar, 2);
    Sprite* bottomBar = Sprite::createWithTexture(barTex, Rect(art.x0, 50, kPageWidth, 46));
    bottomBar->setPosition(160, 23);
    addChild(bottomBar, 2);

    pages_ = Array::create();
    pages_->retain();
    pageTitles_ = Array::create();
    pageTitles_->retain();
    const std::vector<int> categories = KiroUtil::getCategoryList(level);
    for (size_t i = 0; i < categories.size(); ++i) {
        KiroMenuCategoryLayer* page = KiroMenuCategoryLayer::create();
        if (!page || !page->initWithCategoryId(categories[i])) return false;
        pages_->addObject(page);
        // Only the page on screen takes touches; the others wait off screen to the right.
        page->setPosition(i == 0 ? 0 : kPageWidth, 0);
        page->setTouchEnabled(i == 0);
        page->setOwner(this);
        addChild(page, 1);

        // Titles are stacked 40 points apart: the third page of levels 0–2 reads from 96 + 80 =
        // 176. Three titles fill 96 to 216, where the button art begins.
        float titleY = art.titleY + 40.0f * static_cast<float>(i);
        Sprite* title = Sprite::createWithTexture(barTex, Rect(art.x0, titleY, kPageWidth, 40));
        title->setVisible(i == 0);
        title->setPosition(160, kH - 20);
        addChild(title, 3);
        pageTitles_->addObject(title);
    }

    prevButton_ = barButton(barTex, Rect(0, 216, 40, 40), Rect(40, 216, 40, 40), this,
                            STAGE_MENU(KiroMenuLayer::tapPrevButton));
    prevButton_->setPosition(20, kH - 20);
    nextButton_ = barButton(barTex, Rect(80, 216, 40, 40), Rect(120, 216, 40, 40), this,
                            STAGE_MENU(KiroMenuLayer::tapNextButton));
    nextButton_->setPosition(300, kH - 20);
    anotherLevelButton_ = barButton(barTex, Rect(160, 216, 150, 36), Rect(310, 216, 150, 36), this,
                                    STAGE_MENU(KiroMenuLayer::tapAnotherLevelButton));
    anotherLevelButton_->setPosition(75, 18);
    Menu* menu = Menu::create({prevButton_, nextButton_, anotherLevelButton_});
    menu->setPosition(0, 0);
    addChild(menu, 2);
    // The same rule as _controlButtons(), applied to page 0: nothing precedes it, and a single
    // page has no next.
    prevButton_->setVisible(false);
    if (categories.size() <= 1) nextButton_->setVisible(false);

    // The sprites hold their textures; the cache need not.
    if (backgroundTex) cache->removeTexture(backgroundTex);
    if (barTex) cache->removeTexture(barTex);
    return true;
}

// The theme starts here and not while the screen is built, so a menu prepared ahead stays silent
// until it is shown.
void KiroMenuLayer::onEnter() {
    Layer::onEnter();
    _playTheme();
}

void KiroMenuLayer::onExit() {
    Layer::onExit();
}

void KiroMenuLayer::_playTheme() {
    // The sound manager leaves the theme alone if it is already playing.
    KiroSoundManager* sound = KiroSoundManager::instance();
    sound->playBackgroundMusic(themePath(), true);
    sound->setBackgroundMusicVolume(0.5f);
}

// The sound manager is shared with other screens, so the half volume set by _playTheme() must not
// outlive the theme.
void KiroMenuLayer::stopTheme() {
    KiroSoundManager* sound = KiroSoundManager::instance();
    sound->stopBackgroundMusic();
    sound->setBackgroundMusicVolume(1.0f);
}

void KiroMenuLayer::unLoadSounds() {
    KiroSoundManager::instance()->unloadEffect(clickPath());
}

void KiroMenuLayer::tapNextButton(Ref*) {
    _slidePage(+1);
}

void KiroMenuLayer::tapPrevButton(Ref*) {
    _slidePage(-1);
}

// Pages before the current one wait at x -320, later ones at +320. With direction +1, dx is -320:
// the leaving page goes left and the coming one arrives from +320. Going back mirrors this, so a
// page needs no repositioning before it slides in.
void KiroMenuLayer::_slidePage(int direction) {
    if (isLockMove_) return;
    const int target = currentPage_ + direction;
    // The hidden buttons keep the index in range; this guards any other caller.
    auto* leaving = pages_->at<KiroMenuCategoryLayer>(static_cast<size_t>(currentPage_));
    // A negative target is tested before the cast, which would turn -1 into a huge index. One past
    // the end is left to at() and the null test below.
    auto* coming =
        target >= 0 ? pages_->at<KiroMenuCategoryLayer>(static_cast<size_t>(target)) : nullptr;
    if (!leaving || !coming) return;
    isLockMove_ = true;
    KiroSoundManager::instance()->playEffect(clickPath());

    // The leaving page ends at vertical offset 0 whatever it had scrolled, so it comes
    // back at its top.
    const float dx = -kPageWidth * static_cast<float>(direction);
    leaving->runAction(
        Sequence::create({MoveBy::create(0.5f, Point(dx, 0)), Place::create(Point(dx, 0))}));
    // The row count must agree with the offset: Place puts the page at height 0, which is 0 rows
    // down.
    leaving->setCurrentScrollDownCount(0);
    leaving->setTouchEnabled(false);
    coming->runAction(MoveTo::create(0.5f, Point(0, 0)));
    coming->setTouchEnabled(true);

    pageTitles_->at<Node>(static_cast<size_t>(currentPage_))->setVisible(false);
    pageTitles_->at<Node>(static_cast<size_t>(target))->setVisible(true);
    currentPage_ = target;
    // Reads currentPage_, so it has to follow the assignment. The lock then outlasts the 0.5 s
    // slide by 0.2 s, so no new slide starts before both pages have settled.
    _controlButtons();
    runAction(
        Sequence::create({DelayTime::create(0.7f),
                          CallFunc::create(this, STAGE_CALLFUNC(KiroMenuLayer::_unlockMove))}));
}

// With three pages, page 0 shows next, page 1 both and page 2 previous. The count is made signed
// before subtracting, so an empty list gives -1 instead of wrapping round.
void KiroMenuLayer::_controlButtons() {
    prevButton_->setVisible(false);
    nextButton_->setVisible(false);
    if (currentPage_ < static_cast<int>(pages_->count()) - 1) nextButton_->setVisible(true);
    if (currentPage_ >= 1) prevButton_->setVisible(true);
}

void KiroMenuLayer::_unlockMove() {
    isLockMove_ = false;
}

void KiroMenuLayer::tapAnotherLevelButton(Ref*) {
    // Works during a page slide too: it does not look at lock move.
    if (!beginLeaving()) return;
    // The half second lets the click sound before _changeSceneCallback() unloads it; further taps
    // meanwhile stop at beginLeaving().
    KiroSoundManager::instance()->playEffect(clickPath());
    stopTheme();
    runAction(Sequence::create(
        {DelayTime::create(0.5f),
         CallFunc::create(this, STAGE_CALLFUNC(KiroMenuLayer::_changeSceneCallback))}));
}

// Tests and sets in one call. busy_ is not cleared again, so a caller that gets true must go on to
// replace the scene.
bool KiroMenuLayer::beginLeaving() {
    if (busy_) return false;
    busy_ = true;
    return true;
}

// The cache is emptied before the title is built, so the title's own images are not thrown out
// with the menu's. fixedLevel_, not level_, is handed on.
void KiroMenuLayer::_changeSceneCallback() {
    TextureCache::getInstance()->removeAllTextures();
    unLoadSounds();
    KiroSceneChange::replaceWith(KiroSceneChange::titleReturningTo(fixedLevel_), 1.0f);
}
