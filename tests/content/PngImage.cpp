/*
 * Reads PNG files through libspng; both loaders parse the header with a stack Decoder, whose
 * destructor releases its handles on every return path.
 */
#include "PngImage.h"

#include <spng.h>

#include <cstdio>
#include <memory>

namespace {

struct Decoder {
    FILE* file = nullptr;
    spng_ctx* ctx = nullptr;
    ~Decoder() {
        // The context reads from the file, so it goes first; the null checks cover an open that
        // stopped part way.
        if (ctx) spng_ctx_free(ctx);
        if (file) std::fclose(file);
    }
    // Call once per Decoder: a second call would overwrite handles still open.
    bool open(const std::string& path, spng_ihdr* ihdr) {
        file = std::fopen(path.c_str(), "rb");
        if (!file) return false;
        ctx = spng_ctx_new(0);
        return ctx && spng_set_png_file(ctx, file) == 0 && spng_get_ihdr(ctx, ihdr) == 0;
    }
};

}  // namespace

bool PngImage::loadSize(const std::string& path) {
    Decoder d;
    spng_ihdr ihdr{};
    if (!d.open(path, &ihdr)) return false;
    width = static_cast<int>(ihdr.width);
    height = static_cast<int>(ihdr.height);
    return true;
}

bool PngImage::load(const std::string& path) {
    Decoder d;
    spng_ihdr ihdr{};
    if (!d.open(path, &ihdr)) return false;
    std::size_t size = 0;
    if (spng_decoded_image_size(d.ctx, SPNG_FMT_RGBA8, &size) != 0) return false;
    // Four bytes per pixel: 640 x 960 needs 2,457,600. If decoding fails, rgba stays resized while
    // width and height keep their old values.
    rgba.assign(size, 0);
    // With the transparency chunk applied: palette art keeps its alpha there.
    if (spng_decode_image(d.ctx, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
        return false;
    width = static_cast<int>(ihdr.width);
    height = static_cast<int>(ihdr.height);
    return true;
}
