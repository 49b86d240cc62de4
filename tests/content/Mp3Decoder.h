#pragma once

#include <string>
#include <vector>

// A committed mp3 decoded to mono samples in [-1, 1] at the file's own rate, the encoder's
// delay and padding cut as a gapless player cuts them. For checking how the sounds mix.
struct DecodedSound {
    int sampleRate = 0;
    std::vector<float> samples;

    // False when the file is missing or is not MPEG audio.
    bool load(const std::string& path);
};
