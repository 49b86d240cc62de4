#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/WorkerPool.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Scheduler.h"
#include "engine/render/GLTestSurface.h"
#include "engine/render/TestImages.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/TempDir.h"

using namespace stage;
using namespace kirotest;

namespace {

// Decoding ahead on the cache's workers must make exactly the textures that loading
// one file at a time makes, and fail the same way.
class TextureCachePreloadTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_FALSE(dir_.path().empty());
    }
    void TearDown() override {
        TextureCache::destroyInstance();
        GLTest::TearDown();
    }

    // A PNG whose every pixel differs (colour and alpha ramps), so that a texture of
    // the wrong file, size or orientation shows in the frame.
    std::string writeRamp(const std::string& name, int w, int h) {
        std::vector<unsigned char> px(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &px[(size_t(y) * w + x) * 4];
                p[0] = static_cast<unsigned char>(x * 255 / w);
                p[1] = static_cast<unsigned char>(y * 255 / h);
                p[2] = static_cast<unsigned char>((x + y) * 7);
                p[3] = static_cast<unsigned char>(255 - (x * y) % 200);
            }
        Image image;
        EXPECT_TRUE(image.initWithRawData(px.data(), w, h, false));
        const std::string path = dir_.file(name);
        EXPECT_TRUE(image.saveToFile(path));
        return path;
    }

    std::string writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = dir_.file(name);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    }

    // What a texture looks like: its size and the frame it fills.
    struct Look {
        int width = 0, height = 0;
        std::vector<unsigned char> frame;
        bool operator==(const Look& o) const {
            return width == o.width && height == o.height && frame == o.frame;
        }
    };
    static Look lookOf(Texture2D* texture) {
        Look look;
        if (!texture) return look;
        look.width = texture->getPixelsWide();
        look.height = texture->getPixelsHigh();
        Renderer* r = Renderer::getInstance();
        r->beginFrame();
        r->drawQuad(texture, rectQuad(0, 0, kWidth, kHeight), BlendFunc());
        r->endFrame();
        Image* f = frame();
        look.frame.assign(f->getData(), f->getData() + f->getDataLen());
        return look;
    }

    // What each file looks like loaded alone; the cache is emptied again after.
    static std::vector<Look> looksOfOneByOneLoads(const std::vector<std::string>& files) {
        TextureCache* cache = TextureCache::getInstance();
        std::vector<Look> looks;
        for (const std::string& file : files) looks.push_back(lookOf(cache->addImage(file)));
        cache->removeAllTextures();
        AutoreleasePool::current().drain();
        return looks;
    }

    // The files of a screen: sizes up to the frame and beyond it, a JPEG among them.
    std::vector<std::string> screenFiles() {
        return {writeRamp("a.png", 64, 64),
                writeRamp("b.png", 17, 5),
                writeBytes("c.jpg", encodeJpeg(40, 24, Color4B(200, 10, 10, 255),
                                               Color4B(10, 10, 200, 255))),
                writeRamp("d.png", 300, 90),
                writeRamp("e.png", 1, 1),
                writeRamp("f.png", 33, 64)};
    }

    kirotest::TempDir dir_{"kiro-preload"};
};

TEST_F(TextureCachePreloadTest, PreloadMakesTheTexturesOfOneByOneLoads) {
    const std::vector<std::string> files = screenFiles();
    TextureCache* cache = TextureCache::getInstance();
    const std::vector<Look> oneByOne = looksOfOneByOneLoads(files);
    ASSERT_TRUE(Texture2D::liveTextures().empty());

    cache->preload(files);
    EXPECT_EQ(cache->getTextureCount(), files.size());
    std::vector<Texture2D*> live = Texture2D::liveTextures();
    ASSERT_EQ(live.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        Texture2D* texture = cache->textureForKey(files[i]);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(live[i], texture) << "textures are made in the order given";
        EXPECT_EQ(texture->getPath(), files[i]) << "a context loss reloads it from its file";
        EXPECT_EQ(cache->addImage(files[i]), texture) << "the screen's own loads find it";
        EXPECT_TRUE(lookOf(texture) == oneByOne[i]);
    }
}

