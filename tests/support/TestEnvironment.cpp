// Every test process runs without a display or a sound card unless the caller
// says otherwise: SDL's offscreen video (Mesa GLES through EGL) and dummy audio.
#include <cstdlib>

namespace {

struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const HeadlessEnvironment headlessEnvironment;

}  // namespace
