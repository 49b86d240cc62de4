#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "game/play/KiroPauseDelegate.h"

namespace stage {
class Array;
class Menu;
class MenuItemSprite;
class Scene;
class Sprite;
class Texture2D;
}  // namespace stage

// The play scene: one picture's outline with its numbered dots, tapped in order.
// Builds the picture, dots, lines, banners and buttons, runs the entry sequence,
// the touch rules, the completion sequence, the pause dialog and every way out.
class KiroMainLayer : public stage::Layer, public KiroPauseDelegate {
  public:
    // A scene holding a play layer for the picture; the four values travel on to retry
    // and to the screen the player goes back to.
    static stage::Scene* sceneWithItemCode(int itemCode, int categoryId, int level, int fixedLevel);
    // The images the play screen of a picture shows from its start, loaded with the screen
    // (and made ahead by the screen leading to it); and the ones it shows later, whose
    // pixels it decodes ahead and whose textures it makes when they show. Empty for a code
    // the catalogue does not have.
    static std::vector<std::string> entryImageFiles(int itemCode);
    static std::vector<std::string> laterImageFiles(int itemCode);
    static KiroMainLayer* create();
    ~KiroMainLayer() override;

    bool initWithItemCode(int itemCode, int categoryId, int level, int fixedLevel);

    void onEnter() override;
    void onExit() override;
    void touchesBegan(const stage::TouchList& touches) override;
    void touchesMoved(const stage::TouchList& touches) override;
    void touchesEnded(const stage::TouchList& touches) override;

    // Pause dialog answers.
    void dismissPauseWithCancel() override;
    void dismissPauseWithReturn() override;

    // Sounds of the scene.
    void _preLoadSounds();
    void _unLoadSounds();
    void _playTheme();
    void _stopTheme();

    // Entry sequence steps.
    void onEnterCallback();
    void onEnterCallback2();
    void onEnterCallback3();
    void playAvBoundStart();

    // Play rules.
    void _tapNextDot();
    void _touchWrongDot(int index);
    void _zoomLine();
    void _zoomLineCallback();
    void _zoomDot();
    void _zoomDotCallback();
    void _zoomDotCallback2();

    // Completion sequence.
    void _doFinish();
    void _doFinish2();
    void _doFinish3();
    void _doFinish4();

    // Buttons and ways out.
    void _btnPauseCallback(stage::Ref* sender);
    void _dismissPauseWithReturnLater();
    void _btnRetryCallback(stage::Ref* sender);
    void _btnRetryCallback2();
    void _btnGoTitleCallback(stage::Ref* sender);
    void _btnGoTitleCallback2();
    void _btnHomeCallback(stage::Ref* sender);
    void _btnHomeCallback2();
    void _btnTaviCallback(stage::Ref* sender);
    void _btnTaviCallback2();

    // Read access for tests and the runner's checks.
    int getItemCode() const { return itemCode_; }
    int getCategoryId() const { return categoryId_; }
    int getLevel() const { return level_; }
    int getFixedLevel() const { return fixedLevel_; }
    unsigned getNextIndex() const { return nextIndex_; }
    bool isTapLocked() const { return tapLock_; }
    bool isButtonLocked() const { return buttonLock_; }
    stage::Array* getDots() const { return dots_; }
    stage::Array* getLines() const { return lines_; }
    stage::Array* getNumberVoices() const { return numberVoices_; }
    stage::Sprite* getPicture() const { return picture_; }
    stage::Sprite* getCompletePicture() const { return completePicture_; }
    stage::Sprite* getStartLabel() const { return startLabel_; }
    stage::Sprite* getFinishLabel() const { return finishLabel_; }
    stage::Menu* getResultMenu() const { return resultMenu_; }
    stage::Menu* getPauseMenu() const { return pauseMenu_; }
    stage::MenuItemSprite* getRetryButton() const { return retryButton_; }
    stage::MenuItemSprite* getTitleButton() const { return titleButton_; }
    stage::MenuItemSprite* getHomeButton() const { return homeButton_; }
    stage::MenuItemSprite* getBannerButton() const { return bannerButton_; }
    stage::MenuItemSprite* getPauseButton() const { return pauseButton_; }

  protected:
    KiroMainLayer();

  private:
    // A sheet for sprites that show from now on: its texture, held by them and not the cache.
    static stage::Texture2D* _takeSheet(const std::string& path);
    // The sheet of the start and finish labels and the retry and title buttons, or none.
    void _setButtonSheet(stage::Texture2D* sheet);

    int itemCode_ = 0;
    int categoryId_ = 0;
    int fixedLevel_ = -1;
    int level_ = 0;
    stage::Sprite* picture_ = nullptr;
    stage::Sprite* completePicture_ = nullptr;
    stage::Sprite* startLabel_ = nullptr;
    stage::Sprite* finishLabel_ = nullptr;
    stage::Menu* resultMenu_ = nullptr;
    stage::MenuItemSprite* retryButton_ = nullptr;
    stage::MenuItemSprite* titleButton_ = nullptr;
    stage::MenuItemSprite* homeButton_ = nullptr;
    stage::MenuItemSprite* bannerButton_ = nullptr;
    stage::MenuItemSprite* pauseButton_ = nullptr;
    stage::Menu* pauseMenu_ = nullptr;
    stage::Array* dots_ = nullptr;
    stage::Array* lines_ = nullptr;
    stage::Array* numberVoices_ = nullptr;
    unsigned nextIndex_ = 0;
    bool tapLock_ = false;
    bool buttonLock_ = false;
    // The pause dialog is up; a dot that settled meanwhile waits in dotDoneHeld_.
    bool paused_ = false;
    bool dotDoneHeld_ = false;
};
