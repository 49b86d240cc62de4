#pragma once

#include <jpeglib.h>
#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace kirotest {

// Where tests write their scratch files.
inline std::string scratchPath(const std::string& name) {
    return std::string(KIRO_BINARY_DIR) + "/render_test_" + name;
}

// Straight-alpha pixels of a w x h image: left half colour a, right half colour b.
inline std::vector<unsigned char> twoColourPixels(int w, int h, stage::Color4B a,
                                                  stage::Color4B b) {
    // Filled in place: at -O3 GCC 12 warns wrongly about a growing insert here.
    std::vector<unsigned char> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            stage::Color4B c = x < w / 2 ? a : b;
            unsigned char* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return px;
}

// Writes a PNG of the pixels through stage::Image; returns its path.
inline std::string writePng(const std::string& name, int w, int h, stage::Color4B a,
                            stage::Color4B b) {
    std::vector<unsigned char> px = twoColourPixels(w, h, a, b);
    stage::Image image;
    image.initWithRawData(px.data(), w, h, false);
    std::string path = scratchPath(name);
    image.saveToFile(path);
    return path;
}

// Encodes an opaque RGB image as JPEG with libjpeg (quality 95).
inline std::vector<unsigned char> encodeJpeg(int w, int h, stage::Color4B a, stage::Color4B b,
                                             bool progressive = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(w) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < w; ++x) {
            stage::Color4B c = x < w / 2 ? a : b;
            row[x * 3] = c.r, row[x * 3 + 1] = c.g, row[x * 3 + 2] = c.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<unsigned char> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

inline std::string writeScratchFile(const std::string& name,
                                    const std::vector<unsigned char>& bytes) {
    std::string path = scratchPath(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// Encodes `size` bytes of rows with an encoder whose header (and palette) are set, then
// frees it; the PNG file's bytes, or none when libspng refused.
inline std::vector<unsigned char> finishSpngEncode(spng_ctx* ctx, const unsigned char* rows,
                                                   size_t size) {
    std::vector<unsigned char> out;
    if (spng_encode_image(ctx, rows, size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        size_t pngSize = 0;
        int err = 0;
        auto* png = static_cast<unsigned char*>(spng_get_png_buffer(ctx, &pngSize, &err));
        if (png && err == 0) out.assign(png, png + pngSize);
        std::free(png);
    }
    spng_ctx_free(ctx);
    return out;
}

inline std::vector<unsigned char> readBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return bytes;
}

}  // namespace kirotest
