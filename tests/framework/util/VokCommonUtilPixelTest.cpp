// The pixel functions and the labels on a real GLES 2 context (Mesa through EGL).

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/render/GLTestSurface.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "framework/util/VokColor4B.h"
#include "framework/util/VokCommonUtil.h"
#include "framework/util/VokLabelUtils.h"

using kirotest::colorNear;
using stage::Color4B;

namespace {

// Tests here change two settings that outlast them, the content scale factor and the default alpha
// pixel format. Both go back to fixed values after a test, so the next one does not depend on the
// order of running.
class Pixels : public kirotest::GLTest {
  protected:
    void TearDown() override {
        stage::Director::getInstance()->setContentScaleFactor(1);
        stage::Texture2D::setDefaultAlphaPixelFormat(stage::Texture2D::PixelFormat::RGBA8888);
        // The base class goes last, so the settings are reset before it takes down what it set up.
        GLTest::TearDown();
    }
};

// A pixel grid as getPixcels gives it: grid[x][y].
using Grid = std::vector<std::vector<Color4B>>;

// Builds the nested form createSpriteWithPixcels takes: an outer array of columns, in each the
// VokColor4B entries by row. Tests remove or insert entries in the result to make gaps.
stage::Array* arrayOf(const Grid& grid) {
    stage::Array* columns = stage::Array::create();
    for (const auto& column : grid) {
        stage::Array* entries = stage::Array::create();
        for (const Color4B& c : column) {
            // A new object per pixel, since the arrays hold references and a shared one would give
            // all pixels the last colour.
            VokColor4B* color = VokColor4B::create();
            color->r = c.r, color->g = c.g, color->b = c.b, color->a = c.a;
            entries->addObject(color);
        }
        columns->addObject(entries);
    }
    return columns;
}

// Distinct opaque colours, made of blocks of block x block pixels of one colour each.
Grid blockGrid(int width, int height, int block) {
    Grid grid(width, std::vector<Color4B>(height));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            int bx = x / block, by = y / block;
            // With blocks of 2, pixel (5, 3) lies in block (2, 1) and gets red 140, green 90 and
            // blue 27 * 9 = 243. Larger grids wrap around: block column 11 gives red 590, stored
            // as 78. Steps of 50 and 60 do not repeat modulo 256 within the grids used here, so
            // two blocks never share a colour.
            grid[x][y] = Color4B(static_cast<unsigned char>(40 + 50 * bx),
                                 static_cast<unsigned char>(30 + 60 * by),
                                 static_cast<unsigned char>((bx * 7 + by * 13) * 9 % 256), 255);
        }
    }
    return grid;
}

// The sprite's whole texture read back, straight alpha, top row first.
stage::Image* readBack(stage::Sprite* sprite) {
    // Draws the sprite into a render texture of its own content size. The result is null if that
    // texture cannot be made, which callers check before they read pixels.
    const stage::Size size = sprite->getContentSize();
    stage::RenderTexture* rt =
        stage::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    // Leaving here is possible without restoring anything, as the sprite has not been moved yet.
    if (!rt) return nullptr;
    stage::Point saved = sprite->getPosition();
    // Half the size puts the sprite's centre in the middle of the target, so its whole area is
    // drawn. The caller's position comes back after the drawing.
    sprite->setPosition(size.width / 2, size.height / 2);
    // Clearing to transparent black keeps the sprite's own alpha: over an opaque colour, clear
    // pixels would read back as that colour.
    rt->beginWithClear(0, 0, 0, 0);
    sprite->visit(*stage::Renderer::getInstance(), stage::AffineTransform::identity(), 255);
    rt->end();
    sprite->setPosition(saved);
    return rt->newImage();
}