TEST_F(TextureCachePreloadTest, BrokenFilesInABatchFailAsTheyDoAloneWhileTheOthersLoad) {
    std::vector<unsigned char> good = readBytes(writeRamp("whole.png", 30, 30));
    std::vector<unsigned char> cut(good.begin(), good.begin() + good.size() / 2);
    std::vector<unsigned char> damaged = good;
    damaged[damaged.size() / 2] ^= 0x5a;
    const std::string first = writeRamp("first.png", 12, 9);
    const std::string last = writeRamp("last.png", 9, 12);
    const std::vector<std::string> broken = {
        dir_.file("missing.png"), writeBytes("cut.png", cut), writeBytes("damaged.png", damaged),
        writeBytes("text.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}),
        writeBytes("empty.png", {})};

    TextureCache* cache = TextureCache::getInstance();
    std::vector<std::string> batch = {first};
    batch.insert(batch.end(), broken.begin(), broken.end());
    batch.push_back(last);
    batch.push_back("");
    cache->preload(batch);

    EXPECT_EQ(cache->getTextureCount(), 2u);
    EXPECT_NE(cache->textureForKey(first), nullptr);
    EXPECT_NE(cache->textureForKey(last), nullptr);
    for (const std::string& file : broken) {
        SCOPED_TRACE(file);
        EXPECT_EQ(cache->textureForKey(file), nullptr);
        // The screen's own load then falls back exactly as without the preload.
        EXPECT_EQ(cache->addImage(file), nullptr);
    }
    EXPECT_EQ(cache->getTextureCount(), 2u);
}

TEST_F(TextureCachePreloadTest, CachedAndLiveTexturesAreReusedNotDecodedAgain) {
    const std::vector<std::string> files = screenFiles();
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* cached = cache->addImage(files[0]);
    // Held by a sprite, say, after the screen dropped it from the cache.
    RefPtr<Texture2D> held(cache->addImage(files[1]));
    cache->removeTexture(held.get());
    ASSERT_EQ(cache->textureForKey(files[1]), nullptr);
    // Decoding ahead leaves a live texture alone: no second texture, and not cached for it
    // yet (a predecode still decodes its pixels, which taking the live one drops).
    cache->prefetch({files[1]});
    cache->predecode({files[1]});
    for (int frame = 0; frame < 5; ++frame) Scheduler::getMain()->update(1.0f / 60);
    EXPECT_EQ(cache->textureForKey(files[1]), nullptr);
    EXPECT_EQ(Texture2D::liveTextures().size(), 2u);

    // Duplicates (by name or by key) count once.
    std::vector<std::string> batch = files;
    batch.push_back(files[2]);
    batch.push_back(files[0]);
    cache->preload(batch);
    EXPECT_EQ(cache->textureForKey(files[0]), cached);
    EXPECT_EQ(cache->textureForKey(files[1]), held.get());
    EXPECT_EQ(cache->getTextureCount(), files.size());
    EXPECT_EQ(Texture2D::liveTextures().size(), files.size());
}

TEST_F(TextureCachePreloadTest, PrefetchedTexturesArriveAtAFrameOrWhenFirstNeeded) {
    const std::vector<std::string> files = screenFiles();
    TextureCache* cache = TextureCache::getInstance();
    const std::vector<Look> oneByOne = looksOfOneByOneLoads(files);
    const size_t otherWork = BackgroundWork::pendingCount();

    cache->prefetch(files);
    // Needed before any frame: made now, from the decode ahead or decoded here.
    Texture2D* first = cache->addImage(files[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(lookOf(first) == oneByOne[0]);
    // The others arrive at the start of frames once their workers are done: as many a
    // frame as the upload budget allows, and never none while some wait.
    // Bounded only by the test's timeout: the decodes are real work on other threads.
    while (BackgroundWork::pendingCount() > otherWork) std::this_thread::yield();
    EXPECT_EQ(cache->getTextureCount(), 1u) << "no texture is made between frames";
    while (cache->getTextureCount() < files.size()) {
        const size_t before = cache->getTextureCount();
        Scheduler::getMain()->update(1.0f / 60);
        ASSERT_GT(cache->getTextureCount(), before) << "a frame made none of the decoded files";
    }
    EXPECT_EQ(Texture2D::liveTextures().size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_TRUE(lookOf(cache->textureForKey(files[i])) == oneByOne[i]);
    }
    // A later preload or prefetch of the same files finds them all.
    cache->prefetch(files);
    cache->preload(files);
    EXPECT_EQ(Texture2D::liveTextures().size(), files.size());
}

// Decodes ahead count in the engine's list of background work until they are done (the
// runner's network wait stands on this): with every decode thread held, a prefetch waits
// in the queue and counts; once the threads are free, the count drops back and a frame
// makes the texture.
TEST_F(TextureCachePreloadTest, DecodesAheadCountInBackgroundWorkUntilDone) {
    const std::vector<std::string> files = screenFiles();
    TextureCache* cache = TextureCache::getInstance();
    WorkerPool& workers = TextureCache::getDecodeWorkers();
    const size_t before = BackgroundWork::pendingCount();
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<unsigned> held{0};
    for (unsigned i = 0; i < workers.getThreadCount(); ++i) {
        workers.post([&held, opened] {
            ++held;
            opened.wait();
        });
    }
    while (held < workers.getThreadCount()) std::this_thread::yield();
    cache->prefetch({files[0]});
    EXPECT_EQ(BackgroundWork::pendingCount(), before + workers.getThreadCount() + 1);
    gate.set_value();
    // Bounded only by the test's timeout: the decode is real work on another thread.
    while (BackgroundWork::pendingCount() > before) std::this_thread::yield();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    Scheduler::getMain()->update(1.0f / 60);
    EXPECT_NE(cache->textureForKey(files[0]), nullptr);
}

TEST_F(TextureCachePreloadTest, PredecodedFilesBecomeTexturesOnlyWhenAskedFor) {
    const std::vector<std::string> files = screenFiles();
    TextureCache* cache = TextureCache::getInstance();
    const std::vector<Look> oneByOne = looksOfOneByOneLoads(files);

    cache->predecode(files);
    for (int frame = 0; frame < 20; ++frame) {
        Scheduler::getMain()->update(1.0f / 60);
        std::this_thread::yield();
    }
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_TRUE(Texture2D::liveTextures().empty());
    cache->preload(files);
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_TRUE(lookOf(cache->textureForKey(files[i])) == oneByOne[i]);
    }

    // Emptying the cache drops the decodes not taken yet; the files load again as usual.
    cache->removeAllTextures();
    AutoreleasePool::current().drain();
    cache->predecode(files);
    cache->prefetch(files);
    cache->removeAllTextures();
    for (int frame = 0; frame < 20; ++frame) {
        Scheduler::getMain()->update(1.0f / 60);
        std::this_thread::yield();
    }
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_TRUE(lookOf(cache->addImage(files[3])) == oneByOne[3]);
}

// A screen can decode the pixels of the one after next long before, and have them made into
// textures by a prefetch when the next screen is near: once decoded or while decoding.
TEST_F(TextureCachePreloadTest, APrefetchOfPredecodedFilesMakesTheirTexturesAtFrames) {
    const std::vector<std::string> files = screenFiles();
    TextureCache* cache = TextureCache::getInstance();
    const std::vector<Look> oneByOne = looksOfOneByOneLoads(files);
    const size_t otherWork = BackgroundWork::pendingCount();
    const size_t half = files.size() / 2;

    cache->predecode(std::vector<std::string>(files.begin(), files.begin() + half));
    // Bounded only by the test's timeout: the decodes are real work on other threads.
    while (BackgroundWork::pendingCount() > otherWork) std::this_thread::yield();
    Scheduler::getMain()->update(1.0f / 60);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    // The decoded half and the rest, some perhaps still decoding, all in one prefetch.
    cache->predecode(files);
    cache->prefetch(files);
    while (cache->getTextureCount() < files.size()) {
        Scheduler::getMain()->update(1.0f / 60);
        std::this_thread::yield();
    }
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_TRUE(lookOf(cache->textureForKey(files[i])) == oneByOne[i]);
    }
    EXPECT_EQ(Texture2D::liveTextures().size(), files.size());
}

TEST_F(TextureCachePreloadTest, TexturesComeInThePixelFormatOfTheirRequest) {
    const std::vector<std::string> files = screenFiles();
    TextureCache* cache = TextureCache::getInstance();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    cache->prefetch({files[0], files[1]});
    cache->preload({files[2]});
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    // Asked for in the other format, a file is loaded as before; its decode ahead is dropped.
    Texture2D* other = cache->addImage(files[1]);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    while (!cache->textureForKey(files[0])) {
        Scheduler::getMain()->update(1.0f / 60);
        std::this_thread::yield();
    }
    EXPECT_EQ(cache->textureForKey(files[0])->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(cache->textureForKey(files[2])->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(cache->textureForKey(files[1]), other);
    EXPECT_EQ(Texture2D::liveTextures().size(), 3u);
}

TEST_F(TextureCachePreloadTest, TheCacheCanGoWhileDecodesAreUnderWay) {
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i)
        files.push_back(writeRamp("big" + std::to_string(i) + ".png", 400, 300));
    TextureCache::getInstance()->prefetch(files);
    TextureCache::destroyInstance();  // the workers finish on their own; no texture comes
    Scheduler::getMain()->update(1.0f / 60);
    EXPECT_TRUE(Texture2D::liveTextures().empty());
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

}  // namespace
