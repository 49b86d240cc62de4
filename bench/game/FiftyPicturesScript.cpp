// Prints a script for the headless runner that plays all 50 pictures in a row through
// the game's own screens (bench/game/FiftyPicturesDryRun), and on stderr the --seconds to
// run it for.
//
//   SDL_VIDEODRIVER=offscreen ./build-bench/bench/fifty_pictures_script [--cpus LIST] > fifty.txt
#include <cstdio>

#include "common/CpuPinning.h"
#include "game/FiftyPicturesDryRun.h"
#include "game/GameStage.h"

int main(int argc, char** argv) {
    if (!bench::pinFromArguments(argc, argv)) return 1;
    bench::GameStage stage;
    if (!stage.open()) {
        std::fprintf(stderr, "no GL surface: %s\n", stage.error().c_str());
        return 1;
    }
    double seconds = 0;
    if (!bench::recordFiftyPictures(stage, stdout, seconds)) return 1;
    std::fprintf(stderr, "50 pictures; run the runner for --seconds %.0f\n", seconds);
    return 0;
}
