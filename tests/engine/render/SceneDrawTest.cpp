// Sprites, labels and render textures drawn through the renderer on real GLES 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/render/GLTestSurface.h"
#include "engine/render/GpuResourceRegistry.h"
#include "engine/render/TestImages.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace stage;
using namespace kirotest;

namespace {

// Fixture for tests that draw nodes instead of bare quads. It adds an open frame, helpers to draw
// a node into a render texture and read it back, and a cleanup of the engine singletons, whose
// state would otherwise leak from one test into the next.
class SceneDrawTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        // Tests call drawInto without starting a frame themselves, so one is already open here.
        // Those that look at the frame itself begin another.
        Renderer::getInstance()->beginFrame();
    }
    void TearDown() override {
        // The Director and the texture cache outlive a single test, and a content scale of 2 left
        // behind would change the label sizes in later tests. The base TearDown comes last, so
        // this cleanup still runs with the fixture's surface in place.
        Director::getInstance()->purge();
        Director::getInstance()->setContentScaleFactor(1);
        TextureCache::getInstance()->removeAllTextures();
        GLTest::TearDown();
    }

    static Texture2D* solid(Color4B c, int w = 8, int h = 8) {
        // The same colour for both halves gives a plain texture. The result is not retained: a
        // test that runs the main loop must hold it in a RefPtr.
        std::vector<unsigned char> px = twoColourPixels(w, h, c, c);
        Image* image = Image::create();
        image->initWithRawData(px.data(), w, h, false);
        Texture2D* t = Texture2D::create();
        return t->initWithImage(image) ? t : nullptr;
    }

    // Draws a node into a fresh render texture (cleared to the colour) and reads it back.
    static Image* drawInto(RenderTexture* rt, Node* node, float r, float g, float b, float a) {
        // The node is visited with the identity transform and full parent opacity, so its position
        // is in the render texture's own points. The read back comes after end(), once the drawing
        // is complete. The clear makes the helper reusable: nothing of an earlier call shows
        // through.
        rt->beginWithClear(r, g, b, a);
        node->visit(*Renderer::getInstance(), AffineTransform::identity(), 255);
        rt->end();
        return rt->newImage();
    }

    // Pixel of an image at (x, y) with y measured from the bottom.
    static Color4B at(Image* image, int x, int y) {
        // Image rows count from the top: in an image 32 high, y = 6 is row 25.
        return image->getPixel(x, image->getHeight() - 1 - y);
    }
};

TEST_F(SceneDrawTest, TintedRotatedHalfTransparentSpriteInARenderTexture) {
    RenderTexture* rt = RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    Sprite* sprite = Sprite::createWithTexture(solid(Color4B(200, 100, 50, 255)));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Point(16, 16));
    sprite->setScale(2);      // 16 x 16 points
    sprite->setRotation(45);  // a diamond reaching 11.3 points from the centre
    sprite->setColor(Color3B(255, 128, 255));
    sprite->setOpacity(128);
    Image* image = drawInto(rt, sprite, 0, 0, 1, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 32);
    EXPECT_EQ(image->getHeight(), 32);

    // Inside: colour x tint, half over opaque blue (premultiplied "over").
    const Color4B inside(100, 25, 152, 255);
    // Tint first: (200, 100 * 128/255, 50) is about (200, 50, 50). Half of that is (100, 25, 25),
    // and the blue background adds 255 * 127/255 = 127, which makes 152. The tolerance of 3 takes
    // up the rounding in these steps.
    EXPECT_TRUE(colorNear(at(image, 16, 16), inside, 3));
    // On the diamond's points, outside the unrotated square: rotation happened.
    EXPECT_TRUE(colorNear(at(image, 16, 6), inside, 3));
    // The unrotated square ends 8 points from the centre and the diamond's tips reach 11.3, so a
    // probe 10 points out is hit only after rotation.
    EXPECT_TRUE(colorNear(at(image, 26, 16), inside, 3));
    // In the unrotated square's corners, outside the diamond: background.
    EXPECT_TRUE(colorNear(at(image, 9, 9), Color4B(0, 0, 255, 255), 1));
    EXPECT_TRUE(colorNear(at(image, 23, 23), Color4B(0, 0, 255, 255), 1));

    // On a transparent background the read back is straight alpha.
    Image* clear = drawInto(rt, sprite, 0, 0, 0, 0);
    // The target holds premultiplied (100, 25, 25, 128); dividing by the alpha gives back (200,
    // 50, 50). The corner must be exactly zero, which also shows that the blue of the first
    // drawing was cleared.
    EXPECT_TRUE(colorNear(at(clear, 16, 16), Color4B(200, 50, 50, 128), 3));
    EXPECT_TRUE(colorNear(at(clear, 9, 9), Color4B(0, 0, 0, 0), 0));
}

