// GPU resources across a lost GL context on real GLES 2: textures, the renderer's
// program and render textures come back, a render texture keeps its pixels when the
// loss is announced, and the registry never touches a resource that is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/render/GLTestSurface.h"
#include "engine/render/GpuResource.h"
#include "engine/render/GpuResourceRegistry.h"
#include "engine/render/TestImages.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace stage;
using namespace kirotest;

namespace {

class GpuResourceTest : public GLTest {
  protected:
    void TearDown() override {
        Director::getInstance()->purge();
        TextureCache::getInstance()->removeAllTextures();
        GLTest::TearDown();
    }

    static GpuResourceRegistry& registry() { return GpuResourceRegistry::getInstance(); }

    // Loses the context as a host does: announced while the old one is still current,
    // or noticed only once the new one is there.
    static void loseContext(bool announced) {
        if (announced) registry().contextAboutToBeLost();
        ASSERT_TRUE(surface().recreateContext()) << surface().getError();
        EXPECT_EQ(registry().contextRecreated(), 0) << "every resource rebuilt";
    }

    // The texture drawn over the rectangle (x, y, w, h) of the frame.
    static void drawOnFrame(Texture2D* texture, float x, float y, float w, float h) {
        Renderer::getInstance()->drawQuad(texture, rectQuad(x, y, w, h), BlendFunc());
    }
};

// A resource that writes each call it gets into a log that outlives it.
class Probe : public GpuResource {
  public:
    Probe(std::string name, std::vector<std::string>& log, bool rebuilds = true)
        : name_(std::move(name)), log_(log), rebuilds_(rebuilds) {}
    ~Probe() override = default;

    void keepGpuContents() override {
        log_.push_back(name_ + " keep");
        if (onKeep) std::exchange(onKeep, nullptr)();
    }
    void forgetGpu() override {
        log_.push_back(name_ + " forget");
        if (onForget) std::exchange(onForget, nullptr)();
    }
    bool rebuildGpu() override {
        log_.push_back(name_ + " rebuild");
        return rebuilds_;
    }

    std::function<void()> onKeep, onForget;  // run once, from inside the registry's walk

