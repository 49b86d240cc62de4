#include <gtest/gtest.h>
#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/TestImages.h"

// The game's art is stored as palette PNGs: one index a pixel into a table of colours, with
// a transparency chunk giving the alpha of the first entries (the rest are opaque). These
// check that such files decode to the colours and alphas the table names, premultiplied like
// every other picture, at each bit depth a palette can use.

namespace stage::test {
namespace {

struct PaletteEntry {
    unsigned char r, g, b, a;
};

// A palette PNG of w x h indices, encoded with libspng. Entries from `alphaEntries` on get
// no transparency value, so they are opaque; with alphaEntries = 0 there is no tRNS chunk.
std::vector<unsigned char> encodePalettePng(const std::vector<PaletteEntry>& palette,
                                            unsigned alphaEntries,
                                            const std::vector<unsigned char>& indices, int w, int h,
                                            int bitDepth, bool interlaced) {
    // Rows of indices packed most significant bits first, as the format stores them.
    const std::size_t rowBytes = (std::size_t(w) * bitDepth + 7) / 8;
    std::vector<unsigned char> packed(rowBytes * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int bit = x * bitDepth;
            const int shift = 8 - bitDepth - bit % 8;
            packed[y * rowBytes + bit / 8] |=
                static_cast<unsigned char>(indices[std::size_t(y) * w + x] << shift);
        }

    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(w);
    ihdr.height = static_cast<std::uint32_t>(h);
    ihdr.bit_depth = static_cast<std::uint8_t>(bitDepth);
    ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
    ihdr.interlace_method = interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    spng_set_ihdr(ctx, &ihdr);
    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        plte.entries[i] = {palette[i].r, palette[i].g, palette[i].b, 255};
    spng_set_plte(ctx, &plte);
    if (alphaEntries > 0) {
        spng_trns trns{};
        trns.n_type3_entries = alphaEntries;
        for (unsigned i = 0; i < alphaEntries; ++i) trns.type3_alpha[i] = palette[i].a;
        spng_set_trns(ctx, &trns);
    }
    return kirotest::finishSpngEncode(ctx, packed.data(), packed.size());
}

TEST(PaletteImageTest, DecodesEveryEntryWithItsTransparencyPremultipliedAtEveryBitDepth) {
    const struct {
        int bitDepth;
        unsigned alphaEntries;  // 0: no tRNS chunk
        bool interlaced;
    } cases[] = {
        {1, 1, false},   {2, 3, false}, {4, 5, false}, {8, 100, false},
        {8, 256, false}, {8, 0, false}, {4, 7, true},  {8, 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.bitDepth << "-bit, " << c.alphaEntries << " alpha entries"
                     << (c.interlaced ? ", interlaced" : ""));
        // As many entries as the depth can index, with colours and alphas that differ from
        // one entry to the next (clear, half-clear and opaque among them).
        const unsigned entries = 1u << c.bitDepth;
        std::vector<PaletteEntry> palette;
        for (unsigned i = 0; i < entries; ++i) {
            palette.push_back({static_cast<unsigned char>(i * 37 + 11),
                               static_cast<unsigned char>(255 - i * 13),
                               static_cast<unsigned char>(i * 101 + 7),
                               static_cast<unsigned char>(i == 0 ? 0 : (i * 89 + 128) & 0xff)});
        }
        // Odd width, so rows end inside a byte at the low depths; every entry appears.
        const int w = 13, h = 23;
        std::vector<unsigned char> indices;
        for (int i = 0; i < w * h; ++i)
            indices.push_back(static_cast<unsigned char>((i * 7 + i / w) % entries));
        std::vector<unsigned char> png =
            encodePalettePng(palette, c.alphaEntries, indices, w, h, c.bitDepth, c.interlaced);
        ASSERT_FALSE(png.empty());

        Image image;
        ASSERT_TRUE(image.initWithData(png.data(), png.size()));
        ASSERT_EQ(image.getWidth(), w);
        ASSERT_EQ(image.getHeight(), h);
        EXPECT_TRUE(image.isPremultiplied());
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned index = indices[std::size_t(y) * w + x];
                const PaletteEntry& e = palette[index];
                const unsigned a = index < c.alphaEntries ? e.a : 255;
                auto premultiplied = [a](unsigned v) {
                    return static_cast<unsigned char>((v * a + 127) / 255);
                };
                Color4B p = image.getPixel(x, y);
                if (p.r != premultiplied(e.r) || p.g != premultiplied(e.g) ||
                    p.b != premultiplied(e.b) || p.a != a) {
                    if (wrong++ < 3)
                        ADD_FAILURE()
                            << "pixel (" << x << ", " << y << ") index " << index << ": "
                            << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a);
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace stage::test
