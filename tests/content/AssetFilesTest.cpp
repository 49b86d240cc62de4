/*
 * Checks the pictures and sounds under Resources for what the game needs of them: size, visible
 * art, exact decoding, length and loop data. sheets() joins a fixed table of rectangles with the
 * thumbnail cells the item catalogue names, sounds() lists lengths, and the tests load the listed
 * files through PngImage or Mp3Info. Rectangles are in points and the images hold two pixels to a
 * point, so coverage() and the size checks double them. Code that walks the catalogue drains the
 * autorelease pool once it is done with the items.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Mp3Info.h"
#include "PngImage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "game/catalogue/KiroItem.h"
#include "game/catalogue/KiroUtil.h"

namespace {

// The tables below and the catalogue give paths relative to Resources; this turns them into paths
// in the source tree.
std::string resource(const std::string& path) {
    return std::string(KIRO_SOURCE_DIR) + "/Resources/" + path;
}

// In pixels a cut is twice as large: {82, 0, 82, 82} covers columns 164 to 327 and rows 0 to 163
// of the file.
struct Cut {
    double x, y, w, h;  // points from the sheet's top-left corner
};

// One image file with the rectangles to check on it. Cells of the same path are gathered in one
// entry, so the test decodes a shared sheet once.
struct Sheet {
    std::string path;
    std::vector<Cut> cuts;
};

// Every sheet the screens cut from, with every rectangle they cut.
std::vector<Sheet> sheets() {
    std::vector<Sheet> s = {
        {"Kiro/images/kiro_tc_background.png", {{0, 0, 320, 480}}},
        {"Kiro/images/kiro_ouchi.png", {{0, 0, 320, 480}}},
        {"Kiro/images/kiro_tc_title.png",
         {{0, 0, 320, 235}, {320, 0, 320, 235}, {640, 0, 320, 235}}},
        {"Kiro/images/kiro_tc_buttons.png",
         {{0, 0, 82, 82},
          {82, 0, 82, 82},
          {0, 82, 82, 82},
          {82, 82, 82, 82},
          {0, 164, 82, 82},
          {82, 164, 82, 82},
          {164, 0, 148, 30},
          {164, 30, 148, 30},
          {312, 0, 50, 50},
          {362, 0, 50, 50},
          {164, 90, 25, 25},
          {189, 90, 20, 20}}},
        {"Kiro/images/kiro_tc_startbutton.png", {{0, 0, 134, 56}, {0, 56, 134, 56}}},
        {"Kiro/images/kiro_ouchi_btn.png", {{0, 0, 40, 40}, {40, 0, 40, 40}}},
        {"Kiro/images/kiro_mn_background.png",
         {{0, 0, 320, 480}, {320, 0, 320, 480}, {640, 0, 320, 480}}},
        {"Kiro/images/kiro_mn_bar.png",
         {{0, 0, 320, 50},    {0, 50, 320, 46},    {320, 0, 320, 50},   {320, 50, 320, 46},
          {640, 0, 320, 50},  {640, 50, 320, 46},  {0, 96, 320, 40},    {0, 136, 320, 40},
          {0, 176, 320, 40},  {320, 96, 320, 40},  {320, 136, 320, 40}, {320, 176, 320, 40},
          {640, 96, 320, 40}, {640, 136, 320, 40}, {0, 216, 40, 40},    {40, 216, 40, 40},
          {80, 216, 40, 40},  {120, 216, 40, 40},  {160, 216, 150, 36}, {310, 216, 150, 36}}},
        // The page backdrop grows by 190 points for each of up to three extra rows.
        {"Kiro/images/kiro_mn_clear.png", {{0, 0, 310, 380 + 190 * 3}}},
        {"Kiro/images/kiro_ma_buttons.png",
         {{0, 0, 220, 112},
          {220, 0, 236, 236},
          {456, 0, 168, 68},
          {624, 0, 168, 68},
          {456, 68, 168, 68},
          {624, 68, 168, 68}}},
        {"Kiro/images/kiro_ma_dialog_back.png",
         {{0, 0, 260, 230},
          {464, 0, 46, 46},
          {464, 46, 46, 46},
          {260, 0, 204, 68},
          {260, 68, 204, 68},
          {260, 136, 204, 68},
          {260, 204, 204, 68},
          {0, 230, 49, 50},
          {50, 230, 49, 50}}},
        {"Kiro/images/kiro_ma_dot.png",
         {{0, 0, 28, 28}, {28, 0, 28, 28}, {56, 0, 28, 28}, {84, 0, 26, 26}}},
        {"Kiro/images/kiro_ma_line_b.png", {{0, 0, 100, 4}}},
        {"Kiro/images/kiro_ma_line_w.png", {{0, 0, 100, 4}}},
        {"Kiro/images/kiro_ma_line_g.png", {{0, 0, 100, 4}}},
        {"Kiro/images/kiro_ma_white.png", {{0, 0, 320, 480}}},
        {"DefaultLum3rd.png", {{0, 0, 320, 480}}},
        {"DefaultCollabo3rd.png", {{0, 0, 320, 480}}},
    };
    // Thumbnails: each item's cell on the sheet its catalogue entry names.
    stage::Array* items = KiroUtil::getAllItemList();
    // The catalogue decides which thumbnail sheets are checked, so a new item is covered without a
    // change to the table above.
    for (stage::Ref* object : *items) {
        auto* item = static_cast<KiroItem*>(object);
        std::string path = item->getThumbFileName();
        // The thumb position is a column and a row, not a distance: position (2, 1) gives the cell
        // at (224, 168) points, which is pixel (448, 336).
        Cut cell{112 * item->getThumbPos().x, 168 * item->getThumbPos().y, 112, 168};
        bool added = false;
        for (Sheet& sheet : s) {
            if (sheet.path == path) sheet.cuts.push_back(cell), added = true;
        }
        // The first item on a sheet creates its entry; later items find it by path in the loop
        // above and add their cell to it.
        if (!added) s.push_back({path, {cell}});
    }
    // The entries in s hold their own strings and numbers, so nothing in the result refers to the
    // catalogue's objects. The items may be gone after this line and must not be used below it.
    stage::AutoreleasePool::current().drain();
    return s;
}

// A rectangle with hardly any visible pixel is a sign of art drawn in the wrong place.
double coverage(const PngImage& image, const Cut& cut) {
    // Edges are doubled to pixels and cut to whole numbers; x1 and y1 are one past the last pixel.
    int x0 = static_cast<int>(cut.x * 2), y0 = static_cast<int>(cut.y * 2);
    int x1 = static_cast<int>((cut.x + cut.w) * 2), y1 = static_cast<int>((cut.y + cut.h) * 2);
    long visible = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
        // The fourth byte is alpha, and a pixel counts as visible at any alpha above 0. This loop
        // has no bounds check of its own, so the caller must first make sure that the rectangle
        // lies on the image.
        for (int x = x0; x < x1; ++x, ++all) visible += image.at(x, y)[3] > 0;
    }
    // An empty rectangle gives 0 instead of a division by zero, and so fails a check that asks for
    // more than some share.
    return all ? static_cast<double>(visible) / all : 0;
}

TEST(AssetFilesTest, EverySheetHoldsArtAtEveryRectangleTheScreensCut) {
    for (const Sheet& sheet : sheets()) {
        SCOPED_TRACE(sheet.path);
        PngImage image;
        ASSERT_TRUE(image.load(resource(sheet.path)));
        for (const Cut& cut : sheet.cuts) {
            SCOPED_TRACE(testing::Message()
                         << "(" << cut.x << ", " << cut.y << ", " << cut.w << ", " << cut.h << ")");
            // These two have to be ASSERTs and come before coverage(): with an EXPECT the test
            // would go on and read pixels beyond the image.
            ASSERT_GE(image.width, (cut.x + cut.w) * 2);
            ASSERT_GE(image.height, (cut.y + cut.h) * 2);
            // For an 82 x 82 point button, 164 x 164 = 26896 pixels, at least 538 must be visible.
            EXPECT_GT(coverage(image, cut), 0.02);
        }
    }
}

// A full screen is 320 x 480 points, hence 640 x 960 pixels. The pixels themselves are not looked
// at here, so loadSize is enough.
TEST(AssetFilesTest, EveryPictureOfTheCatalogueIsAFullScreenImage) {
    stage::Array* items = KiroUtil::getAllItemList();
    for (stage::Ref* object : *items) {
        auto* item = static_cast<KiroItem*>(object);
        for (const std::string& path : {item->getImgFileName(), item->getImgCompleteFileName()}) {
            PngImage image;
            ASSERT_TRUE(image.loadSize(resource(path))) << path;
            EXPECT_EQ(image.width, 640) << path;
            EXPECT_EQ(image.height, 960) << path;
        }
    }
    stage::AutoreleasePool::current().drain();
}

// These images are used whole, so there is no table of cuts: each must load and show something on
// more than 5 % of its area.
TEST(AssetFilesTest, WholeImagesExistAndDecode) {
    const char* files[] = {
        "Kiro/images/tavi/tavi_cr.png",
        "Kiro/images/tavi/tavi_rogo.png",
        "Kiro/images/tavi/bnr_top.png",
        "Kiro/images/tavi/bnr_top_on.png",
        "Kiro/images/tavi/bnr_clear.png",
        "Kiro/images/tavi/bnr_clear_on.png",
        "xobnewssdk/images/orvel_btn_checkA.png",
        "xobnewssdk/images/orvel_btn_checkB.png",
        "xobnewssdk/images/orvel_btn_checkB_on.png",
        "xobnewssdk/images/orvel_btn_DL.png",
        "xobnewssdk/images/orvel_btn_DL_on.png",
        "xobnewssdk/images/orvel_btn_WEB.png",
        "xobnewssdk/images/orvel_btn_WEB_on.png",
        "xobnewssdk/images/orvel_btn_close.png",
        "xobnewssdk/images/orvel_btn_close_on.png",
    };
    for (const char* file : files) {
        PngImage image;
        ASSERT_TRUE(image.load(resource(file))) << file;
        EXPECT_GT(image.width, 0) << file;
        PngImage whole = image;
        // coverage() takes points, so the pixel size is halved first. Dividing by 2.0 keeps odd
        // sizes whole: 101 pixels become 50.5 points and are doubled back to 101.
        EXPECT_GT(coverage(whole, {0, 0, image.width / 2.0, image.height / 2.0}), 0.05) << file;
    }
}

// The art is stored as palette PNGs where that looks the same, truecolour elsewhere, at
// whatever bit depth the palette needs: the game's decoder must give every committed picture
// the pixels a plain decoder reads, premultiplied.
TEST(AssetFilesTest, TheGameDecodesEveryCommittedImageToItsExactPixels) {
    // Counts the pictures compared, so that the test can't pass by finding next to nothing to
    // compare.
    int images = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(KIRO_SOURCE_DIR) + "/Resources")) {
        // The comparison is exact and case-sensitive: a file ending in .PNG would be passed over.
        if (entry.path().extension() != ".png") continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        ++images;
        PngImage plain;
        ASSERT_TRUE(plain.load(path));
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        stage::Image image;
        ASSERT_TRUE(image.initWithData(bytes.data(), bytes.size()));
        // The loops below run over the plain decoder's size and read both images, so the sizes
        // must agree before any pixel is fetched.
        ASSERT_EQ(image.getWidth(), plain.width);
        ASSERT_EQ(image.getHeight(), plain.height);
        // Wrong pixels are counted and reported once per picture; an EXPECT on each pixel could
        // print hundreds of thousands of failures for one bad file.
        long wrong = 0;
        for (int y = 0; y < plain.height; ++y) {
            for (int x = 0; x < plain.width; ++x) {
                const std::uint8_t* s = plain.at(x, y);
                // Adding 127 rounds to the nearest value: 101 at alpha 128 is 12928 / 255 = 50.7
                // and gives 51, where plain integer division would give 50. Alpha 255 leaves v as
                // it is and alpha 0 gives 0. The game's decoder must round the same way, since the
                // comparison allows no difference.
                auto premultiplied = [a = s[3]](unsigned v) { return (v * a + 127) / 255; };
                stage::Color4B p = image.getPixel(x, y);
                // The whole condition is one bool, so a pixel adds at most 1 however many of its
                // channels differ.
                wrong += p.r != premultiplied(s[0]) || p.g != premultiplied(s[1]) ||
                         p.b != premultiplied(s[2]) || p.a != s[3];
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_GT(images, 100);
}

// The range of lengths a sound may have, in seconds, both ends included.
struct Sound {
    std::string path;
    double minSeconds, maxSeconds;
};

// The ranges are wide enough for a sound to be replaced by a similar one, yet catch a clip that is
// cut off or far too long.
std::vector<Sound> sounds() {
    std::vector<Sound> s = {
        {"Kiro/sounds/kiro_buttonclick.mp3", 0.02, 1},
        {"Kiro/sounds/kiro_tc_jingle.mp3", 0.5, 4},
        {"Kiro/sounds/kiro_tc_titlecall.mp3", 0.5, 4},
        {"Kiro/sounds/kiro_mn_theme.mp3", 8, 120},
        {"Kiro/sounds/kiro_ma_theme.mp3", 90, 240},
        {"Kiro/sounds/kiro_ma_boundstart.mp3", 0.05, 1},
        {"Kiro/sounds/kiro_ma_start.mp3", 0.3, 3},
        {"Kiro/sounds/kiro_ma_batsu.mp3", 0.05, 1},
        {"Kiro/sounds/kiro_ma_zoomdot.mp3", 0.05, 1},
        {"Kiro/sounds/kiro_ma_zoomline.mp3", 0.1, 1.5},
        {"Kiro/sounds/kiro_ma_showimage.mp3", 0.5, 3},
        {"Kiro/sounds/kiro_ma_fallfinishlabel.mp3", 0.5, 2},
        {"Kiro/sounds/kiro_ma_boundfinishlabel.mp3", 0.1, 2},
        {"Kiro/sounds/kiro_ma_yokudekimashita.mp3", 0.5, 3},
        {"sounds/vok_none.mp3", 0.05, 2},
        {"xobnewssdk/sounds/orvel_se_button.mp3", 0.02, 1},
    };
    // A number voice must end before the next tap is likely (a dot takes 0.8 s).
    for (int k = 1; k <= 20; ++k) {
        char name[64];
        // %02d pads to two digits, so the names run from kiro_ma_dot01.mp3 to kiro_ma_dot20.mp3.
        std::snprintf(name, sizeof name, "Kiro/sounds/kiro_ma_dot%02d.mp3", k);
        // The buffer is reused on the next turn; the entry keeps its own std::string copy.
        s.push_back({name, 0.2, 1.5});
    }
    return s;
}

TEST(AssetFilesTest, EverySoundIsAShortMonoMp3OfTheRightLength) {
    for (const Sound& sound : sounds()) {
        SCOPED_TRACE(sound.path);
        Mp3Info info;
        // Without readable headers the checks below would compare the defaults of Mp3Info, so a
        // file that fails to load ends the test.
        ASSERT_TRUE(info.load(resource(sound.path)));
        EXPECT_EQ(info.channels, 1);
        EXPECT_LE(info.maxBitrateKbps, 96);
        EXPECT_GE(info.seconds, sound.minSeconds);
        EXPECT_LE(info.seconds, sound.maxSeconds);
    }
}

TEST(AssetFilesTest, TheMenuThemeTellsPlayersHowToLoopWithoutAGap) {
    // The theme loops: the player must be able to cut the encoder's silence at both ends,
    // and what is left must be whole bars of music (eight bars at 120 bpm, within a frame).
    Mp3Info info;
    ASSERT_TRUE(info.load(resource("Kiro/sounds/kiro_mn_theme.mp3")));
    // Both values are -1 when the file has no LAME tag, so 0 or more shows that the tag is there.
    ASSERT_GE(info.encoderDelay, 0);
    ASSERT_GE(info.encoderPadding, 0);
    // The tag sits in a frame of its own that holds no music, hence frames - 1. For example, 615
    // frames of 1152 samples with a delay of 576 and a padding of 1152 leave 614 * 1152 - 1728 =
    // 705600 samples, which is 16 s at 44100 Hz.
    const long music = static_cast<long>(info.frames - 1) * info.samplesPerFrame -
                       info.encoderDelay - info.encoderPadding;
    // Eight bars of four beats at 120 bpm are 32 beats of 0.5 s, or 16 s. One frame of tolerance
    // is about 0.026 s at 44100 Hz.
    EXPECT_NEAR(static_cast<double>(music) / info.sampleRate, 16.0,
                static_cast<double>(info.samplesPerFrame) / info.sampleRate);
}

}  // namespace
