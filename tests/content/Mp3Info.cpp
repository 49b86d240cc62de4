/*
 * Walks an MPEG audio file from frame header to frame header, adding up samples without decoding
 * them, then looks for the LAME tag near the first frame. The walk ends at the first bytes that
 * are not a usable layer III header, such as a trailing tag.
 */
#include "Mp3Info.h"

#include <fstream>
#include <iterator>
#include <vector>

bool Mp3Info::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    std::size_t pos = 0;
    if (b.size() > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
        // The ID3 size holds seven bits per byte and leaves out its own 10-byte header: size bytes
        // 0, 0, 2, 1 mean 257, so audio starts at 267.
        pos = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
    }
    // Bit rates (kbps) of MPEG-1 and MPEG-2/2.5 layer III; sample rates of MPEG-1.
    static const int rates1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int rates2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int samples1[] = {44100, 48000, 32000};
    long long samples = 0;
    const std::size_t first = pos;
    while (pos + 4 <= b.size()) {
        if (b[pos] != 0xff || (b[pos + 1] & 0xe0) != 0xe0) break;
        int version = (b[pos + 1] >> 3) & 3;  // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
        int layer = (b[pos + 1] >> 1) & 3;    // 1 = layer III
        int rateIndex = b[pos + 2] >> 4;
        int srIndex = (b[pos + 2] >> 2) & 3;
        int padding = (b[pos + 2] >> 1) & 1;
        // Rate index 15 and sample rate index 3 lie past the tables, and rate index 0 gives no
        // frame length to step by.
        if (version == 1 || layer != 1 || rateIndex == 0 || rateIndex == 15 || srIndex == 3) break;
        int kbps = version == 3 ? rates1[rateIndex] : rates2[rateIndex];
        int rate = samples1[srIndex] >> (version == 3 ? 0 : (version == 2 ? 1 : 2));
        int perFrame = version == 3 ? 1152 : 576;
        // At 128 kbps and 44100 Hz this is 144 * 128000 / 44100, cut to 417, plus the padding byte
        // if set.
        std::size_t length = static_cast<std::size_t>(perFrame / 8 * kbps * 1000 / rate + padding);
        sampleRate = rate;
        samplesPerFrame = perFrame;
        channels = ((b[pos + 3] >> 6) == 3) ? 1 : 2;
        if (kbps > maxBitrateKbps) maxBitrateKbps = kbps;
        samples += perFrame;
        ++frames;
        pos += length;
    }
    seconds = sampleRate ? static_cast<double>(samples) / sampleRate : 0;
    // The first frame of a LAME file is an "Info"/"Xing" frame; its LAME extension holds the
    // delay and padding (12 bits each) 21 bytes after the "LAME" mark.
    for (std::size_t i = first; frames > 0 && i + 4 < b.size() && i < first + 200; ++i) {
        if (b[i] == 'L' && b[i + 1] == 'A' && b[i + 2] == 'M' && b[i + 3] == 'E' &&
            i + 24 < b.size()) {
            // Two 12-bit values share three bytes: 0x24 0x04 0x80 gives delay 0x240 = 576 and
            // padding 0x480 = 1152.
            encoderDelay = b[i + 21] << 4 | b[i + 22] >> 4;
            encoderPadding = (b[i + 22] & 0x0f) << 8 | b[i + 23];
            break;
        }
    }
    return frames > 0;
}
