// Saves two version maps in turn, for ever, into the file given as the first argument,
// writing one byte to standard output after each save. The version file test kills this
// process at arbitrary moments and then reads the file.
#include <unistd.h>

#include "framework/net/VokResVersionInfoAccessor.h"
#include "framework/net/loaders/VersionMaps.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    auto* accessor = new VokLib::VokResVersionInfoAccessor();
    const auto maps = kirotest::versionMapsForKilling();
    for (unsigned long round = 0;; ++round) {
        if (!accessor->writeToFile(argv[1], maps[round % 2])) return 1;
        if (::write(1, "s", 1) != 1) return 1;
    }
}
