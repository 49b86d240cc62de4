// The engine's sound-length reader (the headless audio device's clock): any bytes give a
// length or "not a sound" (-1) without crashing; a length is finite and not negative,
// the file and the memory readers agree, and an MP3 without a frame-count tag lasts no
// longer than its frames can (at least 4 bytes each, at most 1152 samples, at least
// 8000 samples a second).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzChecks.h"
#include "FuzzScratch.h"
#include "engine/audio/simulated/SoundLength.h"

using kirotest::require;

namespace {

bool contains(const uint8_t* data, size_t size, const char* tag) {
    const size_t n = std::strlen(tag);
    for (size_t i = 0; i + n <= size; ++i)
        if (std::memcmp(data + i, tag, n) == 0) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const double seconds = stage::SoundLength::ofData(data, size);
    require(std::isfinite(seconds), "a length is finite");
    require(seconds >= 0 || seconds == -1.0, "a length or -1");
    const std::string path = kirotest::writeInput("in.sound", data, size);
    require(stage::SoundLength::ofFile(path) == seconds, "file and memory agree");

    const bool wav = size >= 12 && std::memcmp(data, "RIFF", 4) == 0;
    const bool frameCount = contains(data, size, "Xing") || contains(data, size, "Info") ||
                            contains(data, size, "VBRI");
    if (seconds > 0 && !wav && !frameCount)
        require(seconds <= double(size) / 4 * 1152 / 8000, "frames fit in the file");
    return 0;
}
