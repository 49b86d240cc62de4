#include <gtest/gtest.h>
#include <spng.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/GLTestSurface.h"
#include "engine/render/Image.h"
#include "engine/render/TestImages.h"
#include "support/TempDir.h"

using namespace stage;
using namespace kirotest;

namespace {

// Encodes pixels (3 or 4 channels) as PNG with libspng, optionally interlaced or with a
// transparent colour (RGB only).
std::vector<unsigned char> encodeWithSpng(const std::vector<unsigned char>& px, int w, int h,
                                          bool alpha, bool interlaced,
                                          const unsigned char* transparent = nullptr) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(w);
    ihdr.height = static_cast<std::uint32_t>(h);
    ihdr.bit_depth = 8;
    ihdr.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    ihdr.interlace_method = interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    spng_set_ihdr(ctx, &ihdr);
    if (transparent) {
        spng_trns trns{};
        trns.red = transparent[0], trns.green = transparent[1], trns.blue = transparent[2];
        spng_set_trns(ctx, &trns);
    }
    return finishSpngEncode(ctx, px.data(), px.size());
}

std::uint32_t readBigEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

TEST(ImageTest, PngRoundTripPremultipliesOnLoadAndSavesStraight) {
    // Left half: half-transparent red; right half: opaque blue.
    std::string path =
        writePng("roundtrip.png", 4, 2, Color4B(255, 0, 0, 128), Color4B(0, 0, 255, 255));
    Image loaded;
    ASSERT_TRUE(loaded.initWithFile(path));
    EXPECT_EQ(loaded.getWidth(), 4);
    EXPECT_EQ(loaded.getHeight(), 2);
    EXPECT_TRUE(loaded.isPremultiplied());
    EXPECT_TRUE(colorNear(loaded.getPixel(0, 0), Color4B(128, 0, 0, 128), 1));
    EXPECT_TRUE(colorNear(loaded.getPixel(3, 1), Color4B(0, 0, 255, 255), 0));

    // Saving undoes the premultiplication, so a second load gives the same pixels.
    std::string again = scratchPath("roundtrip2.png");
    ASSERT_TRUE(loaded.saveToFile(again));
    Image reloaded;
    ASSERT_TRUE(reloaded.initWithFile(again));
    EXPECT_TRUE(colorNear(reloaded.getPixel(0, 0), Color4B(128, 0, 0, 128), 1));
}

TEST(ImageTest, PngPremultipliesEveryAlphaExactlyInAnyLayout) {
    // Every (channel, alpha) pair: column = channel value, row = alpha. Green and blue
    // run other ways, so the three channels are checked apart.
    const int w = 256, h = 256;
    std::vector<unsigned char> px;
    for (int a = 0; a < h; ++a)
        for (int c = 0; c < w; ++c)
            px.insert(px.end(),
                      {static_cast<unsigned char>(c), static_cast<unsigned char>(255 - c),
                       static_cast<unsigned char>(c ^ 0x5a), static_cast<unsigned char>(a)});
    auto expected = [](unsigned c, unsigned a) {
        return static_cast<unsigned char>((c * a + 127) / 255);
    };
    for (bool interlaced : {false, true}) {
        std::vector<unsigned char> png = encodeWithSpng(px, w, h, true, interlaced);
        ASSERT_FALSE(png.empty());
        Image image;
        ASSERT_TRUE(image.initWithData(png.data(), png.size())) << interlaced;
        ASSERT_TRUE(image.isPremultiplied());
        int wrong = 0;
        for (int a = 0; a < h; ++a)
            for (int c = 0; c < w; ++c) {
                Color4B p = image.getPixel(c, a);
                const unsigned char* s = px.data() + (size_t(a) * w + c) * 4;
                if (p.r != expected(s[0], a) || p.g != expected(s[1], a) ||
                    p.b != expected(s[2], a) || p.a != a)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << (interlaced ? "interlaced" : "progressive");
    }

    // Colour without alpha stays as it is, except the colour a transparency chunk names.
    std::vector<unsigned char> rgb = {10, 20, 30, 200, 100, 50, 10, 20, 30, 255, 255, 255};
    const unsigned char clear[3] = {200, 100, 50};
    for (bool withTrns : {false, true}) {
        std::vector<unsigned char> png =
            encodeWithSpng(rgb, 2, 2, false, false, withTrns ? clear : nullptr);
        Image image;
        ASSERT_TRUE(image.initWithData(png.data(), png.size()));
        EXPECT_TRUE(colorNear(image.getPixel(0, 0), Color4B(10, 20, 30, 255), 0));
        EXPECT_TRUE(colorNear(image.getPixel(1, 0),
                              withTrns ? Color4B(0, 0, 0, 0) : Color4B(200, 100, 50, 255), 0))
            << withTrns;
        EXPECT_TRUE(colorNear(image.getPixel(1, 1), Color4B(255, 255, 255, 255), 0));
    }
}

TEST(ImageTest, PngWithWrongStreamChecksumIsRefused) {
    // The chunk CRCs are made right again, so only the zlib checksum at the end of the
    // image data tells that the pixels are not the ones that were written.
    std::vector<unsigned char> px(16 * 16 * 4, 0x80);
    std::vector<unsigned char> png = encodeWithSpng(px, 16, 16, true, false);
    ASSERT_FALSE(png.empty());
    Image good;
    ASSERT_TRUE(good.initWithData(png.data(), png.size()));
    bool changed = false;
    for (size_t i = 8; i + 12 <= png.size();) {
        std::uint32_t length = readBigEndian(&png[i]);
        if (std::memcmp(&png[i + 4], "IDAT", 4) == 0 && length >= 4) {
            png[i + 8 + length - 1] ^= 0x01;  // last byte of the Adler-32
            std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, &png[i + 4], length + 4));
            for (int b = 0; b < 4; ++b)
                png[i + 8 + length + b] = static_cast<unsigned char>(crc >> (24 - 8 * b));
            changed = true;
            break;
        }
        i += 12 + length;
    }
    ASSERT_TRUE(changed);
    Image damaged;
    EXPECT_FALSE(damaged.initWithData(png.data(), png.size()));
    EXPECT_EQ(damaged.getData(), nullptr);
}

