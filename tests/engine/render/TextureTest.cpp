#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLTestSurface.h"
#include "engine/render/GpuResourceRegistry.h"
#include "engine/render/TestImages.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using namespace stage;
using namespace kirotest;

namespace {

class TextureTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        redBlue_ = writePng("red_blue.png", 8, 4, Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        GLTest::TearDown();
    }

    // Draws the texture over the whole frame and returns the frame.
    Image* drawFullFrame(Texture2D* texture) {
        Renderer* r = Renderer::getInstance();
        r->beginFrame();
        r->drawQuad(texture, rectQuad(0, 0, kWidth, kHeight), BlendFunc());
        r->endFrame();
        return frame();
    }

    std::string redBlue_;
};

TEST_F(TextureTest, CacheKeysByFullPathAndReturnsTheSameTexture) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* t = cache->addImage(redBlue_);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 8);
    EXPECT_EQ(t->getPixelsHigh(), 4);
    EXPECT_EQ(t->getPath(), redBlue_);
    EXPECT_EQ(cache->addImage(redBlue_), t);
    EXPECT_EQ(cache->textureForKey(redBlue_), t);

    // A relative name resolves against the resource root to the same full path.
    std::string root = FileUtils::getInstance()->getResourceRoot();
    FileUtils::getInstance()->setResourceRoot(KIRO_BINARY_DIR);
    EXPECT_EQ(cache->addImage("render_test_red_blue.png"), t);
    EXPECT_EQ(cache->textureForKey("render_test_red_blue.png"), t);
    FileUtils::getInstance()->setResourceRoot(root);
    EXPECT_EQ(cache->getTextureCount(), 1u);

    cache->removeTextureForKey(redBlue_);
    EXPECT_EQ(cache->textureForKey(redBlue_), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureTest, TexturesDrawTheirImageTopRowFirst) {
    // Top half green, bottom half red: v = 0 is the top of the image.
    const unsigned char green[4] = {0, 255, 0, 255}, red[4] = {255, 0, 0, 255};
    std::vector<unsigned char> px(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) std::memcpy(&px[(y * 4 + x) * 4], y < 2 ? green : red, 4);
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithRawData(px.data(), 4, 4, false));
    Texture2D* t = Texture2D::create();
    ASSERT_TRUE(t->initWithImage(image));
    Image* f = drawFullFrame(t);
    EXPECT_TRUE(colorNear(framePixel(f, 32, 60), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(framePixel(f, 32, 3), Color4B(255, 0, 0, 255)));
    Image* g = drawFullFrame(TextureCache::getInstance()->addImage(redBlue_));
    EXPECT_TRUE(colorNear(framePixel(g, 3, 32), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(framePixel(g, 60, 32), Color4B(0, 0, 255, 255)));
}

TEST_F(TextureTest, TextureRemovedFromCacheStillDrawsForItsHolder) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* t = cache->addImage(redBlue_);
    ASSERT_NE(t, nullptr);
    t->retain();  // as a sprite would
    cache->removeTexture(t);
    EXPECT_EQ(cache->textureForKey(redBlue_), nullptr);
    EXPECT_NE(t->getName(), 0u);
    Image* f = drawFullFrame(t);
    EXPECT_TRUE(colorNear(framePixel(f, 3, 32), Color4B(255, 0, 0, 255)));
    // A new request finds the texture still held and caches it again, without decoding.
    EXPECT_EQ(cache->addImage(redBlue_), t);
    EXPECT_EQ(cache->textureForKey(redBlue_), t);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    cache->removeAllTextures();
    f = drawFullFrame(t);
    EXPECT_TRUE(colorNear(framePixel(f, 60, 32), Color4B(0, 0, 255, 255)));
    t->release();
}

TEST_F(TextureTest, RemovedTextureIsTakenBackWhileHeldAndDecodedAgainOnceGone) {
    TextureCache* cache = TextureCache::getInstance();
    // A file of this test's own, since it rewrites it.
    const std::string file =
        writePng("taken_back.png", 8, 4, Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    Texture2D* held = cache->addImage(file);
    ASSERT_NE(held, nullptr);
    held->retain();  // a sprite
    cache->removeTextureForKey(file);
    // The file changes on disk: a request while the old texture lives still gets it.
    writePng("taken_back.png", 8, 4, Color4B(0, 255, 0, 255), Color4B(0, 255, 0, 255));
    EXPECT_EQ(cache->addImage(file), held);
    EXPECT_TRUE(colorNear(framePixel(drawFullFrame(held), 3, 32), Color4B(255, 0, 0, 255)));

    // After a context loss the taken-back texture is rebuilt like any other, and a
    // removed one is still found.
    ASSERT_TRUE(surface().recreateContext()) << surface().getError();
    cache->reloadAllTextures();
    cache->removeTexture(held);
    EXPECT_EQ(cache->addImage(file), held);
    EXPECT_TRUE(colorNear(framePixel(drawFullFrame(held), 3, 32), Color4B(0, 255, 0, 255)))
        << "reloaded from the file as it is now";

    // Another pixel format asks for its own texture.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    cache->removeTexture(held);
    Texture2D* other = cache->addImage(file);
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, held);
    EXPECT_EQ(other->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);

    // Once nobody holds the old texture, the file is decoded afresh.
    cache->removeAllTextures();
    held->release();
    writePng("taken_back.png", 8, 4, Color4B(0, 0, 255, 255), Color4B(0, 0, 255, 255));
    Texture2D* fresh = cache->addImage(file);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(colorNear(framePixel(drawFullFrame(fresh), 3, 32), Color4B(0, 0, 255, 255)));
}