TEST_F(SceneDrawTest, RenderTextureOfImpossibleSizeIsNull) {
    // Zero, negative, too large both ways, and too large in one direction. 100000 x 100000 is
    // 10^10 pixels, more than a 32-bit int holds. 1 x 1048576 is only about a million pixels, so a
    // limit on the area alone would let it pass.
    const int sizes[][2] = {{0, 10}, {10, -1}, {100000, 100000}, {1, 1 << 20}};
    for (const auto& size : sizes)
        EXPECT_EQ(RenderTexture::create(size[0], size[1]), nullptr) << size[0] << "x" << size[1];
}

TEST_F(SceneDrawTest, RenderTextureSpriteShowsWhatWasDrawnTheRightWayUp) {
    RenderTexture* rt = RenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(64, 64));
    // A red bar along the bottom of the render texture.
    Sprite* bar = Sprite::createWithTexture(solid(Color4B(255, 0, 0, 255)));
    // The 8x8 texture becomes 64x16 points. Centred on (32, 8), it covers the full width and y
    // from 0 to 16.
    bar->setScaleX(8);
    bar->setScaleY(2);
    bar->setPosition(Point(32, 8));
    // Only the drawing is wanted here, so the returned image is ignored. The green background
    // marks what the bar does not cover.
    drawInto(rt, bar, 0, 1, 0, 1);
    // Shown on the frame, the bar stays at the bottom.
    Scene* scene = Scene::create();
    // Centred on the 64x64 frame, the render texture covers it exactly, so its points match frame
    // pixels.
    rt->setPosition(Point(32, 32));
    scene->addChild(rt);
    Renderer* r = Renderer::getInstance();
    r->beginFrame();
    scene->visit(*r, AffineTransform::identity(), 255);
    r->endFrame();
    Image* f = frame();
    // Upside down, these two colours would change places.
    EXPECT_TRUE(colorNear(framePixel(f, 32, 8), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(framePixel(f, 32, 56), Color4B(0, 255, 0, 255)));
    std::string path = scratchPath("rt.png");
    ASSERT_TRUE(rt->saveToFile(path));
    // The saved file goes through a path of its own, so its orientation is checked separately.
    Image saved;
    ASSERT_TRUE(saved.initWithFile(path));
    EXPECT_TRUE(colorNear(at(&saved, 32, 8), Color4B(255, 0, 0, 255)));
}

