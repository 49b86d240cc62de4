#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace stage {
class Array;
class Menu;
class MenuItem;
class Scene;
class Sprite;
}  // namespace stage

// The title screen: logo and character bounce in, seven dots twinkle, and the level
// buttons (or the single start button of a fixed-level run) lead to the level menu.
// A help page slides in from the right; a banner opens the partner's page.
class KiroTitleCreditLayer : public stage::Layer {
  public:
    // The normal title with the Lv1, Lv2 and Lv3 buttons (levels 0, 1, 2).
    // The images every title screen loads, for decoding them ahead.
    static std::vector<std::string> imageFiles();
    static stage::Scene* scene();
    // The fixed-level title: one start button opening the menu of `level`, which is
    // also kept as the fixed level.
    static stage::Scene* sceneWithLevel(int level);
    // Straight into play: the first picture of a random category of `level`. A level
    // without categories gives the normal title.
    static stage::Scene* sceneWithLevelSkipTitle(int level);
    // The title the menu and play screens go back to: the normal one when no level is
    // fixed (-1), else the fixed-level title of fixedLevel.
    static stage::Scene* sceneReturningTo(int fixedLevel);

    // The common part of the screen (no start buttons yet); null on failure.
    static KiroTitleCreditLayer* create();
    ~KiroTitleCreditLayer() override;

    // Adds the three level buttons (normal variant).
    bool initLayer();
    // Adds the single start button for `level` and fixes the level (fixed-level variant).
    bool initWithLevel(int level);

    void onEnter() override;
    void onExit() override;

    int getLevel() const { return level_; }
    int getFixedLevel() const { return fixedLevel_; }
    bool isBusy() const { return busy_; }

    // Button handlers.
    void tapLv1Button(stage::Ref* sender);
    void tapLv2Button(stage::Ref* sender);
    void tapLv3Button(stage::Ref* sender);
    void tapFAButton(stage::Ref* sender);
    void tapHelpButton(stage::Ref* sender);
    void tapHelpBackButton(stage::Ref* sender);
    void tapBannerButton(stage::Ref* sender);
    void tapHomeButton(stage::Ref* sender);

  protected:
    KiroTitleCreditLayer() = default;
    bool initCommon();

  private:
    // Steps of the entry sequence and of the button actions.
    void _playTitleCall();
    void _showMenus();
    void _startAction();
    void _changeSceneCallback();
    void _unlockCallback();
    void _openBannerCallback();
    void _homeCallback();
    void _unLoadSounds();
    // Returns true (and acts on nothing) when a button is already at work; else sets busy.
    bool _checkBusy();
    void _playClick();

    stage::Sprite* titleLogo_ = nullptr;
    stage::Sprite* character_ = nullptr;
    stage::Array* dots_ = nullptr;
    stage::Menu* startMenu_ = nullptr;
    stage::MenuItem* faButton_ = nullptr;
    stage::MenuItem* lv1Button_ = nullptr;
    stage::MenuItem* lv2Button_ = nullptr;
    stage::MenuItem* lv3Button_ = nullptr;
    stage::Menu* commonMenu_ = nullptr;
    stage::MenuItem* helpButton_ = nullptr;
    stage::MenuItem* helpBackButton_ = nullptr;
    stage::MenuItem* homeButton_ = nullptr;
    stage::MenuItem* bannerButton_ = nullptr;
    int fixedLevel_ = -1;
    int level_ = 0;
    bool busy_ = false;
};
