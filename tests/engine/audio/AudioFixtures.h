#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/TempDir.h"

namespace kirotest {

inline std::string fixture(const std::string& name) {
    return std::string(KIRO_SOURCE_DIR) + "/tests/engine/audio/fixtures/" + name;
}

// tone.mp3 and tone-cbr.mp3 were encoded by lame from 5512 samples at 22050 Hz.
constexpr int kToneSamples = 5512;
constexpr int kToneRate = 22050;

inline void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
inline void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

struct WavOptions {
    int rate = 22050;
    int channels = 1;
    int frames = 11025;            // 0.5 s at 22050 Hz
    bool chunkBeforeData = false;  // an odd-sized LIST chunk between fmt and data
    long declaredDataSize = -1;    // override the data chunk's size field
    int amplitude = 0x0800;        // of the square wave; 0x7fff is full scale
};

// A 16-bit PCM WAV file with a square wave (quiet unless asked otherwise).
inline std::string wavBytes(const WavOptions& o) {
    std::string data;
    for (int i = 0; i < o.frames; ++i) {
        for (int c = 0; c < o.channels; ++c)
            put16(data, static_cast<uint16_t>((i / 25) % 2 ? o.amplitude : -o.amplitude));
    }
    std::string body = "WAVE";
    body += "fmt ";
    put32(body, 16);
    put16(body, 1);
    put16(body, static_cast<uint16_t>(o.channels));
    put32(body, static_cast<uint32_t>(o.rate));
    put32(body, static_cast<uint32_t>(o.rate * o.channels * 2));
    put16(body, static_cast<uint16_t>(o.channels * 2));
    put16(body, 16);
    if (o.chunkBeforeData) {
        body += "LIST";
        put32(body, 5);
        body += "abcde";
        body += '\0';  // pad byte of the odd-sized chunk
    }
    body += "data";
    put32(body, o.declaredDataSize >= 0 ? static_cast<uint32_t>(o.declaredDataSize)
                                        : static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

}  // namespace kirotest
