/*
 * Draws quads through the Renderer singleton on a live GLES context, then checks the result in two
 * ways: pixels read back from the frame, and the renderer's own counts of draw calls and quads. A
 * drawing test queues its quads between beginFrame and endFrame, and reads pixels and counts after
 * endFrame. Coordinates start at the bottom left of a 64x64 frame, and what is not drawn on is
 * expected to be opaque black. The counts matter as much as the colours, since batching may save
 * draw calls but must not change what lies on top.
 */
#include <GLES2/gl2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/GLTestSurface.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

using namespace stage;
using namespace kirotest;

namespace {

// A texture of w x h pixels, all one straight-alpha colour.
Texture2D* solidTexture(int w, int h, Color4B c,
                        Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888) {
    // Sized first: GCC 12 at -O3 warns (wrongly) about a growing insert here.
    std::vector<unsigned char> pixels(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = c.r, pixels[i + 1] = c.g, pixels[i + 2] = c.b, pixels[i + 3] = c.a;
    }
    Image* image = Image::create();
    if (!image->initWithRawData(pixels.data(), w, h, false)) return nullptr;
    // A failed upload comes back as null, so callers assert on the result before they queue a quad
    // with it.
    Texture2D* texture = Texture2D::create();
    return texture->initWithImage(image, format) ? texture : nullptr;
}

using RendererTest = GLTest;

// glGetString returns null when no context is current, so the null check also proves that the
// fixture has made one current.
TEST_F(RendererTest, ContextIsGLES2) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("OpenGL ES"), std::string::npos) << version;
}

