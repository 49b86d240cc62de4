// The entry the native launcher (host/launcher) finds in libkiro.so with dlsym: it starts
// SDL's video and the GL driver on the launcher's own thread while the JVM starts on another,
// so that the host's first surface finds them ready.
#include <string>

#include "engine/platform/sdl/SdlSurface.h"

// windowSystems: as Surface.create gets them ("x11" or "wayland"), ignored when headless.
// Nonzero when both are up. Called once, before the JVM's first call into the library.
extern "C" __attribute__((visibility("default"))) int kiro_start_video_early(
    int headless, const char* windowSystems) {
    try {
        if (!headless) stage::SdlSurface::setWindowSystems(windowSystems ? windowSystems : "");
        return stage::SdlSurface::startVideoEarly(headless != 0) ? 1 : 0;
    } catch (...) {
        // Nothing may leave a C entry; the host's own start then reports what fails.
        return 0;
    }
}
