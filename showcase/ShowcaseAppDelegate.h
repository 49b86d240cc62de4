#pragma once

#include "engine/platform/Application.h"

// The showcase app's delegate: the same director and view set-up as any app on this
// library (portrait 320 x 480 design points, content scale 2, 60 frames a second), its
// own local server for the framework's network services, then ShowcaseLayer's scene.
// Created once by the renderer entry when the host runs with --app showcase. GL thread.
class ShowcaseAppDelegate : public stage::Application {
  public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
