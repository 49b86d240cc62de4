#include "engine/render/Image.h"

#include <spng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/FileUtils.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace stage {

namespace {

// Images larger than this are refused rather than decoded (a damaged or hostile
// file must not make us allocate gigabytes).
constexpr int kMaxDimension = 8192;

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->jump, 1);
}

void jpegSilence(j_common_ptr) {}

// What a file of this many bytes can deliver, so that a short or cut file that declares
// a huge picture is refused before its pixels are allocated; memory then stays in
// proportion to the file. Deflate expands by at most 1032 to 1, so a PNG's raw rows
// (filter byte and samples, as stored) cannot exceed that many times its size.
bool pngCanHold(const spng_ihdr& ihdr, size_t fileSize) {
    unsigned channels = 1;
    switch (ihdr.color_type) {
        case SPNG_COLOR_TYPE_TRUECOLOR:
            channels = 3;
            break;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            channels = 2;
            break;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
            channels = 4;
            break;
        default:  // grey, palette indices
            break;
    }
    const std::uint64_t rowBytes =
        (std::uint64_t(ihdr.width) * channels * ihdr.bit_depth + 7) / 8 + 1;
    const std::uint64_t raw = rowBytes * ihdr.height;
    return raw <= std::uint64_t(fileSize) * 1033 + 4096;
}

// A Huffman-coded JPEG spends at least one bit on every block's DC coefficient, and
// every MCU has at least one block of each component: a file cannot hold more MCUs
// than it has bits. (Arithmetic coding can go below a bit; it keeps the plain limit.)
bool jpegCanHold(const jpeg_decompress_struct& info, size_t fileSize) {
    if (info.arith_code) return true;
    const std::uint64_t mcuWidth = 8u * std::max(1, info.max_h_samp_factor);
    const std::uint64_t mcuHeight = 8u * std::max(1, info.max_v_samp_factor);
    const std::uint64_t mcus = ((info.image_width + mcuWidth - 1) / mcuWidth) *
                               ((info.image_height + mcuHeight - 1) / mcuHeight);
    return mcus <= std::uint64_t(fileSize) * 8;
}

// Premultiplies count straight RGBA pixels in place, each channel rounded c * a / 255.
// Art is mostly long runs of opaque or fully clear pixels, which take the two cheap
// branches; for the rest, red and blue share one 32-bit word (each product stays below
// 2^16, so the lanes never carry into each other).
void premultiplyRow(unsigned char* rgba, size_t count) {
    for (unsigned char* p = rgba; p != rgba + count * 4; p += 4) {
        const std::uint32_t a = p[3];
        if (a == 255) continue;
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        std::uint32_t rb = (p[0] | std::uint32_t(p[2]) << 16) * a + 0x00800080u;
        std::uint32_t g = p[1] * a + 0x80u;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        g = (g + (g >> 8)) >> 8;
        p[0] = static_cast<unsigned char>(rb);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(rb >> 16);
    }
}

}  // namespace

Image* Image::create() {
    auto* image = new Image();
    image->autorelease();
    return image;
}

void Image::clearPixels() {
    pixels_.clear();
    width_ = height_ = 0;
    premultiplied_ = false;
}

bool Image::initWithFile(const std::string& path) {
    clearPixels();
    std::string bytes;
    if (!FileUtils::getInstance()->getFileData(path, bytes)) return false;
    return initWithData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

bool Image::initWithData(const unsigned char* data, size_t size) {
    clearPixels();
    if (!data || size < 8) return false;
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    bool ok = false;
    if (std::memcmp(data, kPngSignature, 8) == 0)
        ok = decodePng(data, size);
    else if (data[0] == 0xff && data[1] == 0xd8)
        ok = decodeJpeg(data, size);
    if (!ok) {
        clearPixels();
        return false;
    }
    // The decoders leave the pixels premultiplied.
    premultiplied_ = true;
    return true;
}

bool Image::decodePng(const unsigned char* data, size_t size) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx) return false;
    bool ok = false;
    spng_ihdr ihdr{};
    size_t outSize = 0;
    spng_set_image_limits(ctx, kMaxDimension, kMaxDimension);
    spng_set_chunk_limits(ctx, 1u << 24, 1u << 26);
    if (spng_set_png_buffer(ctx, data, size) == 0 && spng_get_ihdr(ctx, &ihdr) == 0 &&
        pngCanHold(ihdr, size) && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &outSize) == 0 &&
        outSize == size_t(ihdr.width) * ihdr.height * 4 &&
        spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RGBA8,
                          SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) == 0) {
        // Only grey or colour with an alpha channel, or a transparency chunk, can
        // carry alpha below 255; other pictures are already premultiplied as decoded.
        spng_trns trns{};
        const bool hasAlpha = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                              ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                              spng_get_trns(ctx, &trns) == 0;
        // An interlaced image fills each row in several passes, so it is premultiplied
        // once it is whole; any other row is premultiplied while it is still in cache.
        const bool interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
        const size_t rowSize = size_t(ihdr.width) * 4;
        pixels_.resize(outSize);
        int err = 0;
        spng_row_info row{};
        while (err == 0 && spng_get_row_info(ctx, &row) == 0 && row.row_num < ihdr.height) {
            unsigned char* out = pixels_.data() + size_t(row.row_num) * rowSize;
            err = spng_decode_row(ctx, out, rowSize);
            if ((err == 0 || err == SPNG_EOI) && hasAlpha && !interlaced)
                premultiplyRow(out, ihdr.width);
        }
        // Only the last row ends the image, after the stream's checksums were checked.
        if (err == SPNG_EOI) {
            if (hasAlpha && interlaced) premultiplyRow(pixels_.data(), outSize / 4);
            width_ = static_cast<int>(ihdr.width);
            height_ = static_cast<int>(ihdr.height);
            ok = true;
        }
    }
    spng_ctx_free(ctx);
    return ok;
}

