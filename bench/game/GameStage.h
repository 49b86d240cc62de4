#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/sdl/SdlSurface.h"

namespace bench {

// The game in this process, driven the way the headless runner drives it: a 640 x 960
// offscreen GLES 2 surface, the 320 x 480 design space at content scale 2, the game's
// resources, the simulated audio device (or the real mixer), a fixed 1/60 s step and
// touches through the GLView. GL thread only (the thread that opened it).
class GameStage {
  public:
    static constexpr double kStep = 1.0 / 60.0;

    // Which sound device the game gets: the simulated one (as the headless tests run),
    // or the real SDL_mixer device the app opens, on SDL's "dummy" audio driver unless
    // SDL_AUDIODRIVER names another, so loads and mixing cost what they cost in the app.
    enum class Audio { Simulated, Mixer };

    // Creates the surface and sets up the director; false (with error()) when no GL, or
    // when the mixer was asked for and could not be opened.
    bool open(Audio audio = Audio::Simulated);
    const std::string& error() const { return error_; }

    // One frame: Director::mainLoop, then glFinish and the swap. Returns the thread CPU
    // time of mainLoop alone (plus any touch handed in with the frame), in ms.
    double frame();
    // The last frame's wall time from its start (its touch included) until glFinish
    // returned: its CPU, any wait for other threads, and the GL raster; in ms.
    double lastFrameWallMs() const { return lastWall_; }
    // The same, with a touch of finger 0 (design points) delivered first.
    enum class Finger { Down, Move, Up };
    double frameWithTouch(Finger finger, const stage::Point& design);
    // Finger down for one frame, up the next (as the runner's `tap`).
    void tap(const stage::Point& design);
    // Steps frames for the given simulated seconds.
    void run(double seconds);
    // Steps frames until done() holds, for at most the given seconds; false on time-out.
    bool runUntil(const std::function<bool()>& done, double seconds);

  private:
    double frameFrom(double wallStart);

    stage::SdlSurface surface_;
    std::string error_;
    double lastWall_ = 0;
};

// Resident memory of this process now and its peak (VmRSS, VmHWM), in kB; -1 if unknown.
long residentKb();
long peakResidentKb();

// Smallest, median and largest of a set of samples.
struct Spread {
    double min = 0, median = 0, max = 0;
};
Spread spreadOf(std::vector<double> samples);

}  // namespace bench
