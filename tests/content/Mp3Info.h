#pragma once

#include <string>

// What the frame headers of an MPEG audio file say: enough to check lengths and bit rates
// of the committed sounds without a decoder.
struct Mp3Info {
    int frames = 0;
    int sampleRate = 0;
    int channels = 0;
    int maxBitrateKbps = 0;
    int samplesPerFrame = 0;
    double seconds = 0;
    // Encoder delay and padding from a LAME tag, which lets players cut the silence an
    // encoder adds, so that a theme loops without a gap; -1 without a tag.
    int encoderDelay = -1;
    int encoderPadding = -1;

    // False when the file is missing or holds no MPEG audio frame.
    bool load(const std::string& path);
};
