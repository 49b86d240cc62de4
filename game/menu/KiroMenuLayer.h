#pragma once

#include "engine/scene/Layer.h"
#include "game/menu/KiroMenuPageOwner.h"

namespace stage {
class Array;
class MenuItem;
class Scene;
}  // namespace stage

// The picture menu of one level: one page (a scrolling thumbnail grid) per category,
// side by side, with a title bar, previous/next buttons that slide between pages and
// a button back to the title. Plays the menu theme while it is on the stage.
class KiroMenuLayer : public stage::Layer, public KiroMenuPageOwner {
  public:
    // level 0–10 (0–2: the title's levels, 3–10: one category each); fixedLevel is a
    // menu level to which every way back to the title returns, or -1 for none.
    static stage::Scene* sceneWithLevel(int level, int fixedLevel);
    // Starts decoding the menu's images for the level on the texture cache's workers, for
    // the screen that leads to the menu (its textures then arrive over the next frames).
    static void prefetchImages(int level);
    // Starts decoding the pixels of the sheets every level's menu shows, for a screen that
    // may lead to a menu later; prefetchImages() then makes their textures.
    static void predecodeImages();

    // A layer with its sounds preloaded; initWithLevel builds the screen.
    static KiroMenuLayer* create();
    ~KiroMenuLayer() override;
    bool initWithLevel(int level, int fixedLevel);

    void onEnter() override;
    void onExit() override;

    // True while a page slide or a grid scroll runs; the pages read and set it.
    bool getIsLockMove() const override { return isLockMove_; }
    void setIsLockMove(bool lock) override { isLockMove_ = lock; }
    // Stops the theme at once and puts the music volume back to 1.0.
    void stopTheme() override;
    // Unloads the menu's click effect (before the scene is replaced).
    void unLoadSounds() override;
    // Marks the menu as being left (for another screen) and returns true, or returns
    // false when it already is: a thumbnail and the another-level button then cannot
    // both replace the scene.
    bool beginLeaving() override;
    int getLevel() const override { return level_; }
    int getFixedLevel() const override { return fixedLevel_; }

    // Index of the page on screen, and the pages (KiroMenuCategoryLayer) in order.
    int getCurrentPage() const { return currentPage_; }
    stage::Array* getPages() const { return pages_; }
    stage::Array* getPageTitles() const { return pageTitles_; }
    stage::MenuItem* getNextButton() const { return nextButton_; }
    stage::MenuItem* getPrevButton() const { return prevButton_; }

    // Button handlers.
    void tapNextButton(stage::Ref* sender);
    void tapPrevButton(stage::Ref* sender);
    void tapAnotherLevelButton(stage::Ref* sender);

  protected:
    KiroMenuLayer();

  private:
    void _preLoadSounds();
    void _playTheme();
    void _slidePage(int direction);
    void _controlButtons();
    void _unlockMove();
    void _changeSceneCallback();

    stage::Array* pages_ = nullptr;
    stage::Array* pageTitles_ = nullptr;
    stage::MenuItem* nextButton_ = nullptr;
    stage::MenuItem* prevButton_ = nullptr;
    stage::MenuItem* anotherLevelButton_ = nullptr;
    int currentPage_ = 0;
    bool busy_ = false;
    bool isLockMove_ = false;
    int level_ = 0;
    int fixedLevel_ = -1;
};
