#pragma once

#include <cstdio>
#include <string>

namespace kiro {

// The runner's per-frame timings (`kiro run --frame-times FILE`): for every frame, the
// GL thread's CPU time and wall time from the start of the frame (script input, queued
// work, touches) to the end of the engine's frame (update, visit, draw submission), and
// apart from that the wall time glFinish then waits for the GL queue (rasterisation on
// the driver's threads). Beside the times, a census of the textures: those alive after the
// frame and those of them it drew, in count and bytes of GL storage. Off unless opened;
// then it adds a glFinish to every frame, and the census after the frame's times are
// taken. GL thread only.
class FrameTimes {
  public:
    // Starts writing to the file (created or truncated); false when it cannot be written.
    static bool open(const std::string& path);
    // Whether open() succeeded and close() has not been called.
    static bool isOpen();
    // The frame starts now.
    static void begin();
    // The engine's frame is over: waits for the GL queue and writes the frame's line.
    // millis is the runner's clock at the frame.
    static void end(long frame, long millis);
    // Flushes and closes the file; false when a write failed.
    static bool close();

  private:
    static std::FILE* file_;
    static bool failed_;
    static double cpuStart_, wallStart_;
};

}  // namespace kiro