// The drawing the pixels are defined by, step by step: a 1 x 1 point colour layer per
// pixel into a render texture, that texture shown at 1 / f into a second one.
stage::Sprite* drawnLikeTheDefinition(const Grid& grid, float f) {
    // Takes a grid with at least one column, as the height is read from the first. The result is
    // the reference that the faster way of making the sprite is compared with.
    const int width = static_cast<int>(grid.size()), height = static_cast<int>(grid[0].size());
    stage::Renderer& renderer = *stage::Renderer::getInstance();
    stage::RenderTexture* first = stage::RenderTexture::create(width, height);
    first->begin();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            stage::ColorLayer* layer = stage::ColorLayer::create(grid[x][y], 1, 1);
            layer->setPosition(static_cast<float>(x), static_cast<float>(y));
            layer->visit(renderer, stage::AffineTransform::identity(), 255);
        }
    }
    first->end();
    stage::Sprite* sprite = stage::Sprite::createWithTexture(first->getSprite()->getTexture());
    // The halves are integer divisions and belong to the definition. For 11 pixels at f = 2 the
    // centre is 5 / 2 = 2.5 points, not 2.75, and the target below is 5.5 cut to 5 points wide.
    sprite->setPosition((width / 2) / f, (height / 2) / f);
    sprite->setScale(1 / f);
    stage::RenderTexture* second =
        stage::RenderTexture::create(static_cast<int>(width / f), static_cast<int>(height / f));
    second->begin();
    sprite->visit(renderer, stage::AffineTransform::identity(), 255);
    second->end();
    return stage::Sprite::createWithTexture(second->getSprite()->getTexture());
}

}  // namespace

TEST_F(Pixels, GetPixcelsIndexesColumnsThenRows) {
    // 3 x 2 pixels, stored row by row; each channel says where it is.
    std::vector<unsigned char> data;
    // Pixel (2, 1) becomes 12, 21, 99, 5. Swapped indexes would exchange the tens and twenties,
    // and the unequal sides show in the counts. The alphas run from 0 to 5, so colours multiplied
    // by alpha would come out near zero instead of as stored.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            data.insert(data.end(),
                        {static_cast<unsigned char>(10 + x), static_cast<unsigned char>(20 + y), 99,
                         static_cast<unsigned char>(x * 2 + y)});
    stage::Image* image = stage::Image::create();
    ASSERT_TRUE(image->initWithRawData(data.data(), 3, 2, true));

    stage::Array* pixels = VokCommonUtil::getPixcels(image);
    ASSERT_EQ(pixels->count(), 3u);
    for (int x = 0; x < 3; ++x) {
        auto* column = pixels->at<stage::Array>(x);
        ASSERT_EQ(column->count(), 2u);
        for (int y = 0; y < 2; ++y) {
            auto* c = column->at<VokColor4B>(y);
            EXPECT_EQ(c->r, 10 + x);
            EXPECT_EQ(c->g, 20 + y);
            EXPECT_EQ(c->b, 99);
            EXPECT_EQ(c->a, x * 2 + y);
        }
    }
    // Null and an image without data both give an empty array, so callers can ask for the count
    // without a null check.
    EXPECT_EQ(VokCommonUtil::getPixcels(nullptr)->count(), 0u);
    EXPECT_EQ(VokCommonUtil::getPixcels(stage::Image::create())->count(), 0u);

    // A new colour starts as transparent black.
    VokColor4B* fresh = VokColor4B::create();
    EXPECT_EQ(fresh->r + fresh->g + fresh->b + fresh->a, 0);
}

