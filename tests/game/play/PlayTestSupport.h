#pragma once

#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "shell/AppDataStore.h"

namespace kiro::test {

// The play scene's world: a real GLES 2 context on an offscreen 640 x 960 surface,
// the 320 x 480 design space at content scale 2, the game's resources and the
// simulated audio device. Shared by the tests of one executable.
class PlayWorldTest : public ::testing::Test {
  protected:
    static stage::SdlSurface& surface() {
        static stage::SdlSurface* s = [] {
            auto* created = new stage::SdlSurface();
            created->create(640, 960, true);
            return created;
        }();
        return *s;
    }

    void SetUp() override {
        ASSERT_TRUE(surface().isCreated()) << surface().getError();
        ASSERT_TRUE(surface().makeCurrent());
        stage::FileUtils::getInstance()->setResourceRoot(KIRO_SOURCE_DIR "/Resources");
        stage::AudioEngine::setDeviceKind(stage::AudioEngine::DeviceKind::Simulated);
        // Every screen asks for portrait when it is built; with no Java in the process
        // the first such request would measure the surface as 0 x 0. Settle it first,
        // so the scenes' own requests change nothing and the frame below stays.
        AppDataStore::instance()->setOrientation(0);
        stage::GLView* view = stage::GLView::getInstance();
        view->setFrameSize(640, 960);
        view->setDesignResolutionSize(320, 480, stage::ResolutionPolicy::ShowAll);
        stage::Director* director = stage::Director::getInstance();
        director->setOpenGLView(view);
        director->setContentScaleFactor(2.0f);
    }

    void TearDown() override { stage::AutoreleasePool::current().drain(); }
};

}  // namespace kiro::test