TEST_F(SceneDrawTest, FortySpritesOnOneTextureAreOneDrawCall) {
    GLView* view = GLView::getInstance();
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    // Held by the test: every frame drains the autorelease pool.
    RefPtr<Texture2D> atlas = solid(Color4B(255, 255, 255, 255), 16, 16);
    RefPtr<Texture2D> other = solid(Color4B(0, 255, 0, 255), 16, 16);
    struct Case {
        const char* name;
        int firstOther, lastOther;  // sprites [firstOther, lastOther) use the other texture
        unsigned drawCalls;
    };
    // The range is half open: (0, 0) selects no sprite and (10, 11) only number 10. That one
    // splits the row into sprites 0 to 9, itself, and 11 to 39, hence three calls. Its neighbours
    // touch it, as the sprites fill the grid edge to edge.
    const Case cases[] = {
        {"one texture", 0, 0, 1},
        {"second texture for the last half", 20, 40, 2},
        {"one sprite in the middle", 10, 11, 3},
    };
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        for (int i = 0; i < 40; ++i) {
            bool useOther = i >= c.firstOther && i < c.lastOther;
            Sprite* s = Sprite::createWithTexture(useOther ? other.get() : atlas.get());
            // Scaled by 0.5, a 16x16 sprite fills one 8x8 cell; the + 4 places its centre in the
            // middle of that cell.
            s->setPosition(Point(float(i % 8) * 8 + 4, float(i / 8) * 8 + 4));
            s->setScale(0.5f);
            // Opacities from 100 to 139, a different one for each sprite, must not split a batch.
            s->setOpacity(static_cast<unsigned char>(100 + i));
            scene->addChild(s);
        }
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);
        EXPECT_EQ(Renderer::getInstance()->getDrawCalls(), c.drawCalls) << c.name;
        EXPECT_EQ(Renderer::getInstance()->getQuadCount(), 40u) << c.name;
        // Ends this case's scene before the next one runs. The view is set again afterwards, so
        // every case starts like the first, with a view and a scene of its own.
        director->purge();
        director->setOpenGLView(view);
    }
}

TEST_F(SceneDrawTest, SpriteKeepsDrawingAfterItsTextureLeavesTheCache) {
    std::string path =
        writePng("held.png", 4, 4, Color4B(0, 255, 255, 255), Color4B(0, 255, 255, 255));
    Sprite* sprite = Sprite::create(path);
    ASSERT_NE(sprite, nullptr);
    // Keeps the sprite alive through the drain below, which drops the references held by the pool.
    sprite->retain();
    TextureCache::getInstance()->removeTextureForKey(path);
    TextureCache::getInstance()->removeAllTextures();
    // A lookup after removal must find nothing, which shows that the cache has really let go of
    // the texture.
    EXPECT_EQ(TextureCache::getInstance()->textureForKey(path), nullptr);
    AutoreleasePool::current().drain();  // only the sprite holds the texture now
    // Created after the drain, because an unretained object made earlier would be freed by it.
    RenderTexture* rt = RenderTexture::create(16, 16);
    sprite->setPosition(Point(8, 8));
    Image* image = drawInto(rt, sprite, 0, 0, 0, 1);
    EXPECT_TRUE(colorNear(at(image, 8, 8), Color4B(0, 255, 255, 255)));
    sprite->release();
}

