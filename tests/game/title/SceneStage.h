#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "game/play/KiroSoundManager.h"
#include "support/GameStage.h"

namespace kirotest {

// The game's screens on a real stage: an offscreen GLES surface of 640 x 960 pixels
// (content scale 2, design 320 x 480), the simulated audio device, and a director
// stepped with the fixed 1/60 s frame. Touches go in through the GLView in frame
// pixels, exactly as the host delivers them. Every audio-engine call is recorded
// with the stage time at which it was made.
class SceneStage : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    struct SoundCall {
        float t;
        stage::AudioEvent event;
    };

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(openGameStage(error)) << error;
        // Tests that run several cases call TearDown and SetUp between them.
        sounds_.clear();
        entered_.clear();
        stage::AudioEngine::setObserver([this](const stage::AudioEvent& e) {
            sounds_.push_back({now(), e});
        });
        stage::Director::getInstance()->setSceneEnterObserver([this](stage::Scene* scene) {
            entered_.push_back({now(), scene});
        });
    }

    void TearDown() override {
        stage::GLView::getInstance()->cancelAllTouches();
        stage::Director* director = stage::Director::getInstance();
        director->setSceneEnterObserver({});
        director->purge();
        KiroSoundManager::purgeInstance();
        stage::AudioEngine::setObserver({});
        stage::TextureCache::getInstance()->removeAllTextures();
        stage::AutoreleasePool::current().drain();
    }

    // Stage time: frames run since the test started.
    float now() const { return static_cast<float>(frames_) * kFrame; }

    void start(stage::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        stage::Director::getInstance()->runWithScene(scene);
        step();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            stage::Director::getInstance()->mainLoop(kFrame);
            ++frames_;
        }
    }
    // Runs until the stage clock reaches t seconds (no-op if it already has).
    void runUntil(float t) {
        while (now() + kFrame / 2 < t) step();
    }
    void runFor(float seconds) { runUntil(now() + seconds); }

    // One finger in design points; each call runs one frame after delivering it.
    void touch(void (stage::GLView::*phase)(int, const int[], const float[], const float[]), int id,
               float x, float y) {
        stage::Point px = stage::GLView::getInstance()->convertDesignToFrame(stage::Point(x, y));
        int ids[1] = {id};
        float xs[1] = {px.x}, ys[1] = {px.y};
        (stage::GLView::getInstance()->*phase)(1, ids, xs, ys);
        step();
    }
    void down(float x, float y, int id = 0) { touch(&stage::GLView::handleTouchesBegin, id, x, y); }
    void move(float x, float y, int id = 0) { touch(&stage::GLView::handleTouchesMove, id, x, y); }
    void up(float x, float y, int id = 0) { touch(&stage::GLView::handleTouchesEnd, id, x, y); }
    // Down, then up one frame later at the same point.
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }

    // The scene on the stage once any transition has finished (the transition's
    // incoming scene while one runs).
    static stage::Scene* currentScene() {
        stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
        if (auto* fade = dynamic_cast<stage::TransitionFade*>(scene)) return fade->getInScene();
        return scene;
    }
    // The first child of the current scene as T, or null.
    template <typename T>
    static T* currentLayer() {
        stage::Scene* scene = currentScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }

    // Effects started with a path ending in `file`.
    std::vector<float> effectTimes(const std::string& file) const {
        std::vector<float> times;
        for (const SoundCall& call : sounds_) {
            if (call.event.kind == stage::AudioEvent::Kind::Effect &&
                endsWith(call.event.path, file))
                times.push_back(call.t);
        }
        return times;
    }
    int countSounds(stage::AudioEvent::Kind kind, const std::string& file) const {
        int n = 0;
        for (const SoundCall& call : sounds_) {
            if (call.event.kind == kind && endsWith(call.event.path, file)) ++n;
        }
        return n;
    }
    int countMusic(stage::AudioEvent::MusicOp op) const {
        int n = 0;
        for (const SoundCall& call : sounds_) {
            if (call.event.kind == stage::AudioEvent::Kind::Music && call.event.op == op) ++n;
        }
        return n;
    }

    static bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }

    struct Entered {
        float t;
        stage::Scene* scene;  // not retained; compare only
    };
    std::vector<SoundCall> sounds_;
    std::vector<Entered> entered_;
    unsigned frames_ = 0;
};

}  // namespace kirotest
