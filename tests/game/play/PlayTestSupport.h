#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "game/play/KiroSoundManager.h"
#include "game/play/PlayDriver.h"
#include "support/GameStage.h"

namespace kirotest {

// The play scene's world: a real GLES 2 context on an offscreen 640 x 960 surface,
// the 320 x 480 design space at content scale 2, the game's resources and the
// simulated audio device. Shared by the tests of one executable.
class PlayWorldTest : public ::testing::Test {
  protected:
    static stage::SdlSurface& surface() { return kirotest::gameSurface(); }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(kirotest::openGameStage(error)) << error;
    }

    void TearDown() override { stage::AutoreleasePool::current().drain(); }
};

// The world with a fresh director, sound manager and audio engine for every test, and
// a driver that steps the director and writes down the sounds.
class DrivenPlayWorldTest : public PlayWorldTest {
  protected:
    void SetUp() override {
        stage::Director::getInstance()->purge();
        PlayWorldTest::SetUp();
        KiroSoundManager::purgeInstance();
        stage::AudioEngine::end();
        driver = std::make_unique<PlayDriver>();
    }
    void TearDown() override {
        driver.reset();
        stage::Director::getInstance()->purge();
        KiroSoundManager::purgeInstance();
        stage::AudioEngine::end();
        PlayWorldTest::TearDown();
    }

    std::unique_ptr<PlayDriver> driver;
};

}  // namespace kirotest
