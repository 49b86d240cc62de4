#include "engine/audio/simulated/SoundLength.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

namespace stage {

namespace {

uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t be32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

struct Mp3Frame {
    int sampleRate = 0;
    int samplesPerFrame = 0;
    size_t length = 0;  // bytes, header included
    bool mpeg1 = false;
    bool mono = false;
};

// Decodes a 4-byte MPEG audio frame header; false when p is not one.
bool readMp3Header(const unsigned char* p, Mp3Frame& frame) {
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return false;
    int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    int bitrateIndex = p[2] >> 4;
    int rateIndex = (p[2] >> 2) & 3;
    int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return false;
    }
    static const int kBitrates[2][3][15] = {
        // MPEG-1: layer I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG-2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    frame.mpeg1 = version == 3;
    int layerIndex = 3 - layer;  // 0: I, 1: II, 2: III
    int kbps = kBitrates[frame.mpeg1 ? 0 : 1][layerIndex][bitrateIndex];
    frame.sampleRate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    frame.mono = (p[3] >> 6) == 3;
    if (layerIndex == 0) {
        frame.samplesPerFrame = 384;
        frame.length = static_cast<size_t>((12000 * kbps / frame.sampleRate + padding) * 4);
    } else {
        frame.samplesPerFrame = (layerIndex == 2 && !frame.mpeg1) ? 576 : 1152;
        int factor = frame.samplesPerFrame / 8;  // bytes per kbit/s per Hz
        frame.length = static_cast<size_t>(factor * 1000 * kbps / frame.sampleRate + padding);
    }
    return frame.length >= 4;
}

}  // namespace

double SoundLength::ofFile(const std::string& path) {
    // Only a regular file is a sound: a directory fails its first read (an exception
    // from the stream), and a FIFO or device could block or never end.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1.0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1.0;
    std::vector<unsigned char> data;
    try {
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return -1.0;  // a read error part-way: as unreadable as a missing file
    }
    return ofData(data.data(), data.size());
}

double SoundLength::ofData(const unsigned char* data, size_t size) {
    if (!data || size < 12) return -1.0;
    if (std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) {
        return ofWav(data, size);
    }
    return ofMp3(data, size);
}

double SoundLength::ofWav(const unsigned char* data, size_t size) {
    uint32_t byteRate = 0;
    size_t offset = 12;
    while (offset + 8 <= size) {
        const unsigned char* chunk = data + offset;
        uint64_t chunkSize = le32(chunk + 4);
        size_t available = size - offset - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) return -1.0;
            uint16_t channels = le16(chunk + 10);
            uint32_t rate = le32(chunk + 12);
            uint16_t blockAlign = le16(chunk + 20);
            if (channels == 0 || rate == 0 || blockAlign == 0) return -1.0;
            byteRate = rate * blockAlign;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0) return -1.0;
            // Streamed files leave the size open (0 or all ones): count what is there.
            uint64_t bytes = chunkSize;
            if (bytes == 0 || bytes > available) bytes = available;
            return static_cast<double>(bytes) / byteRate;
        }
        offset += 8 + chunkSize + (chunkSize & 1);
    }
    return -1.0;
}

double SoundLength::ofMp3(const unsigned char* data, size_t size) {
    size_t offset = 0;
    // ID3v2 tag: 10-byte header with a synch-safe size, optional 10-byte footer.
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        size_t tagSize = (static_cast<size_t>(data[6] & 0x7f) << 21) | ((data[7] & 0x7f) << 14) |
                         ((data[8] & 0x7f) << 7) | (data[9] & 0x7f);
        offset = 10 + tagSize + ((data[5] & 0x10) ? 10 : 0);
    }
    size_t end = size;
    if (end >= 128 && std::memcmp(data + end - 128, "TAG", 3) == 0) end -= 128;

    // The first frame must be followed by another one (or end the file) to count as
    // the start of the audio, so stray sync bytes in junk are skipped.
    Mp3Frame first;
    for (; offset + 4 <= end; ++offset) {
        if (!readMp3Header(data + offset, first)) continue;
        size_t next = offset + first.length;
        Mp3Frame second;
        if (next == end || (next + 4 <= end && readMp3Header(data + next, second) &&
                            second.sampleRate == first.sampleRate)) {
            break;
        }
    }
    if (offset + 4 > end) return -1.0;

    // Xing/Info (LAME and others) or VBRI (Fraunhofer) tag in the first frame.
    const unsigned char* frame = data + offset;
    size_t frameBytes = std::min(first.length, end - offset);
    size_t sideInfo = first.mpeg1 ? (first.mono ? 17 : 32) : (first.mono ? 9 : 17);
    size_t xing = 4 + sideInfo;
    if (xing + 8 <= frameBytes &&
        (std::memcmp(frame + xing, "Xing", 4) == 0 || std::memcmp(frame + xing, "Info", 4) == 0)) {
        uint32_t flags = be32(frame + xing + 4);
        size_t field = xing + 8;
        if ((flags & 1) && field + 4 <= frameBytes) {
            uint64_t frames = be32(frame + field);
            uint64_t samples = frames * static_cast<uint64_t>(first.samplesPerFrame);
            field += 4;
            if (flags & 2) field += 4;
            if (flags & 4) field += 100;
            if (flags & 8) field += 4;
            // LAME extension: 9-byte encoder name, then 12 more bytes, then the encoder
            // delay and the padding (12 bits each) that a gapless decoder drops.
            if (field + 24 <= frameBytes && std::memcmp(frame + field, "LAME", 4) == 0) {
                const unsigned char* p = frame + field + 21;
                uint64_t delay = (p[0] << 4) | (p[1] >> 4);
                uint64_t padding = ((p[1] & 0x0f) << 8) | p[2];
                if (delay + padding < samples) samples -= delay + padding;
            }
            return static_cast<double>(samples) / first.sampleRate;
        }
    }
    if (36 + 18 <= frameBytes && std::memcmp(frame + 36, "VBRI", 4) == 0) {
        uint64_t frames = be32(frame + 36 + 14);
        return static_cast<double>(frames * first.samplesPerFrame) / first.sampleRate;
    }

    // Constant or unknown bit rate without a tag: walk the frames.
    uint64_t samples = 0;
    Mp3Frame current;
    while (offset + 4 <= end && readMp3Header(data + offset, current)) {
        if (offset + current.length > end) {
            // A cut-off last frame still decodes partly; count the part that is there.
            samples += current.samplesPerFrame * (end - offset) / current.length;
            break;
        }
        samples += current.samplesPerFrame;
        offset += current.length;
    }
    return static_cast<double>(samples) / first.sampleRate;
}

}  // namespace stage
