#pragma once

// Runs the real director in simulated time, the way the headless runner does: a fixed frame
// of 1/60 s, touches in through the GL view in frame pixels, and a log of every call the
// engine makes to the audio device. GL thread only (the thread whose context is current).
//
//   kirotest::StageDriver driver;
//   stage::Director::getInstance()->runWithScene(scene);
//   driver.runUntil(1.5);       // the clock is at 1.5 s
//   driver.tap(160, 240);       // design points
//   driver.runUntil([&] { return done(); }, 600);
//   driver.runUntilInRealTime([&] { return answered(); });  // a real transfer
//   EXPECT_EQ(driver.effectTimes("click.mp3").size(), 1u);

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace kirotest {

// Frames of 1/60 s (1-based) until the clock reaches `seconds`; a thousandth of a frame
// of slack absorbs the rounding of a time given in float.
inline int framesReaching(double seconds) {
    return static_cast<int>(std::ceil(seconds * 60 - 1e-3));
}

// For work that runs in real time on other threads (transfers, Java threads): calls
// `step` (one frame of whatever the test drives) until `done` holds, giving those threads
// a moment between frames. The wall-clock bound only ends a broken test (sanitizer builds
// on a busy machine are slow); nothing is asserted about it. Whether `done` held.
inline bool stepUntilInRealTime(const std::function<void()>& step,
                                const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class StageDriver {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    // One call the engine made to the audio device.
    struct Sound {
        double t;   // the clock of the frame in which it was made (see now())
        int frame;  // that frame, 1-based
        stage::AudioEvent event;
        // "effect <file>", "unload <file>", "music <op> [<file>]" or "stop"
        std::string what;
    };

    // The clock starts at 0 and the sound log with it.
    StageDriver() {
        stage::AudioEngine::setObserver([this](const stage::AudioEvent& e) { record(e); });
    }
    ~StageDriver() { stage::AudioEngine::setObserver(nullptr); }
    StageDriver(const StageDriver&) = delete;
    StageDriver& operator=(const StageDriver&) = delete;

    // Simulated seconds since the driver started. During a frame it is the time that
    // frame's tick brings the clock to, so what a frame starts is logged at its end.
    double now() const { return static_cast<double>(frames_) * kFrame; }
    int frames() const { return frames_; }

    // Runs `frames` frames of the director's main loop.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frames_;
            stage::Director::getInstance()->mainLoop(static_cast<float>(kFrame));
        }
    }
    // Runs frames until the clock reaches `t` (nothing if it already has).
    void runUntil(double t) {
        const int target = framesReaching(t);
        while (frames_ < target) step();
    }
    void runFor(double seconds) { runUntil(now() + seconds); }
    // Runs frames until `done` holds, at most `maxFrames` of them; whether it held.
    bool runUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) step();
        return done();
    }
    // Runs frames until `done` holds, for work done in real time on other threads (see
    // stepUntilInRealTime); whether it held.
    bool runUntilInRealTime(const std::function<bool()>& done) {
        return stepUntilInRealTime([this] { step(); }, done);
    }

    // A finger's phases in design points, delivered at once through the GL view (the
    // frame that follows sees them).
    void down(float x, float y, int id = 0) { touch(&stage::GLView::handleTouchesBegin, id, x, y); }
    void move(float x, float y, int id = 0) { touch(&stage::GLView::handleTouchesMove, id, x, y); }
    void up(float x, float y, int id = 0) { touch(&stage::GLView::handleTouchesEnd, id, x, y); }
    // As the runner taps: down, one frame, up, and the frame that takes the up.
    void tap(float x, float y) {
        down(x, y);
        step();
        up(x, y);
        step();
    }

    // The scene on the stage; while a fade runs, the scene it fades to.
    static stage::Scene* currentScene() {
        stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
        if (auto* fade = dynamic_cast<stage::TransitionFade*>(scene)) return fade->getInScene();
        return scene;
    }
    // The first child of currentScene(), or null.
    static stage::Node* currentLayer() {
        stage::Scene* scene = currentScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return scene->getChildren().front();
    }
    // The same as T, or null when it is something else.
    template <typename T>
    static T* currentLayer() {
        return dynamic_cast<T*>(currentLayer());
    }
    static std::string currentLayerClass() {
        stage::Node* layer = currentLayer();
        return layer ? layer->getClassName() : "";
    }

    const std::vector<Sound>& sounds() const { return sounds_; }
    void clearSounds() { sounds_.clear(); }
    // The sounds whose description starts with `prefix`.
    std::vector<Sound> soundsStarting(const std::string& prefix) const {
        std::vector<Sound> out;
        for (const Sound& s : sounds_) {
            if (s.what.rfind(prefix, 0) == 0) out.push_back(s);
        }
        return out;
    }
    // Times of the effects started with a path ending in `file`.
    std::vector<double> effectTimes(const std::string& file) const {
        std::vector<double> times;
        for (const Sound& s : sounds_) {
            if (s.event.kind == stage::AudioEvent::Kind::Effect && endsWith(s.event.path, file))
                times.push_back(s.t);
        }
        return times;
    }
    // Calls of one kind with a path ending in `file`.
    int countSounds(stage::AudioEvent::Kind kind, const std::string& file) const {
        int n = 0;
        for (const Sound& s : sounds_) {
            if (s.event.kind == kind && endsWith(s.event.path, file)) ++n;
        }
        return n;
    }
    int countMusic(stage::AudioEvent::MusicOp op) const {
        int n = 0;
        for (const Sound& s : sounds_) {
            if (s.event.kind == stage::AudioEvent::Kind::Music && s.event.op == op) ++n;
        }
        return n;
    }

    static bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }

  private:
    void touch(void (stage::GLView::*phase)(int, const int[], const float[], const float[]), int id,
               float x, float y) {
        stage::GLView* view = stage::GLView::getInstance();
        stage::Point px = view->convertDesignToFrame(stage::Point(x, y));
        const int ids[1] = {id};
        const float xs[1] = {px.x}, ys[1] = {px.y};
        (view->*phase)(1, ids, xs, ys);
    }
    static std::string fileOf(const std::string& path) {
        return path.substr(path.find_last_of('/') + 1);
    }
    void record(const stage::AudioEvent& e) {
        std::string what;
        switch (e.kind) {
            case stage::AudioEvent::Kind::Effect:
                what = "effect " + fileOf(e.path);
                break;
            case stage::AudioEvent::Kind::EffectUnload:
                what = "unload " + fileOf(e.path);
                break;
            case stage::AudioEvent::Kind::EffectStop:
                what = "stop";
                break;
            case stage::AudioEvent::Kind::Music:
                what = std::string("music ") + stage::AudioEvent::musicOpName(e.op) +
                       (e.path.empty() ? "" : " " + fileOf(e.path));
                break;
            default:
                break;
        }
        sounds_.push_back({now(), frames_, e, what});
    }

    int frames_ = 0;
    std::vector<Sound> sounds_;
};

}  // namespace kirotest
