#pragma once

#include "engine/platform/Application.h"

// The game's application delegate: configures the director and the view at launch,
// runs the splash, and handles going to the background and coming back.
// Exactly one is created, by the renderer entry, and it lives for the whole process.
class AppDelegate : public stage::Application {
  public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
