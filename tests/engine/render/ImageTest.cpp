#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/GLTestSurface.h"
#include "engine/render/Image.h"
#include "engine/render/TestImages.h"

namespace stage::test {
namespace {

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
    EXPECT_TRUE(fromFile.initWithFile(writeFile("banner.jpg", jpeg)));
}

TEST(ImageTest, MissingOrDamagedDataFailsCleanly) {
    std::vector<unsigned char> png =
        readFile(writePng("good.png", 8, 8, Color4B(1, 2, 3, 255), Color4B(4, 5, 6, 255)));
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
        EXPECT_FALSE(fromFile.initWithFile(writeFile("bad.bin", c.bytes))) << c.name;
    }
    Image missing;
    EXPECT_FALSE(missing.initWithFile(scratchPath("does-not-exist.png")));
    Image raw;
    EXPECT_FALSE(raw.initWithRawData(nullptr, 2, 2, false));
    EXPECT_FALSE(raw.saveToFile(scratchPath("empty.png")));
}

}  // namespace
}  // namespace stage::test