bool Image::decodeJpeg(const unsigned char* data, size_t size) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegSilence;
    // Nothing with a destructor is created between here and the last libjpeg call,
    // so a longjmp back here skips no clean-up but libjpeg's own.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxDimension ||
        info.image_height > kMaxDimension || !jpegCanHold(info, size)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width);
    const int h = static_cast<int>(info.output_height);
    pixels_.resize(size_t(w) * h * 4);
    unsigned char* rgbRow = static_cast<unsigned char*>(
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, w * 3, 1)[0]);
    while (info.output_scanline < info.output_height) {
        unsigned char* rows[1] = {rgbRow};
        int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        unsigned char* out = pixels_.data() + size_t(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            out[x * 4 + 0] = rgbRow[x * 3 + 0];
            out[x * 4 + 1] = rgbRow[x * 3 + 1];
            out[x * 4 + 2] = rgbRow[x * 3 + 2];
            out[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    // libjpeg pads a cut or damaged stream with grey and only warns; we refuse it.
    bool damaged = error.manager.num_warnings > 0;
    jpeg_destroy_decompress(&info);
    if (damaged) return false;
    width_ = w;
    height_ = h;
    return true;
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height, bool premultiplied) {
    clearPixels();
    if (!rgba || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
        return false;
    pixels_.assign(rgba, rgba + size_t(width) * height * 4);
    width_ = width;
    height_ = height;
    premultiplied_ = premultiplied;
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const unsigned char* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::premultiply() {
    if (premultiplied_) return;
    premultiplyRow(pixels_.data(), pixels_.size() / 4);
    premultiplied_ = true;
}

namespace {

// Writes the bytes to a temporary file of its own beside the target and renames it
// over the target, so a failed write never leaves half a file and two writers never
// share a temporary. Only a regular file (or nothing) at the target is replaced: a
// directory, FIFO, socket or device there is refused, not swapped for the picture.
bool writeReplacing(const std::string& path, const unsigned char* bytes, size_t size) {
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return false;
    std::string temp = path + ".part-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // mkstemp makes the file private; a picture is readable like any other file.
    bool ok = ::fchmod(fd, 0644) == 0;
    size_t written = 0;
    while (ok && written < size) {
        ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            written += static_cast<size_t>(n);
    }
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

bool Image::saveToFile(const std::string& pngPath) const {
    if (pixels_.empty() || pngPath.empty()) return false;
    std::vector<unsigned char> straight(pixels_);
    if (premultiplied_) {
        for (size_t i = 0; i + 3 < straight.size(); i += 4) {
            unsigned a = straight[i + 3];
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; ++c) {
                unsigned v = (straight[i + c] * 255u + a / 2) / a;
                straight[i + c] = static_cast<unsigned char>(v > 255 ? 255 : v);
            }
        }
    }
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    if (!ctx) return false;
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(width_);
    ihdr.height = static_cast<uint32_t>(height_);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    bool ok = false;
    void* png = nullptr;
    size_t pngSize = 0;
    if (spng_set_ihdr(ctx, &ihdr) == 0 &&
        spng_encode_image(ctx, straight.data(), straight.size(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE) == 0) {
        int err = 0;
        png = spng_get_png_buffer(ctx, &pngSize, &err);
        ok = png && err == 0;
    }
    spng_ctx_free(ctx);
    if (!ok) {
        std::free(png);
        return false;
    }
    ok = writeReplacing(pngPath, static_cast<const unsigned char*>(png), pngSize);
    std::free(png);
    return ok;
}

}  // namespace stage
