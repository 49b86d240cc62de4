#pragma once

// A test of the game's screens on the real stage (see GameStage.h): a fresh director, sound
// manager and audio engine for every test, and a driver that steps the director in
// simulated time and writes down the sounds. Tests that run several cases in one body may
// call TearDown() and SetUp() between them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "game/play/KiroSoundManager.h"
#include "support/GameStage.h"
#include "support/StageDriver.h"

namespace kirotest {

class GameStageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Director::getInstance()->purge();
        std::string error;
        ASSERT_TRUE(openGameStage(error)) << error;
        KiroSoundManager::purgeInstance();
        stage::AudioEngine::end();
        driver = std::make_unique<StageDriver>();
    }

    void TearDown() override {
        stage::GLView::getInstance()->cancelAllTouches();
        driver.reset();
        stage::Director::getInstance()->purge();
        KiroSoundManager::purgeInstance();
        stage::AudioEngine::end();
        stage::TextureCache::getInstance()->removeAllTextures();
        stage::AutoreleasePool::current().drain();
    }

    // Runs `scene` as the first scene, and its first frame.
    void startScene(stage::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        stage::Director::getInstance()->runWithScene(scene);
        driver->step();
    }

    std::unique_ptr<StageDriver> driver;
};

}  // namespace kirotest
