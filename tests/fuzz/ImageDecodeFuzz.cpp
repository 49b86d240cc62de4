// PNG and JPEG decoding: any bytes decode or fail without crashing. A decoded image has
// a size within the decoder's bounds (at most 8192 pixels a side) and within what a file
// of its length can hold (PNG: every pixel costs at least one bit of inflated data, and
// deflate expands at most 1032 to 1; Huffman-coded JPEG: every 32 x 32 pixels at least
// one bit), so memory stays in proportion to the file; its pixels are premultiplied.
#include <cstdint>
#include <cstring>

#include "FuzzChecks.h"
#include "engine/render/Image.h"

using kirotest::require;

namespace {

constexpr uint64_t kMaxSide = 8192;

// Arithmetic-coded JPEG frames (SOF9 to SOF15 but DHT's and JPG's markers) may spend less
// than a bit on a block; only the side bound applies to them.
bool hasArithmeticFrame(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 1 < size; ++i) {
        if (data[i] != 0xff) continue;
        const uint8_t marker = data[i + 1];
        if (marker >= 0xc9 && marker <= 0xcf && marker != 0xcc) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stage::Image image;
    if (!image.initWithData(data, size)) {
        require(image.getData() == nullptr && image.getWidth() == 0 && image.getHeight() == 0,
                "a failed decode leaves an empty image");
        return 0;
    }
    const uint64_t width = static_cast<uint64_t>(image.getWidth());
    const uint64_t height = static_cast<uint64_t>(image.getHeight());
    require(width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide,
            "the size is within the decoder's bounds");
    require(image.getDataLen() == width * height * 4, "four bytes a pixel");
    const bool png = size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0;
    if (png)
        require(width * height <= 8 * (uint64_t(size) * 1033 + 4096), "a PNG holds its pixels");
    else if (!hasArithmeticFrame(data, size))
        require(width * height <= uint64_t(size) * 8 * 32 * 32, "a JPEG holds its pixels");
    require(image.isPremultiplied(), "decoded pixels are premultiplied");
    const unsigned char* p = image.getData();
    for (size_t i = 0; i < image.getDataLen(); i += 4)
        require(p[i] <= p[i + 3] && p[i + 1] <= p[i + 3] && p[i + 2] <= p[i + 3],
                "no channel above its alpha");
    return 0;
}