TEST_F(Pixels, SpriteOfPixelsShowsThemAtEachPointAtScaleOne) {
    Grid grid = blockGrid(8, 6, 1);
    // Three pixels replace the blocks' opaque colours: one clear, one half covering and one opaque
    // that matches none of its neighbours, to catch a result shifted by a pixel.
    grid[2][3] = Color4B(0, 0, 0, 0);        // shows the background
    grid[5][1] = Color4B(255, 0, 0, 128);    // half over it
    grid[6][4] = Color4B(10, 200, 30, 255);  // a neighbour of its own
    stage::Sprite* sprite = VokCommonUtil::createSpriteWithPixcels(arrayOf(grid), 8, 6);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), stage::Size(8, 6));
    // A position away from the origin shows that the points asked for count from the sprite, not
    // from its parent.
    sprite->setPosition(100, 100);

    const Color4B background(0, 0, 255, 255);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 6; ++y) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            Color4B expected = grid[x][y];
            if (x == 2 && y == 3) expected = background;
            // Red at alpha 128 over blue: 255 * 128 / 255 = 128 red, and 255 * 127 / 255 = 127 of
            // the blue remains.
            if (x == 5 && y == 1) expected = Color4B(128, 0, 127, 255);
            // The point's y is the grid's row index. The tolerance of 1 allows for rounding in the
            // blending.
            EXPECT_TRUE(colorNear(
                VokCommonUtil::checkSpritePixcelColor(
                    sprite, stage::Point(static_cast<float>(x), static_cast<float>(y)), background),
                expected, 1));
        }
    }
    // The sprite is back where it was.
    EXPECT_EQ(sprite->getPosition(), stage::Point(100, 100));
}

TEST_F(Pixels, SpriteOfPixelsShowsThemAtEachPointAtScaleTwo) {
    // Set before the sprite is made, because its size in points follows from the factor.
    stage::Director::getInstance()->setContentScaleFactor(2);
    // Blocks of 2 x 2 pixels: one point of the sprite each.
    const Grid grid = blockGrid(8, 6, 2);
    stage::Sprite* sprite = VokCommonUtil::createSpriteWithPixcels(arrayOf(grid), 8, 6);
    ASSERT_NE(sprite, nullptr);
    // 8 x 6 pixels over a factor of 2 are 4 x 3 points, while the texture keeps the full pixel
    // count.
    EXPECT_EQ(sprite->getContentSize(), stage::Size(4, 3));
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(sprite->getTexture()->getPixelsHigh(), 6);
    for (int bx = 0; bx < 4; ++bx) {
        for (int by = 0; by < 3; ++by) {
            SCOPED_TRACE(testing::Message() << "(" << bx << ", " << by << ")");
            // Point (3, 2) covers the block that starts at grid[6][4]. Its four pixels share one
            // colour, so it does not matter which of them is read and the match can be exact.
            EXPECT_TRUE(
                colorNear(VokCommonUtil::checkSpritePixcelColor(
                              sprite, stage::Point(static_cast<float>(bx), static_cast<float>(by)),
                              Color4B(0, 0, 0, 255)),
                          grid[bx * 2][by * 2], 0));
        }
    }
}

