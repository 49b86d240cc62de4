#pragma once

// The game on a real stage, as the tests and benchmarks run it: an offscreen GLES 2
// surface of 640 x 960 pixels, the 320 x 480 design space at content scale 2, the
// game's resources and the simulated audio device. GL thread only (the thread that
// opened the surface).

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "shell/core/AppDataStore.h"
#include "shell/entry/AppDelegate.h"

namespace kirotest {

// The process's one offscreen surface of 640 x 960, created on first use and kept to
// the end of the process, so every test of an executable draws into the same context.
inline stage::SdlSurface& gameSurface() {
    static stage::SdlSurface* s = [] {
        auto* created = new stage::SdlSurface();
        created->create(640, 960, true);
        return created;
    }();
    return *s;
}

// Points the engine at the game's resources and the simulated audio device, fits the view
// and the director to a 640 x 960 frame, and lets the screens lead to each other as launch
// does.
inline void setUpGameStage() {
    AppDelegate::setUpScreens();
    stage::FileUtils::getInstance()->setResourceRoot(KIRO_SOURCE_DIR "/Resources");
    stage::AudioEngine::setDeviceKind(stage::AudioEngine::DeviceKind::Simulated);
    // Every screen asks for portrait when it is built; with no Java in the process the
    // first such request would measure the surface as 0 x 0. Settle it first, so the
    // screens' own requests change nothing and the frame set below stays.
    AppDataStore::instance()->setOrientation(0);
    stage::GLView* view = stage::GLView::getInstance();
    view->setFrameSize(640, 960);
    view->setDesignResolutionSize(320, 480, stage::ResolutionPolicy::ShowAll);
    stage::Director* director = stage::Director::getInstance();
    director->setOpenGLView(view);
    director->setContentScaleFactor(2.0f);
}

// Makes gameSurface() current and sets up the stage on it. False, with the reason in
// `error`, when there is no GL.
inline bool openGameStage(std::string& error) {
    stage::SdlSurface& surface = gameSurface();
    if (!surface.isCreated()) {
        error = surface.getError();
        return false;
    }
    if (!surface.makeCurrent()) {
        error = "the surface's GL context could not be made current";
        return false;
    }
    setUpGameStage();
    return true;
}

}  // namespace kirotest