TEST(ImageTest, JpegDecodesAsOpaqueRgb) {
    std::vector<unsigned char> jpeg =
        encodeJpeg(16, 8, Color4B(250, 20, 20, 255), Color4B(20, 20, 250, 255));
    Image image;
    ASSERT_TRUE(image.initWithData(jpeg.data(), jpeg.size()));
    EXPECT_EQ(image.getWidth(), 16);
    EXPECT_EQ(image.getHeight(), 8);
    EXPECT_TRUE(colorNear(image.getPixel(2, 4), Color4B(250, 20, 20, 255), 8));
    EXPECT_TRUE(colorNear(image.getPixel(13, 4), Color4B(20, 20, 250, 255), 8));
    // Files go the same way as bytes.
    Image fromFile;
    EXPECT_TRUE(fromFile.initWithFile(writeScratchFile("banner.jpg", jpeg)));
}

TEST(ImageTest, MissingOrDamagedDataFailsCleanly) {
    std::vector<unsigned char> png =
        readBytes(writePng("good.png", 8, 8, Color4B(1, 2, 3, 255), Color4B(4, 5, 6, 255)));
    std::vector<unsigned char> jpeg = encodeJpeg(8, 8, Color4B(), Color4B());
    ASSERT_GT(png.size(), 40u);
    ASSERT_GT(jpeg.size(), 40u);
    auto truncated = [](std::vector<unsigned char> v, size_t keep) {
        v.resize(keep);
        return v;
    };
    auto corrupted = [](std::vector<unsigned char> v, size_t from) {
        for (size_t i = from; i < v.size(); ++i) v[i] ^= 0x5a;
        return v;
    };
    // A PNG header claiming 100000 x 100000 pixels must be refused, not allocated.
    std::vector<unsigned char> huge = png;
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xa0;
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xa0;
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png signature only", truncated(png, 8)},
        {"png cut in the data", truncated(png, png.size() / 2)},
        {"png with damaged data", corrupted(png, 40)},
        {"png of absurd size", huge},
        {"jpeg cut after header", truncated(jpeg, 20)},
        {"jpeg with damaged data", corrupted(jpeg, 2)},
    };
    for (const Case& c : cases) {
        Image image;
        EXPECT_FALSE(image.initWithData(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ(image.getData(), nullptr) << c.name;
        EXPECT_EQ(image.getWidth(), 0) << c.name;
        Image fromFile;
        EXPECT_FALSE(fromFile.initWithFile(writeScratchFile("bad.bin", c.bytes))) << c.name;
    }
    Image missing;
    EXPECT_FALSE(missing.initWithFile(scratchPath("does-not-exist.png")));
    Image raw;
    EXPECT_FALSE(raw.initWithRawData(nullptr, 2, 2, false));
    EXPECT_FALSE(raw.saveToFile(scratchPath("empty.png")));
}

// Short files that declare the largest picture allowed (8192 x 8192): a PNG of some
// two hundred bytes whose data holds a 64 x 64 picture, and a progressive JPEG (whose
// decoder would hold the whole picture's coefficients) of a few hundred bytes.
std::vector<std::pair<std::string, std::vector<unsigned char>>> hugeButShortImages() {
    std::vector<unsigned char> png =
        readBytes(writePng("huge.png", 64, 64, Color4B(1, 2, 3, 255), Color4B(200, 5, 6, 128)));
    for (int offset : {16, 20}) {  // width, height in the IHDR chunk
        png[offset] = 0, png[offset + 1] = 0, png[offset + 2] = 0x20, png[offset + 3] = 0;
    }
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));

    std::vector<unsigned char> jpeg =
        encodeJpeg(64, 64, Color4B(10, 20, 30, 255), Color4B(90, 80, 70, 255), true);
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc2) {  // start of a progressive frame
            jpeg[i + 5] = 0x20, jpeg[i + 6] = 0, jpeg[i + 7] = 0x20, jpeg[i + 8] = 0;
            break;
        }
    }
    jpeg.resize(std::min<size_t>(jpeg.size(), 2048));
    return {{"png", png}, {"jpeg", jpeg}};
}

