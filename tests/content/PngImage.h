#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG file decoded to 8-bit RGBA (straight alpha), for checking the committed art.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // False when the file is missing or is not a PNG.
    bool load(const std::string& path);
    // Only the header: size without decoding.
    bool loadSize(const std::string& path);
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};
