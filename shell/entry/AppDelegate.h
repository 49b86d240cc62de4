#pragma once

#include "engine/platform/Application.h"

// The game's application delegate: configures the director and the view at launch,
// sets the game's screens for the scene changes, runs the splash, and handles going to the
// background and coming back.
// Exactly one is created, by the renderer entry, and it lives for the whole process.
class AppDelegate : public stage::Application {
  public:
    // Hands the title, menu and play screens to KiroSceneChange, through which the screens
    // lead to each other. Launch does it; so does a test or benchmark that runs the game's
    // screens without launching. GL thread.
    static void setUpScreens();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
