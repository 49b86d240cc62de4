#pragma once

#include <string>

#include "engine/BenchScene.h"
#include "engine/FrameStats.h"

namespace bench {

struct PeerResult {
    bool ok = false;
    std::string error;
    std::string driver;
    FrameStats cpu;
    FrameStats wall;
};

// Draws the benchmark scene with SDL_Renderer (its GLES 2 driver) for the given
// frames and measures the CPU time of update + queueing + submission per frame, and the
// wall time from the frame's start until glFinish has returned.
PeerResult runSdlRendererPeer(SpriteOrder order, int warmupFrames, int frames);

}  // namespace bench
