// Frames drawn by the director on real GLES 2: sprites' texture rectangles, flip,
// colour and opacity, and the fade transition through black.

#include "engine/director/Director.h"
#include "engine/render/GLTestSurface.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "support/StageDriver.h"

using namespace stage;
using kirotest::colorNear;

namespace {

class SceneFrameTest : public kirotest::GLTest {
  protected:
    // The GL setup comes first so that the view exists when the director is given it. The purge
    // clears whatever an earlier test left in the shared director.
    void SetUp() override {
        GLTest::SetUp();
        Director::getInstance()->purge();
        Director::getInstance()->setOpenGLView(GLView::getInstance());
    }
    // The reverse order of SetUp: the director lets go of its scenes and their textures while the
    // GL context that owns them is still there.
    void TearDown() override {
        Director::getInstance()->purge();
        GLTest::TearDown();
    }
    // 2 x 2 texels, top row first: red, green / blue, white; sampled nearest.
    static Texture2D* quadrants() {
        const unsigned char rgba[] = {255, 0, 0,   255, 0,   255, 0,   255,
                                      0,   0, 255, 255, 255, 255, 255, 255};
        Image* image = Image::create();
        image->initWithRawData(rgba, 2, 2, true);
        Texture2D* texture = Texture2D::create();
        texture->initWithImage(image);
        // Linear filtering would blend the four colours across the enlarged sprites, and the pixel
        // checks would no longer find pure ones.
        texture->setAliasTexParameters();
        return texture;
    }
    // Takes the frame anew on each call, so it shows the latest step. As in the scene, y counts
    // upwards: the flipped sprite's top row is found at y 21 and its bottom row at y 11.
    static Color4B pixel(int x, int y) { return framePixel(frame(), x, y); }
    kirotest::StageDriver driver;
};

}  // namespace

TEST_F(SceneFrameTest, SpritesShowTheirTextureRectangleTintedAndFaded) {
    Texture2D* texture = quadrants();
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(0, 0, 64, 255)));

    // Texture rectangles count from the top row down, unlike scene positions. One texel scaled by
    // 20 covers x 6 to 26 and y 38 to 58, so (16, 48) is its middle.
    Sprite* green = Sprite::createWithTexture(texture, Rect(1, 0, 1, 1));  // top-right texel
    green->setScale(20);
    green->setPosition(Point(16, 48));
    scene->addChild(green);

    Sprite* flipped = Sprite::createWithTexture(texture);
    // The sampling points below rest on this size: 2 texels scaled by 10 cover 20 pixels around
    // (48, 16), which puts the texel centres at x 43 and 53, y 11 and 21.
    ASSERT_EQ(flipped->getContentSize(), Size(2, 2));
    flipped->setFlipX(true);
    flipped->setScale(10);
    flipped->setPosition(Point(48, 16));
    scene->addChild(flipped);

    // Tinting multiplies the texel's colour, so a white one shows the tint itself.
    Sprite* tinted = Sprite::createWithTexture(texture, Rect(1, 1, 1, 1));  // white texel
    tinted->setColor(Color3B(255, 0, 0));
    tinted->setOpacity(128);
    tinted->setScale(20);
    tinted->setPosition(Point(16, 16));
    scene->addChild(tinted);

    Director::getInstance()->runWithScene(scene);
    driver.step(1);
    EXPECT_TRUE(colorNear(pixel(16, 48), Color4B(0, 255, 0, 255)));
    // Mirrored: the right column shows on the left.
    EXPECT_TRUE(colorNear(pixel(43, 21), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(pixel(53, 21), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixel(43, 11), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(colorNear(pixel(53, 11), Color4B(0, 0, 255, 255)));
    // Red at half opacity over the dark blue layer, premultiplied.
    EXPECT_TRUE(colorNear(pixel(16, 16), Color4B(128, 0, 32, 255), 3));
    // No sprite covers this point, so only the layer shows.
    EXPECT_TRUE(colorNear(pixel(32, 32), Color4B(0, 0, 64, 255)));

    // Paused, frames are still drawn.
    Director::getInstance()->pause();
    // Moved by hand, since a paused director advances no actions. The new place must show the
    // sprite and the old one the layer again, which proves that a whole new frame was drawn.
    green->setPosition(Point(48, 48));
    driver.step(1);
    EXPECT_TRUE(colorNear(pixel(48, 48), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(pixel(16, 48), Color4B(0, 0, 64, 255)));
}

TEST_F(SceneFrameTest, FadeGoesThroughBlack) {
    Scene* outgoing = Scene::create();
    outgoing->addChild(ColorLayer::create(Color4B(0, 0, 200, 255)));
    Director::getInstance()->runWithScene(outgoing);
    // Lets the outgoing scene start running, so that the fade has something to fade from.
    driver.step(1);
    Scene* incoming = Scene::create();
    incoming->addChild(ColorLayer::create(Color4B(200, 200, 200, 255)));
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, incoming));

    struct Step {
        int frames;  // since the fade started
        Color4B expected;
    };
    int done = 0;
    // The first half of the 60 frames darkens the old scene and the second half brightens the new
    // one. At frame 15 the old scene is half way to black, 200 * 0.5 = 100; at frame 45 the new
    // one is half way up.
    for (const Step& s : std::vector<Step>{{15, Color4B(0, 0, 100, 255)},
                                           {30, Color4B(0, 0, 0, 255)},
                                           {45, Color4B(100, 100, 100, 255)},
                                           {60, Color4B(200, 200, 200, 255)}}) {
        SCOPED_TRACE(s.frames);
        // The table holds totals, so only the frames since the last check are stepped: 15 each
        // time.
        driver.step(s.frames - done);
        done = s.frames;
        EXPECT_TRUE(colorNear(pixel(32, 32), s.expected, 4));
    }
    // Once the fade is over the director must run the new scene itself, no longer the transition
    // that wrapped it.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming);
}