TEST_F(RendererTest, SolidAndTexturedQuadsLandWhereTheirDesignPointsSay) {
    Renderer* r = Renderer::getInstance();
    Texture2D* red = solidTexture(4, 4, Color4B(255, 0, 0, 255));
    ASSERT_NE(red, nullptr);
    r->beginFrame();
    r->drawSolidQuad(rectQuad(0, 0, 32, 32, Color4B(0, 255, 0, 255)));  // bottom left
    r->drawQuad(red, rectQuad(32, 32, 32, 32), BlendFunc());            // top right
    r->endFrame();
    Image* img = frame();
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(colorNear(framePixel(img, 5, 5), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(framePixel(img, 50, 50), Color4B(255, 0, 0, 255)));
    // The two quadrants left undrawn pin down the orientation: with y flipped, green would turn up
    // at (5, 50) and red at (50, 5).
    EXPECT_TRUE(colorNear(framePixel(img, 50, 5), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colorNear(framePixel(img, 5, 50), Color4B(0, 0, 0, 255)));
    EXPECT_EQ(r->getDrawCalls(), 2u);
}

// Premultiplied "over" adds the source to the target times (1 - alpha). Red and green give 128 +
// 0, blue gives 128 + 255 * 127/255 = 255. Multiplying the source by its alpha a second time would
// give about (64, 64, 191) instead.
TEST_F(RendererTest, PremultipliedBlendOfHalfTransparentQuad) {
    Renderer* r = Renderer::getInstance();
    r->beginFrame();
    r->drawSolidQuad(rectQuad(0, 0, 64, 64, Color4B(0, 0, 255, 255)));
    // Half-transparent white, premultiplied: (128,128,128,128) over blue.
    r->drawSolidQuad(rectQuad(0, 0, 64, 64, Color4B(128, 128, 128, 128)));
    r->endFrame();
    EXPECT_TRUE(colorNear(framePixel(frame(), 32, 32), Color4B(128, 128, 255, 255)));
}

TEST_F(RendererTest, QuadsBatchWhileTextureAndBlendStayTheSame) {
    Renderer* r = Renderer::getInstance();
    Texture2D* a = solidTexture(2, 2, Color4B(255, 0, 0, 255));
    Texture2D* b = solidTexture(2, 2, Color4B(0, 0, 255, 255));
    ASSERT_TRUE(a && b);
    BlendFunc additive{GL_ONE, GL_ONE};
    struct Case {
        const char* name;
        std::vector<std::pair<Texture2D*, bool>> quads;  // texture, additive blend
        unsigned drawCalls;
    };
    // A new call starts where the texture or the blend changes. In "alternating" the quads stand
    // edge to edge and four calls are expected, while the overlap test further down leaves gaps of
    // 4 between its quads and expects them to merge. The long run of 20000 passes the limit of
    // 16383 once, which leaves 3617 quads for the second call.
    std::vector<Case> cases = {
        {"forty on one texture", std::vector<std::pair<Texture2D*, bool>>(40, {a, false}), 1},
        {"two runs", {{a, false}, {a, false}, {b, false}, {b, false}}, 2},
        {"alternating", {{a, false}, {b, false}, {a, false}, {b, false}}, 4},
        {"blend change splits", {{a, false}, {a, true}, {a, false}}, 3},
        // 16-bit indices reach 16383 quads; a longer run goes out in two calls.
        {"longer than one index buffer",
         std::vector<std::pair<Texture2D*, bool>>(20000, {a, false}), 2},
    };
    for (const Case& c : cases) {
        r->beginFrame();
        int i = 0;
        for (auto& [texture, add] : c.quads) {
            // Eight quads to a row: i = 9 lands at (8, 8). The integer division picks the row, so
            // it has to happen before the cast to float. From i = 64 on the rows lie above the
            // frame, yet these quads still count.
            r->drawQuad(texture, rectQuad(float(i % 8) * 8, float(i / 8) * 8, 8, 8),
                        add ? additive : BlendFunc());
            ++i;
        }
        r->endFrame();
        // Each case compares with its own number alone, so both counters must start from zero in
        // every frame.
        EXPECT_EQ(r->getDrawCalls(), c.drawCalls) << c.name;
        EXPECT_EQ(r->getQuadCount(), c.quads.size()) << c.name;
    }
}

// A diamond (a square turned 45 degrees) of the given radius around (cx, cy).
Quad diamondQuad(float cx, float cy, float r) {
    // Starting from a unit rectangle fills in the colour and texture coordinates; only the
    // positions are replaced. Bottom, right, top, left runs the same way round as bl, br, tr, tl,
    // so the winding stays that of a normal quad.
    Quad q = rectQuad(0, 0, 1, 1);
    q.bl.x = cx, q.bl.y = cy - r;  // bottom
    q.br.x = cx + r, q.br.y = cy;  // right
    q.tl.x = cx - r, q.tl.y = cy;  // left
    q.tr.x = cx, q.tr.y = cy + r;  // top
    return q;
}

// Joining an earlier batch moves a quad back in drawing order, past what was queued in between.
// That is harmless only if it overlaps none of those quads, so each case checks the number of
// calls and the colours together.
TEST_F(RendererTest, QuadsJoinAnEarlierBatchOnlyWhenNothingBetweenOverlapsThem) {
    Renderer* r = Renderer::getInstance();
    Texture2D* red = solidTexture(2, 2, Color4B(255, 0, 0, 255));
    Texture2D* blue = solidTexture(2, 2, Color4B(0, 0, 255, 255));
    ASSERT_TRUE(red && blue);
    struct Shape {
        Texture2D* texture;
        Quad quad;
    };
    struct Probe {
        int x, y;
        Color4B colour;
    };
    struct Case {
        const char* name;
        std::vector<Shape> shapes;
        unsigned drawCalls;
        std::vector<Probe> probes;  // frame pixels, origin bottom left
    };
    const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255);
    // For diamonds of radius 5, two overlap when |dx| + |dy| is below 10. Centres 10 and 19 give 9
    // + 9 = 18, so they are apart although their boxes, 5..15 and 14..24, overlap. Centres 19 and
    // 22 give 3 + 3 = 6, so the last red must stay a draw of its own. In the case of three
    // squares, (20, 20) lies in all of them and would turn blue if the two reds were merged.
    const std::vector<Case> cases = {
        {"apart, by turns: two draws",
         {{red, rectQuad(0, 0, 8, 8)},
          {blue, rectQuad(12, 0, 8, 8)},
          {red, rectQuad(24, 0, 8, 8)},
          {blue, rectQuad(36, 0, 8, 8)}},
         2,
         {{4, 4, kRed}, {16, 4, kBlue}, {28, 4, kRed}, {40, 4, kBlue}}},
        {"the last red lies over the blue: it stays on top",
         {{red, rectQuad(0, 0, 32, 32)},
          {blue, rectQuad(8, 8, 32, 32)},
          {red, rectQuad(16, 16, 32, 32)}},
         3,
         {{4, 4, kRed}, {12, 12, kBlue}, {20, 20, kRed}, {44, 44, kRed}}},
        {"boxes overlap, diamonds do not: two draws",
         {{red, diamondQuad(10, 10, 5)},
          {blue, diamondQuad(19, 19, 5)},
          {red, diamondQuad(28, 28, 5)}},
         2,
         {{10, 10, kRed}, {19, 19, kBlue}, {28, 28, kRed}}},
        {"diamonds overlap: three draws, the last on top",
         {{red, diamondQuad(10, 10, 5)},
          {blue, diamondQuad(19, 19, 5)},
          {red, diamondQuad(22, 22, 5)}},
         3,
         {{10, 10, kRed}, {17, 17, kBlue}, {21, 21, kRed}}},
    };
    for (const Case& c : cases) {
        r->beginFrame();
        for (const Shape& shape : c.shapes) r->drawQuad(shape.texture, shape.quad, BlendFunc());
        r->endFrame();
        EXPECT_EQ(r->getDrawCalls(), c.drawCalls) << c.name;
        Image* img = frame();
        ASSERT_NE(img, nullptr);
        for (const Probe& p : c.probes)
            EXPECT_TRUE(colorNear(framePixel(img, p.x, p.y), p.colour))
                << c.name << " at " << p.x << "," << p.y;
    }
}

// Both quads refer to the same texture object, so a renderer that looked at its content only at
// endFrame would paint both of them blue.
TEST_F(RendererTest, QueuedQuadKeepsTheContentItWasQueuedWith) {
    Renderer* r = Renderer::getInstance();
    Texture2D* texture = solidTexture(2, 2, Color4B(255, 0, 0, 255));
    ASSERT_NE(texture, nullptr);
    const unsigned char blue[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    r->beginFrame();
    r->drawQuad(texture, rectQuad(0, 0, 16, 16), BlendFunc());
    // New content while the first quad waits in the queue (a label's text changing).
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithRawData(blue, 2, 2, false));
    // Replaces the pixels of the same object while the red quad is still queued. The red quad must
    // reach the frame with the old content, whatever the order of upload and drawing.
    ASSERT_TRUE(texture->initWithImage(image));
    r->drawQuad(texture, rectQuad(32, 0, 16, 16), BlendFunc());
    r->endFrame();
    Image* img = frame();
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(colorNear(framePixel(img, 8, 8), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(framePixel(img, 40, 8), Color4B(0, 0, 255, 255)));
}

TEST_F(RendererTest, NullOrEmptyTextureDrawsNothing) {
    Renderer* r = Renderer::getInstance();
    // Created but never given an image, so there is nothing in it to draw.
    Texture2D* empty = Texture2D::create();
    r->beginFrame();
    r->drawQuad(nullptr, rectQuad(0, 0, 64, 64), BlendFunc());
    r->drawQuad(empty, rectQuad(0, 0, 64, 64), BlendFunc());
    r->endFrame();
    EXPECT_EQ(r->getDrawCalls(), 0u);
    EXPECT_TRUE(colorNear(framePixel(frame(), 32, 32), Color4B(0, 0, 0, 255)));
}

TEST_F(RendererTest, ShowAllViewportLetterboxesTheDesignArea) {
    // A 32x64 design area on the 64x64 frame: scale 1, bars of 16 pixels left and right.
    GLView::getInstance()->setDesignResolutionSize(32, 64, ResolutionPolicy::ShowAll);
    Renderer* r = Renderer::getInstance();
    r->beginFrame();
    r->drawSolidQuad(rectQuad(0, 0, 32, 64, Color4B(255, 255, 255, 255)));
    r->endFrame();
    Image* img = frame();
    // The design area covers frame columns 16 to 47. Columns 17 and 46 probe just inside its two
    // edges, 8 and 56 the middle of each bar.
    EXPECT_TRUE(colorNear(framePixel(img, 8, 32), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colorNear(framePixel(img, 17, 32), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(colorNear(framePixel(img, 46, 32), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(colorNear(framePixel(img, 56, 32), Color4B(0, 0, 0, 255)));
}

TEST_F(RendererTest, ScreenshotIsAReadablePng) {
    Renderer* r = Renderer::getInstance();
    r->beginFrame();
    r->drawSolidQuad(rectQuad(0, 32, 64, 32, Color4B(255, 255, 0, 255)));  // top half
    r->endFrame();
    std::string path = std::string(KIRO_BINARY_DIR) + "/render_screenshot_test.png";
    ASSERT_TRUE(r->saveScreenshot(path));
    Image back;
    // Loading the file again checks the encoding and the row order at once. GL reads rows from the
    // bottom up and a PNG stores them from the top down, so a missing flip would put the yellow
    // half at the bottom.
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_EQ(back.getWidth(), kWidth);
    EXPECT_EQ(back.getHeight(), kHeight);
    EXPECT_TRUE(colorNear(back.getPixel(10, 5), Color4B(255, 255, 0, 255)));  // top row
    EXPECT_TRUE(colorNear(back.getPixel(10, 60), Color4B(0, 0, 0, 255)));     // bottom row
    std::remove(path.c_str());
    // A path that cannot be opened has to be reported as false.
    EXPECT_FALSE(r->saveScreenshot("/nonexistent-dir/shot.png"));
}

TEST_F(RendererTest, RgbaFourFourFourFourTexturesLoadAndDraw) {
    // An odd size on purpose: a row of three 16-bit pixels is 6 bytes, not a multiple of GL's
    // default unpack alignment of 4, which sizes such as 4x4 would not exercise.
    Texture2D* t = solidTexture(3, 5, Color4B(255, 136, 0, 255), Texture2D::PixelFormat::RGBA4444);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(t->getPixelsWide(), 3);
    EXPECT_EQ(t->getPixelsHigh(), 5);
    Renderer* r = Renderer::getInstance();
    r->beginFrame();
    r->drawQuad(t, rectQuad(0, 0, 64, 64), BlendFunc());
    r->endFrame();
    // 136 is exactly 8/15 of 255, so it survives the 4-bit channel.
    EXPECT_TRUE(colorNear(framePixel(frame(), 32, 32), Color4B(255, 136, 0, 255)));
}

}  // namespace