TEST_F(Pixels, UploadedPixelsEqualTheColourLayerDrawing) {
    // Single pixels, half-transparent ones and a missing pixel, at the scale factors
    // that take the upload and at one that draws.
    Grid grid = blockGrid(12, 10, 1);
    // Row 3 goes from clear to nearly opaque in steps of 23. The last alpha is 11 * 23 = 253, so
    // none wraps around.
    for (int x = 0; x < 12; ++x)
        grid[x][3] = Color4B(250, 120, 7, static_cast<unsigned char>(x * 23));
    // The uneven sizes test the rounding: 11 pixels at factor 2 are 5.5 points, and 10 pixels at
    // 1.5 are 6.67 points, which the reference cuts to 6.
    struct Case {
        float scale;
        int width, height;
    } cases[] = {{1, 12, 10}, {2, 12, 10}, {2, 11, 10}, {1.5f, 12, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.scale << ", " << c.width << "x" << c.height);
        // Set before either sprite is made, so both are built and read back at the same factor.
        stage::Director::getInstance()->setContentScaleFactor(c.scale);
        // Narrower cases use the first columns of the grid; the height is 10 in all of them.
        Grid part(grid.begin(), grid.begin() + c.width);
        stage::Sprite* made =
            VokCommonUtil::createSpriteWithPixcels(arrayOf(part), c.width, c.height);
        stage::Sprite* reference = drawnLikeTheDefinition(part, c.scale);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(made->getContentSize(), reference->getContentSize());
        stage::Image* got = readBack(made);
        stage::Image* want = readBack(reference);
        ASSERT_NE(got, nullptr);
        ASSERT_NE(want, nullptr);
        // The loop below takes its bounds from one image and reads both, so a difference in size
        // has to end the test here.
        ASSERT_EQ(got->getWidth(), want->getWidth());
        ASSERT_EQ(got->getHeight(), want->getHeight());
        // Counting gives one failure with the number of wrong pixels instead of a message for
        // each.
        int differing = 0;
        for (int y = 0; y < got->getHeight(); ++y)
            for (int x = 0; x < got->getWidth(); ++x)
                if (!colorNear(got->getPixel(x, y), want->getPixel(x, y), 1)) ++differing;
        EXPECT_EQ(differing, 0);
    }

    // A 16-bit default format does not coarsen the pixels.
    stage::Director::getInstance()->setContentScaleFactor(1);
    // With 4 bits a channel moves in steps of 17. The green of grid[4][5] is 330 wrapped to 74,
    // which would become 68 or 85 and fail the exact comparison below.
    stage::Texture2D::setDefaultAlphaPixelFormat(stage::Texture2D::PixelFormat::RGBA4444);
    stage::Sprite* sprite = VokCommonUtil::createSpriteWithPixcels(arrayOf(grid), 12, 10);
    EXPECT_TRUE(colorNear(
        VokCommonUtil::checkSpritePixcelColor(sprite, stage::Point(4, 5), Color4B(0, 0, 0, 255)),
        grid[4][5], 0));
}

TEST_F(Pixels, MissingOrWrongEntriesAreTransparent) {
    Grid grid = blockGrid(4, 4, 1);
    stage::Array* pixels = arrayOf(grid);
    // The entries behind the gap move up: row 2 now holds what was in row 3, and row 3 has none.
    // Row 1 is untouched and is checked below as the intact neighbour.
    pixels->at<stage::Array>(1)->removeObjectAtIndex(2);  // column 1 ends at row 2
    pixels->removeObjectAtIndex(3);                       // no column 3
    // An array where a colour belongs. It pushes column 0 down by one, so that column now has five
    // entries for a height of 4.
    pixels->at<stage::Array>(0)->insertObject(stage::Array::create(), 0);
    stage::Sprite* sprite = VokCommonUtil::createSpriteWithPixcels(pixels, 4, 4);
    ASSERT_NE(sprite, nullptr);
    // Not black, so a gap that lets the background through can be told from one filled with opaque
    // black.
    const Color4B background(9, 8, 7, 255);
    EXPECT_TRUE(
        colorNear(VokCommonUtil::checkSpritePixcelColor(sprite, stage::Point(0, 0), background),
                  background, 0));
    EXPECT_TRUE(
        colorNear(VokCommonUtil::checkSpritePixcelColor(sprite, stage::Point(1, 1), background),
                  grid[1][1], 0));
    EXPECT_TRUE(
        colorNear(VokCommonUtil::checkSpritePixcelColor(sprite, stage::Point(1, 3), background),
                  background, 0));
    EXPECT_TRUE(
        colorNear(VokCommonUtil::checkSpritePixcelColor(sprite, stage::Point(3, 0), background),
                  background, 0));
    // Outside the sprite: the background.
    EXPECT_TRUE(
        colorNear(VokCommonUtil::checkSpritePixcelColor(sprite, stage::Point(10, 10), background),
                  background, 0));

    // Without an array or with a zero width there is no sprite at all, unlike the gaps above,
    // which still give one.
    EXPECT_EQ(VokCommonUtil::createSpriteWithPixcels(nullptr, 4, 4), nullptr);
    EXPECT_EQ(VokCommonUtil::createSpriteWithPixcels(pixels, 0, 4), nullptr);
    // With no sprite to draw, the background is the answer.
    EXPECT_TRUE(
        colorNear(VokCommonUtil::checkSpritePixcelColor(nullptr, stage::Point(0, 0), background),
                  background, 0));
}