TEST_F(TextureTest, MissingOrCorruptFilesGiveNullTextures) {
    TextureCache* cache = TextureCache::getInstance();
    std::vector<unsigned char> png = readBytes(redBlue_);
    png.resize(png.size() / 2);
    const std::string cases[] = {
        scratchPath("nowhere.png"),
        writeScratchFile("half.png", png),
        writeScratchFile("empty.png", {}),
        writeScratchFile("text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}),
        KIRO_BINARY_DIR,  // a directory
        "",
    };
    for (const std::string& path : cases) {
        EXPECT_EQ(cache->addImage(path), nullptr) << path;
        EXPECT_EQ(cache->textureForKey(path), nullptr) << path;
        Texture2D t;
        EXPECT_FALSE(t.initWithFile(path)) << path;
        EXPECT_EQ(t.getName(), 0u);
    }
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_FALSE(Texture2D().initWithImage(nullptr));
}

TEST_F(TextureTest, RgbaFourFourFourFourIsTheDefaultForNewTexturesWhenSet) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* before = cache->addImage(redBlue_);
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    std::string other =
        writePng("orange.png", 4, 4, Color4B(255, 136, 0, 255), Color4B(255, 136, 0, 255));
    Texture2D* after = cache->addImage(other);
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    EXPECT_EQ(after->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_TRUE(colorNear(framePixel(drawFullFrame(after), 32, 32), Color4B(255, 136, 0, 255)));
}

TEST_F(TextureTest, PixelsComeBackAfterContextLossAndReload) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* cached = cache->addImage(redBlue_);
    ASSERT_NE(cached, nullptr);
    // One texture outside the cache, made from an image, held by its owner.
    std::vector<unsigned char> green =
        twoColourPixels(2, 2, Color4B(0, 255, 0, 255), Color4B(0, 255, 0, 255));
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithRawData(green.data(), 2, 2, false));
    RefPtr<Texture2D> loose(new Texture2D());
    loose->release();  // the RefPtr holds the only reference
    ASSERT_TRUE(loose->initWithImage(image, Texture2D::PixelFormat::RGBA4444));

    Renderer* r = Renderer::getInstance();
    GpuResourceRegistry& registry = GpuResourceRegistry::getInstance();
    // The ways a host recovers: it announces the loss while the old context is still
    // current, or it only finds out in the new context (the texture reload alone).
    struct Recovery {
        const char* name;
        bool announced;
    };
    for (const Recovery& recovery :
         {Recovery{"loss announced", true}, Recovery{"found out in the new context", false}}) {
        SCOPED_TRACE(recovery.name);
        if (recovery.announced) registry.contextAboutToBeLost();
        ASSERT_TRUE(surface().recreateContext()) << surface().getError();
        if (recovery.announced)
            registry.contextRecreated();
        else
            cache->reloadAllTextures();

        Image* f = drawFullFrame(cached);
        EXPECT_TRUE(colorNear(framePixel(f, 3, 32), Color4B(255, 0, 0, 255)));
        EXPECT_TRUE(colorNear(framePixel(f, 60, 32), Color4B(0, 0, 255, 255)));
        f = drawFullFrame(loose.get());
        EXPECT_TRUE(colorNear(framePixel(f, 32, 32), Color4B(0, 255, 0, 255)));
        EXPECT_EQ(loose->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
        // Untextured quads use the renderer's own texture, rebuilt too.
        r->beginFrame();
        r->drawSolidQuad(rectQuad(0, 0, kWidth, kHeight, Color4B(255, 255, 255, 255)));
        r->endFrame();
        EXPECT_TRUE(colorNear(framePixel(frame(), 32, 32), Color4B(255, 255, 255, 255)));
    }
}

TEST_F(TextureTest, ContentSizeIsPixelsOverContentScale) {
    Texture2D* t = TextureCache::getInstance()->addImage(redBlue_);
    ASSERT_NE(t, nullptr);
    float scale = Texture2D::contentScaleFactor();
    EXPECT_FLOAT_EQ(t->getContentSize().width, 8 / scale);
    EXPECT_FLOAT_EQ(t->getContentSize().height, 4 / scale);
}

}  // namespace