TEST_F(SceneDrawTest, RenderTextureWorksAgainAfterContextLoss) {
    RenderTexture* rt = RenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    Sprite* sprite = Sprite::createWithTexture(solid(Color4B(255, 255, 0, 255)));
    sprite->setPosition(Point(8, 8));
    sprite->setScale(2);
    // The same Texture2D object is kept across context changes; only the GL name inside it may
    // differ afterwards.
    Texture2D* texture = sprite->getTexture();
    // A first drawing before any change, so that the GL objects have already been in use when the
    // context goes.
    drawInto(rt, sprite, 0, 0, 0, 1);

    // After a loss the host announced, after one it did not, and after the render
    // texture's own texture was re-made in the living context (a new texture name).
    enum class Change { AnnouncedLoss, SilentLoss, TextureRemade };
    GpuResourceRegistry& registry = GpuResourceRegistry::getInstance();
    // All three changes hit the same sprite and render texture one after the other, so each has to
    // leave them fit for the next.
    for (Change change : {Change::AnnouncedLoss, Change::SilentLoss, Change::TextureRemade}) {
        SCOPED_TRACE(change == Change::AnnouncedLoss ? "announced loss"
                     : change == Change::SilentLoss  ? "silent loss"
                                                     : "texture re-made");
        if (change == Change::TextureRemade) {
            // A framebuffer still attached to the old texture name would draw where the sprite no
            // longer looks, so the attachment has to follow the new name.
            ASSERT_TRUE(rt->getSprite()->getTexture()->initWithSize(16, 16));
        } else {
            // The announcement has to come while the old context still exists. The silent case
            // skips it, so recovery must work from contextRecreated alone, and that call in turn
            // needs the new context to be there.
            if (change == Change::AnnouncedLoss) registry.contextAboutToBeLost();
            ASSERT_TRUE(surface().recreateContext()) << surface().getError();
            registry.contextRecreated();
        }
        EXPECT_NE(texture->getName(), 0u);
        // Cleared to red, unlike the black used before the loop, so a sprite that fails to draw
        // shows up as red. At scale 2 the 8x8 sprite fills all 16x16 points, up to the top row at
        // y = 15.
        Image* image = drawInto(rt, sprite, 1, 0, 0, 1);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(colorNear(at(image, 8, 8), Color4B(255, 255, 0, 255)));
        EXPECT_TRUE(colorNear(at(image, 8, 15), Color4B(255, 255, 0, 255)));
        // The render texture's sprite shows the new content on the frame.
        Renderer* r = Renderer::getInstance();
        r->beginFrame();
        rt->setPosition(Point(8, 8));
        rt->visit(*r, AffineTransform::identity(), 255);
        r->endFrame();
        EXPECT_TRUE(colorNear(framePixel(frame(), 8, 8), Color4B(255, 255, 0, 255)));
    }
}

// Columns and rows of an image that hold any visible pixel.
struct InkBox {
    // Starting with a huge minimum and a maximum of -1 lets the first visible pixel set all four.
    // Without ink, pixels stays 0 and the minimum is above the maximum.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int pixels = 0;
    bool onlyRed = true;
};

InkBox inkOf(Image* image) {
    InkBox box;
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x) {
            Color4B p = image->getPixel(x, y);
            // Skips the faint, antialiased edges of glyphs, so the box encloses only pixels at
            // least about half opaque.
            if (p.a < 128) continue;
            ++box.pixels;
            box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
            // Up to 10 of green or blue is taken as rounding.
            if (p.g > 10 || p.b > 10) box.onlyRed = false;
        }
    return box;
}

TEST_F(SceneDrawTest, LabelRendersTextThroughFontconfig) {
    LabelTTF* label = LabelTTF::create("Kiro 123", "Helvetica", 20);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTexture(), nullptr);
    Size size = label->getContentSize();
    EXPECT_GT(size.width, 40);
    EXPECT_GT(size.height, 15);
    EXPECT_LT(size.height, 40);

    label->setColor(Color3B(255, 0, 0));
    RenderTexture* rt = RenderTexture::create(128, 64);
    label->setPosition(Point(64, 32));
    Image* image = drawInto(rt, label, 0, 0, 0, 0);
    InkBox ink = inkOf(image);
    EXPECT_GT(ink.pixels, 50);
    EXPECT_TRUE(ink.onlyRed);
    // The ink stays inside the label's box, centred on its position.
    EXPECT_GE(ink.minX, 64 - int(size.width / 2) - 1);
    EXPECT_LE(ink.maxX, 64 + int(size.width / 2) + 1);

    // Longer text is wider, a larger font taller, the empty string empty.
    LabelTTF* longer = LabelTTF::create("Kiro 123 456", "Helvetica", 20);
    LabelTTF* larger = LabelTTF::create("Kiro 123", "Helvetica", 40);
    EXPECT_GT(longer->getContentSize().width, size.width);
    // Twice the font size should give about twice the height; 1.5 leaves room for the metrics of
    // whichever font is found.
    EXPECT_GT(larger->getContentSize().height, size.height * 1.5f);
    label->setString("");
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    // An emptied label must be able to take text again.
    label->setString("again");
    EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(SceneDrawTest, LabelWrapsInsideFixedDimensions) {
    const std::string text = "one two three four five six seven";
    LabelTTF* single = LabelTTF::create("one", "Helvetica", 16);
    // A height of 0 leaves the box open downwards: the width stays at 80 and the height grows with
    // the number of lines.
    LabelTTF* wrapped = LabelTTF::create(text, "Helvetica", 16, Size(80, 0), TextAlignment::Left);
    ASSERT_TRUE(single && wrapped);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 80);
    EXPECT_GE(wrapped->getContentSize().height, single->getContentSize().height * 3);
    // A fixed box keeps its size whatever the text.
    LabelTTF* boxed = LabelTTF::create("x", "Helvetica", 16, Size(100, 50), TextAlignment::Right);
    EXPECT_EQ(boxed->getContentSize(), Size(100, 50));
    // Right alignment puts the ink at the right edge.
    RenderTexture* rt = RenderTexture::create(100, 50);
    boxed->setPosition(Point(50, 25));
    // The 100x50 box centred on (50, 25) covers the render texture exactly, so image columns are
    // box columns. A single "x" aligned left or centred would begin well before column 80.
    InkBox ink = inkOf(drawInto(rt, boxed, 0, 0, 0, 0));
    EXPECT_GT(ink.minX, 80);
}

