// Every test process runs without a display or a sound card unless the caller
// says otherwise: SDL's offscreen video (Mesa GLES through EGL) and dummy audio.
// llvmpipe rasterises on two threads instead of one a core: CTest runs many GL test
// processes at once (and each scenario test starts a runner, which inherits this), so a
// thread a core in each of them only overloads the machine.
#include <cstdlib>

namespace {

struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LP_NUM_THREADS", "2", 0);
    }
};

const HeadlessEnvironment headlessEnvironment;

}  // namespace
