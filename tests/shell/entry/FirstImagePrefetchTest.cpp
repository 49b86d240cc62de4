#include <gtest/gtest.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "shell/entry/FirstImagePrefetch.h"
#include "support/GameStageTest.h"

// The splash image's head start: decoded on a worker, cached as a load of the file would
// cache it, and nothing cached when what was started is not what the scene asks for.
namespace {

using kiro::FirstImagePrefetch::moveIntoTextureCache;
using kiro::FirstImagePrefetch::start;

const char* const kImage = "DefaultLum3rd.png";
const char* const kOtherImage = "DefaultCollabo3rd.png";

class FirstImagePrefetchTest : public kirotest::GameStageTest {
  protected:
    void SetUp() override {
        GameStageTest::SetUp();
        forget();
    }
    void TearDown() override {
        forget();
        GameStageTest::TearDown();
    }
    // Nothing pending and neither image cached.
    static void forget() {
        for (const char* file : {kImage, kOtherImage, "no-such-image.png"}) {
            moveIntoTextureCache(file);
            stage::TextureCache::getInstance()->removeTextureForKey(key(file));
        }
    }
    static std::string key(const char* file) {
        return stage::FileUtils::getInstance()->fullPathForFilename(file);
    }
};

struct PrefetchCase {
    const char* name;
    const char* started;  // null: nothing started
    const char* moved;
    bool cached;
};

const PrefetchCase kCases[] = {
    {"the image started", kImage, kImage, true},
    {"another image than the one started", kImage, kOtherImage, false},
    {"nothing started", nullptr, kImage, false},
    {"an image that is not there", "no-such-image.png", "no-such-image.png", false},
};

TEST_F(FirstImagePrefetchTest, CachesOnlyTheImageStartedAsItsFileWouldBe) {
    stage::TextureCache* cache = stage::TextureCache::getInstance();
    for (const PrefetchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.started) start(c.started);
        moveIntoTextureCache(c.moved);
        stage::Texture2D* texture = cache->textureForKey(key(c.moved));
        EXPECT_EQ(texture != nullptr, c.cached);
        if (texture) {
            // Named after its file (reloads and scene dumps), its size, and the texture a
            // later load of the file gets: no second decode.
            EXPECT_EQ(texture->getPath(), key(c.moved));
            EXPECT_EQ(texture->getPixelsWide(), 640);
            EXPECT_EQ(texture->getPixelsHigh(), 960);
            EXPECT_EQ(cache->addImage(c.moved), texture);
        }
        forget();
    }
}

TEST_F(FirstImagePrefetchTest, AStartWhileOneIsPendingKeepsTheFirst) {
    start(kImage);
    start(kOtherImage);
    moveIntoTextureCache(kOtherImage);
    EXPECT_EQ(stage::TextureCache::getInstance()->textureForKey(key(kOtherImage)), nullptr);
    moveIntoTextureCache(kImage);
    EXPECT_NE(stage::TextureCache::getInstance()->textureForKey(key(kImage)), nullptr);
}

TEST_F(FirstImagePrefetchTest, ANewResourceRootSinceTheStartLeavesTheDecodeUnused) {
    stage::FileUtils* files = stage::FileUtils::getInstance();
    const std::string root = files->getResourceRoot();
    const std::string startedKey = key(kImage);
    start(kImage);
    files->setResourceRoot(root + "/Kiro");
    moveIntoTextureCache(kImage);
    files->setResourceRoot(root);
    EXPECT_EQ(stage::TextureCache::getInstance()->textureForKey(startedKey), nullptr);
}

}  // namespace