TEST(Labels, HelveticaIsAMetricCompatibleFace) {
    // The lookup below spells the name out, so it stands for the labels only while this holds.
    ASSERT_EQ(VokLabelUtils::fontName, "Helvetica");
    // A configuration of the test's own, the same lookup the labels make; the process's
    // current one belongs to the engine, which finishes it at exit.
    FcConfig* config = FcInitLoadConfigAndFonts();
    ASSERT_NE(config, nullptr);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Helvetica"));
    // Both substitutions must come before the match: the first applies the configuration's
    // aliases, which can map Helvetica to a substitute, the second fills in defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Fontconfig returns the closest font it has even if none bears the name, so success alone
    // proves nothing and the family has to be checked.
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcChar8* family = nullptr;
    std::string name;
    if (found && FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch)
        name = reinterpret_cast<const char*>(family);
    // The family string belongs to this pattern, which is why it was copied into name first.
    if (found) FcPatternDestroy(found);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    // Not a fallback such as DejaVu Sans: a face with Helvetica's metrics.
    const std::set<std::string> compatible = {"Nimbus Sans", "Nimbus Sans L", "Liberation Sans",
                                              "Arial",       "Helvetica",     "TeX Gyre Heros"};
    // If nothing was found the name is empty, which is not in the set either.
    EXPECT_TRUE(compatible.count(name)) << name;
}

namespace {

// Keeps the senders in the order of the calls, so a test sees who called as well as how often.
class Tapped : public stage::Ref {
  public:
    void onTap(stage::Ref* sender) { senders.push_back(sender); }
    std::vector<stage::Ref*> senders;
};

}  // namespace

TEST_F(Pixels, LabelsUseTheFrameworkFontAndSizes) {
    struct Case {
        stage::LabelTTF* label;
        float size;
    } cases[] = {
        {VokLabelUtils::createTitleLabel("Title"), 20},
        {VokLabelUtils::createEtcLabel("etc"), 16},
        {VokLabelUtils::createEtcLabel("etc", 31), 31},
        {VokLabelUtils::createEtcLabel("boxed", 12, stage::Size(100, 40),
                                       stage::TextAlignment::Right),
         12},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.label, nullptr);
        EXPECT_EQ(c.label->getFontName(), "Helvetica");
        EXPECT_FLOAT_EQ(c.label->getFontSize(), c.size);
        // A width above zero shows that the text was laid out.
        EXPECT_GT(c.label->getContentSize().width, 0);
    }
    // A label given a box takes the box's size, whatever the text needs.
    EXPECT_EQ(cases[3].label->getContentSize(), stage::Size(100, 40));
    // Larger text, larger label.
    EXPECT_GT(cases[0].label->getContentSize().height, cases[1].label->getContentSize().height);
    // A null text still gives a label.
    EXPECT_NE(VokLabelUtils::createEtcLabel(nullptr), nullptr);

    stage::RefPtr<Tapped> target(new Tapped());
    // The object starts with one reference and the RefPtr adds its own. Giving up the first leaves
    // the RefPtr to free the object at the end of the test.
    target->release();
    stage::MenuItemLabel* white =
        VokLabelUtils::createMenuItemLabel("go", target.get(), STAGE_MENU(Tapped::onTap));
    stage::MenuItemLabel* red = VokLabelUtils::createMenuItemLabel(
        "stop", target.get(), STAGE_MENU(Tapped::onTap), stage::Color3B(255, 0, 0));
    ASSERT_NE(white, nullptr);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(white->getLabel()->getColor(), stage::Color3B(255, 255, 255));
    EXPECT_EQ(red->getLabel()->getColor(), stage::Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(static_cast<stage::LabelTTF*>(red->getLabel())->getFontSize(), 16);
    // Activated in the opposite order of creation, so the list shows the order of the calls and
    // that an item passes itself as the sender.
    red->activate();
    white->activate();
    EXPECT_EQ(target->senders, (std::vector<stage::Ref*>{red, white}));
}