// The process's peak virtual size in KiB (counts allocations whether touched or not).
long virtualPeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmPeak:", 0) == 0) return std::atol(line.c_str() + 7);
    return -1;
}

// A file that cannot hold what its header declares is refused before the picture's
// memory is allocated. Measured in a fresh process (the peak of this one includes
// whatever other tests allocated): the peak virtual size may not grow by anything near
// the 256 MiB of such a picture.
TEST(ImageTest, ShortFilesDeclaringHugePicturesAreRefusedInBoundedMemory) {
    const auto cases = hugeButShortImages();
    if (std::getenv("KIRO_IMAGE_PEAK_CHILD")) {
        for (const auto& [name, bytes] : cases) {
            const long before = virtualPeakKiB();
            Image image;
            const bool decoded = image.initWithData(bytes.data(), bytes.size());
            std::printf("%s %d %ld\n", name.c_str(), decoded ? 1 : 0, virtualPeakKiB() - before);
        }
        return;
    }
    for (const auto& [name, bytes] : cases) {
        Image image;
        EXPECT_FALSE(image.initWithData(bytes.data(), bytes.size())) << name;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        "KIRO_IMAGE_PEAK_CHILD=1 '" + self +
        "' --gtest_filter=ImageTest.ShortFilesDeclaringHugePicturesAreRefusedInBoundedMemory";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::map<std::string, long> growth;
    char line[256];
    while (std::fgets(line, sizeof line, child)) {
        char name[16];
        int decoded = 0;
        long kib = 0;
        if (std::sscanf(line, "%15s %d %ld", name, &decoded, &kib) == 3 &&
            (std::strcmp(name, "png") == 0 || std::strcmp(name, "jpeg") == 0)) {
            EXPECT_EQ(decoded, 0) << name;
            growth[name] = kib;
        }
    }
    EXPECT_EQ(pclose(child), 0);
    ASSERT_EQ(growth.size(), 2u) << "the child reported both cases";
    for (const auto& [name, kib] : growth) EXPECT_LT(kib, 32 * 1024) << name << ": KiB";
}

// A shot aimed at something that is not a regular file is refused and leaves it as it
// was; a regular file is replaced; no temporary stays behind either way.
TEST(ImageTest, SavingRefusesTargetsThatAreNotRegularFiles) {
    kirotest::TempDir dir("kiro-shot");
    ASSERT_FALSE(dir.path().empty());
    Image picture;
    const unsigned char rgba[] = {10, 20, 30, 255, 40, 50, 60, 255};
    ASSERT_TRUE(picture.initWithRawData(rgba, 2, 1, false));

    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    for (const char* name : {"pipe", "folder"}) {
        SCOPED_TRACE(name);
        struct stat before;
        ASSERT_EQ(::stat(dir.file(name).c_str(), &before), 0);
        EXPECT_FALSE(picture.saveToFile(dir.file(name)));
        struct stat after;
        ASSERT_EQ(::stat(dir.file(name).c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    std::filesystem::copy_file(writeScratchFile("old.png", {'o', 'l', 'd'}), dir.file("old.png"));
    EXPECT_TRUE(picture.saveToFile(dir.file("old.png")));
    Image back;
    ASSERT_TRUE(back.initWithFile(dir.file("old.png")));
    EXPECT_TRUE(colorNear(back.getPixel(1, 0), Color4B(40, 50, 60, 255), 0));
    struct stat saved;
    ASSERT_EQ(::stat(dir.file("old.png").c_str(), &saved), 0);
    EXPECT_EQ(saved.st_mode & 0777, 0644u);
    std::vector<std::string> names = dir.entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "old.png", "pipe"}));
}

// Two writers of the same target each write through a temporary of their own: every
// save succeeds and the file is always one whole picture.
TEST(ImageTest, ConcurrentSavesOfOneTargetEachSucceed) {
    kirotest::TempDir dir("kiro-shot");
    ASSERT_FALSE(dir.path().empty());
    const std::string target = dir.file("shot.png");
    std::vector<unsigned char> red(64 * 64 * 4, 255), blue(64 * 64 * 4, 255);
    for (size_t i = 0; i < red.size(); i += 4) red[i + 1] = red[i + 2] = 0;
    for (size_t i = 0; i < blue.size(); i += 4) blue[i] = blue[i + 1] = 0;
    Image a, b;
    ASSERT_TRUE(a.initWithRawData(red.data(), 64, 64, false));
    ASSERT_TRUE(b.initWithRawData(blue.data(), 64, 64, false));
    std::atomic<int> failures{0};
    auto writer = [&](const Image* image) {
        for (int i = 0; i < 50; ++i)
            if (!image->saveToFile(target)) ++failures;
    };
    std::thread first(writer, &a), second(writer, &b);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    Image result;
    ASSERT_TRUE(result.initWithFile(target));
    Color4B p = result.getPixel(63, 63);
    EXPECT_TRUE(colorNear(p, Color4B(255, 0, 0, 255), 0) ||
                colorNear(p, Color4B(0, 0, 255, 255), 0));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"shot.png"}));
}

}  // namespace
