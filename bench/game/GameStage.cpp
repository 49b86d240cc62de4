/*
 * Opens an offscreen game and steps it one fixed-length frame at a time, measuring what each frame
 * costs. Every frame, with or without a touch, goes through frameFrom, which returns thread CPU
 * time and leaves the wall time in lastWall_. The tap and run loops are built on those frames, so
 * open must have succeeded first. Separate helpers read the process's memory figures and summarise
 * samples.
 */
#include "game/GameStage.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/FrameStats.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "tests/support/GameStage.h"

namespace bench {

bool GameStage::open(Audio audio) {
    if (!surface_.create(640, 960, true)) {
        error_ = surface_.getError();
        return false;
    }
    // The tests' stage, on this object's own surface.
    kirotest::setUpGameStage();
    stage::Director::getInstance()->setGLDefaultValues();
    if (audio == Audio::Mixer) {
        // No sound card is needed: the dummy driver consumes the mix in real time.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The kind is set between end() and the next getInstance(), and is then read back because
        // the engine may report a different one.
        stage::AudioEngine::end();
        stage::AudioEngine::setDeviceKind(stage::AudioEngine::DeviceKind::Mixer);
        if (stage::AudioEngine::getInstance()->getDeviceKind() !=
            stage::AudioEngine::DeviceKind::Mixer) {
            error_ = "the SDL_mixer device could not be opened";
            return false;
        }
    }
    return true;
}

double GameStage::frame() {
    return frameFrom(wallMs());
}

// wallStart comes from the caller so that a touch handled before mainLoop still counts in the wall
// time.
double GameStage::frameFrom(double wallStart) {
    double start = threadCpuMs();
    stage::Director::getInstance()->mainLoop(static_cast<float>(kStep));
    double elapsed = threadCpuMs() - start;
    // Rasterisation stays out of the CPU figure and out of the next frame's.
    glFinish();
    // Read before the swap, so presenting the surface is not in the figure.
    lastWall_ = wallMs() - wallStart;
    surface_.swap();
    return elapsed;
}

double GameStage::frameWithTouch(Finger finger, const stage::Point& design) {
    stage::GLView* view = stage::GLView::getInstance();
    stage::Point px = view->convertDesignToFrame(design);
    const int id = 0;
    double wallStart = wallMs();
    double start = threadCpuMs();
    if (finger == Finger::Down)
        view->handleTouchesBegin(1, &id, &px.x, &px.y);
    else if (finger == Finger::Move)
        view->handleTouchesMove(1, &id, &px.x, &px.y);
    else
        view->handleTouchesEnd(1, &id, &px.x, &px.y);
    double handled = threadCpuMs() - start;
    return handled + frameFrom(wallStart);
}

void GameStage::tap(const stage::Point& design) {
    frameWithTouch(Finger::Down, design);
    frameWithTouch(Finger::Up, design);
}

void GameStage::run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.26 s is 15.6 steps and runs 16 frames.
    const int frames = static_cast<int>(seconds / kStep + 0.5);
    for (int i = 0; i < frames; ++i) frame();
}

bool GameStage::runUntil(const std::function<bool()>& done, double seconds) {
    const int frames = static_cast<int>(seconds / kStep + 0.5);
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        frame();
    }
    // The last frame stepped may have met the condition, so it is tested once more; with zero
    // seconds this is the only test.
    return done();
}

namespace {
// The colon in the prefix makes the whole field name match, and strtol skips the padding and stops
// at the unit.
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}
}  // namespace

long residentKb() {
    return statusKb("VmRSS");
}

long peakResidentKb() {
    return statusKb("VmHWM");
}

Spread spreadOf(std::vector<double> samples) {
    Spread s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    s.min = samples.front();
    // For an even count this is the upper middle sample, not an average: 1, 2, 3, 4 gives 3.
    s.median = samples[samples.size() / 2];
    s.max = samples.back();
    return s;
}

}  // namespace bench
