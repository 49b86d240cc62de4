/*
 * Pins the exact relative paths that the asset path helpers build, by comparing each returned
 * string with a literal in one table.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/KiroAssetPaths.h"

namespace {

struct AssetCase {
    const char* kind;
    std::string path;
    const char* expected;
};

// The resource tree's layout: the scenario traces and the content checks name these paths.
TEST(KiroAssetPathsTest, PicturesSoundsAndVoicesLieInTheGamesFolders) {
    // The voice rows show the two-digit padding: 1 becomes "01", while 20 stays as it is.
    const AssetCase cases[] = {
        {"image", KiroAssetPaths::image("kiro_ma_dot.png"), "Kiro/images/kiro_ma_dot.png"},
        {"image in a subfolder", KiroAssetPaths::image("tavi/bnr_top.png"),
         "Kiro/images/tavi/bnr_top.png"},
        {"effect", KiroAssetPaths::sound("kiro_buttonclick.mp3"),
         "Kiro/sounds/kiro_buttonclick.mp3"},
        {"first voice", KiroAssetPaths::numberVoice(1), "Kiro/sounds/kiro_ma_dot01.mp3"},
        {"last voice", KiroAssetPaths::numberVoice(20), "Kiro/sounds/kiro_ma_dot20.mp3"},
    };
    // One line checks every row, so the streamed kind tells which row failed.
    for (const AssetCase& c : cases) EXPECT_EQ(c.path, c.expected) << c.kind;
}

}  // namespace