TEST_F(SceneDrawTest, LabelSurvivesOddInput) {
    struct Case {
        const char* name;
        std::string text, font;
    };
    // In the broken text, 0xff and 0xfe never occur in UTF-8 and 0xc3 opens a two-byte sequence
    // that the string's end cuts off. The non-latin text has a three-byte and a four-byte
    // sequence. What is asked of each case is a label with a height that is not negative, whatever
    // glyphs it shows.
    const Case cases[] = {
        {"unknown font falls back", "abc", "No Such Font Family"},
        {"broken utf-8", std::string("a\xff\xfe b\xc3"), "Helvetica"},
        {"non-latin text", "\xe3\x81\x82 \xf0\x9f\x98\x80", "Helvetica"},
        {"only newlines", "\n\n", "Helvetica"},
        {"missing font file", "abc", "/nonexistent/font.ttf"},
        {"pattern syntax in the name", "abc", "Helvetica-Bold:size=1000"},
        {"empty font name", "abc", ""},
    };
    for (const Case& c : cases) {
        LabelTTF* label = LabelTTF::create(c.text, c.font, 14);
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_GE(label->getContentSize().height, 0) << c.name;
    }
    // Absurd sizes give no label instead of a gigantic bitmap.
    EXPECT_EQ(LabelTTF::create("abc", "Helvetica", 14, Size(1e12f, 1e12f), TextAlignment::Left),
              nullptr);
    EXPECT_EQ(LabelTTF::create(std::string(5000, 'W'), "Helvetica", 1e9f), nullptr);
    // Negative values are not refused like the huge ones: the label must still come out with a
    // visible width, so neither the font size nor the box can be taken literally.
    LabelTTF* negative =
        LabelTTF::create("abc", "Helvetica", -5, Size(-10, -10), TextAlignment::Center);
    ASSERT_NE(negative, nullptr);
    EXPECT_GT(negative->getContentSize().width, 0);
}

TEST_F(SceneDrawTest, LabelAtContentScaleTwoHasTwiceThePixels) {
    // Set before the label is created, so that its text is rasterised at the new scale.
    Director::getInstance()->setContentScaleFactor(2);
    LabelTTF* label = LabelTTF::create("Kiro", "Helvetica", 20);
    ASSERT_NE(label, nullptr);
    Texture2D* t = label->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->getPixelsWide(), label->getContentSize().width * 2, 1);
    EXPECT_NEAR(t->getPixelsHigh(), label->getContentSize().height * 2, 1);
    // Content size is in points and keeps halves: 85 pixels at scale 2 are 42.5 points. The checks
    // above allow one pixel for rounding to whole pixels, while this relation is exact.
    EXPECT_EQ(t->getContentSize(), Size(t->getPixelsWide() / 2.0f, t->getPixelsHigh() / 2.0f));
}

}  // namespace