  private:
    std::string name_;
    std::vector<std::string>& log_;
    bool rebuilds_;
};

TEST_F(GpuResourceTest, RegistryWalksTheLiveResourcesInOrderAndNeverOneThatIsGone) {
    const size_t before = registry().size();
    std::vector<std::string> log;
    {
        Probe first("first", log);
        { Probe gone("gone", log); }  // destroyed before the loss
        auto* second = new Probe("second", log);
        std::unique_ptr<Probe> late;
        Probe failing("failing", log, false);
        // Made while the registry walks: not visited by that walk, by the next ones.
        first.onKeep = [&] { late = std::make_unique<Probe>("late", log); };
        // Destroyed while the registry walks: never called again.
        first.onForget = [&] { delete second; };
        EXPECT_EQ(registry().size(), before + 3);

        registry().contextAboutToBeLost();
        ASSERT_TRUE(surface().recreateContext()) << surface().getError();
        EXPECT_EQ(registry().contextRecreated(), 1) << "the one that could not rebuild";

        const std::vector<std::string> expected = {
            "first keep",    "second keep",     "failing keep",  // the announcement
            "first forget",  "failing forget",  "late forget",   // second deleted by first
            "first forget",  "failing forget",  "late forget",   // the rebuild forgets first
            "first rebuild", "failing rebuild", "late rebuild",
        };
        EXPECT_EQ(log, expected);
        EXPECT_EQ(registry().size(), before + 3);
    }
    EXPECT_EQ(registry().size(), before) << "every probe unregistered itself";
}

// Texture, shader program and render texture after a loss, announced or not; the render
// texture keeps its pixels when the loss is announced and comes back cleared otherwise.
TEST_F(GpuResourceTest, TextureProgramAndRenderTextureWorkAfterALoss) {
    const std::string file =
        writePng("gpu_red_blue.png", 8, 4, Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    for (bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced loss" : "silent loss");
        Texture2D* fromFile = TextureCache::getInstance()->addImage(file);
        ASSERT_NE(fromFile, nullptr);
        std::vector<unsigned char> green =
            twoColourPixels(2, 2, Color4B(0, 255, 0, 255), Color4B(0, 255, 0, 255));
        Image* image = Image::create();
        ASSERT_TRUE(image->initWithRawData(green.data(), 2, 2, false));
        Texture2D* fromImage = Texture2D::create();
        ASSERT_TRUE(fromImage->initWithImage(image, Texture2D::PixelFormat::RGBA4444));

        // Something lopsided in the render texture, so a flipped or shifted copy shows:
        // the file's texture, rotated and half transparent, in the top left corner.
        RenderTexture* rt = RenderTexture::create(32, 32);
        ASSERT_NE(rt, nullptr);
        Sprite* sprite = Sprite::createWithTexture(fromFile);
        sprite->setScale(2);
        sprite->setRotation(30);
        sprite->setOpacity(160);
        sprite->setPosition(Point(10, 24));
        rt->beginWithClear(0, 0, 0.5f, 0.5f);
        sprite->visit(*Renderer::getInstance(), AffineTransform::identity(), 255);
        rt->end();
        Image* drawn = rt->newImage();
        ASSERT_NE(drawn, nullptr);
        const std::vector<unsigned char> pixelsBefore(drawn->getData(),
                                                      drawn->getData() + drawn->getDataLen());

        // Resources destroyed before the loss: the registry must not reach them.
        RefPtr<RenderTexture> keptAlive(rt);
        RefPtr<Texture2D> imageTexture(fromImage);
        RenderTexture* doomed = RenderTexture::create(8, 8);
        ASSERT_NE(doomed, nullptr);
        doomed->retain();
        AutoreleasePool::current().drain();
        const size_t live = registry().size();
        doomed->release();
        EXPECT_EQ(registry().size(), live - 2) << "its texture and framebuffer unregistered";

        loseContext(announced);

        Image* kept = rt->newImage();
        ASSERT_NE(kept, nullptr);
        const std::vector<unsigned char> pixelsAfter(kept->getData(),
                                                     kept->getData() + kept->getDataLen());
        if (announced) {
            EXPECT_EQ(pixelsAfter, pixelsBefore) << "the render texture kept its pixels";
        } else {
            EXPECT_EQ(pixelsAfter, std::vector<unsigned char>(pixelsBefore.size(), 0))
                << "cleared: nothing could be read back";
        }

        // Every kind draws in the new context: both textures, an untextured quad (the
        // program and its white texture) and the render texture's sprite.
        Renderer* r = Renderer::getInstance();
        r->beginFrame();
        drawOnFrame(fromFile, 0, 0, 32, 32);
        drawOnFrame(fromImage, 32, 0, 32, 32);
        r->drawSolidQuad(rectQuad(0, 32, 32, 32, Color4B(255, 255, 255, 255)));
        rt->setPosition(Point(48, 48));
        rt->visit(*r, AffineTransform::identity(), 255);
        r->endFrame();
        Image* f = frame();
        EXPECT_TRUE(colorNear(framePixel(f, 4, 16), Color4B(255, 0, 0, 255)));
        EXPECT_TRUE(colorNear(framePixel(f, 28, 16), Color4B(0, 0, 255, 255)));
        EXPECT_TRUE(colorNear(framePixel(f, 48, 16), Color4B(0, 255, 0, 255)));
        EXPECT_TRUE(colorNear(framePixel(f, 16, 48), Color4B(255, 255, 255, 255)));
        // The render texture's bottom right corner holds only its clear colour, half
        // transparent blue over the black frame.
        const Color4B cleared = announced ? Color4B(0, 0, 64, 255) : Color4B(0, 0, 0, 255);
        EXPECT_TRUE(colorNear(framePixel(f, 60, 36), cleared));

        // And the render texture can still be drawn into.
        rt->beginWithClear(1, 1, 0, 1);
        rt->end();
        Image* redrawn = rt->newImage();
        ASSERT_NE(redrawn, nullptr);
        EXPECT_TRUE(colorNear(redrawn->getPixel(5, 5), Color4B(255, 255, 0, 255)));

        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::current().drain();
    }
}

}  // namespace
