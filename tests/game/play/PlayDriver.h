#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace kirotest {

// Drives the real director with the fixed 1/60 s step, taps through the view in
// frame pixels like the host does, and writes down every sound with the time it
// was asked for.
class PlayDriver {
  public:
    struct Sound {
        double t;
        std::string what;  // "effect <file>", "unload <file>", "music <op> [<file>]", "stop"
        float value;
    };

    static constexpr double kStep = 1.0 / 60.0;

    PlayDriver() {
        stage::AudioEngine::setObserver([this](const stage::AudioEvent& e) { record(e); });
    }
    ~PlayDriver() { stage::AudioEngine::setObserver(nullptr); }

    // Seconds since the driver started; during a frame, the time at its end (the
    // time the frame's tick brings the clock to).
    double now() const { return frames_ * kStep; }

    void step() {
        ++frames_;
        stage::Director::getInstance()->mainLoop(static_cast<float>(kStep));
    }
    // Runs frames until the clock reaches t (seconds since the driver started).
    void runUntil(double t) {
        while (now() + 1e-9 < t) step();
    }
    void runFor(double seconds) { runUntil(now() + seconds); }

    // A tap in design points: down now, up one frame later (as the runner does).
    void tap(float x, float y) {
        touch(true, x, y);
        step();
        touch(false, x, y);
    }
    void touch(bool down, float x, float y) {
        stage::GLView* view = stage::GLView::getInstance();
        stage::Point px = view->convertDesignToFrame(stage::Point(x, y));
        int id = 0;
        if (down) {
            view->handleTouchesBegin(1, &id, &px.x, &px.y);
        } else {
            view->handleTouchesEnd(1, &id, &px.x, &px.y);
        }
    }

    // The first child of the running scene (through a running transition, of the
    // incoming scene).
    stage::Node* runningLayer() const {
        stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
        if (auto* fade = dynamic_cast<stage::TransitionFade*>(scene)) scene = fade->getInScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return scene->getChildren().front();
    }
    std::string runningLayerClass() const {
        stage::Node* layer = runningLayer();
        return layer ? layer->getClassName() : "";
    }

    std::vector<Sound>& sounds() { return sounds_; }
    // Sounds whose description starts with the prefix.
    std::vector<Sound> soundsStarting(const std::string& prefix) const {
        std::vector<Sound> out;
        for (const Sound& s : sounds_) {
            if (s.what.rfind(prefix, 0) == 0) out.push_back(s);
        }
        return out;
    }
    void clearSounds() { sounds_.clear(); }

  private:
    static std::string fileOf(const std::string& path) {
        return path.substr(path.find_last_of('/') + 1);
    }
    void record(const stage::AudioEvent& e) {
        switch (e.kind) {
            case stage::AudioEvent::Kind::Effect:
                sounds_.push_back({now(), "effect " + fileOf(e.path), 0});
                break;
            case stage::AudioEvent::Kind::EffectUnload:
                sounds_.push_back({now(), "unload " + fileOf(e.path), 0});
                break;
            case stage::AudioEvent::Kind::EffectStop:
                sounds_.push_back({now(), "stop", 0});
                break;
            case stage::AudioEvent::Kind::Music:
                sounds_.push_back({now(),
                                   std::string("music ") + stage::AudioEvent::musicOpName(e.op) +
                                       (e.path.empty() ? "" : " " + fileOf(e.path)),
                                   e.value});
                break;
            default:
                break;
        }
    }

    unsigned long frames_ = 0;
    std::vector<Sound> sounds_;
};

}  // namespace kirotest
