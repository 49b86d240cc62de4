/*
 * Checks the fixed picture catalogue behind KiroUtil: 50 items with codes 0 to 49, eight
 * categories that each cover a run of codes, and levels that list categories. The item tests
 * derive file names, colours and thumbnail cells by rule and also compare rows written out in
 * full, so a mistake in the rule itself would show. The other tests follow the path from level to
 * category to items, including what unknown numbers give at each stage. Items and lists are built
 * anew on each call and owned by the autorelease pool.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "game/catalogue/KiroItem.h"
#include "game/catalogue/KiroUtil.h"

namespace {

// Every list the catalogue hands out is autoreleased; drain after each test as a frame would.
class KiroUtilTest : public ::testing::Test {
  protected:
    void TearDown() override { stage::AutoreleasePool::current().drain(); }
};

std::vector<int> codesOf(stage::Array* items) {
    std::vector<int> codes;
    for (stage::Ref* object : *items)
        codes.push_back(static_cast<KiroItem*>(object)->getItemCode());
    return codes;
}

// The second argument is a count, not an end: range(5, 5) is 5, 6, 7, 8, 9.
std::vector<int> range(int first, int count) {
    std::vector<int> codes;
    for (int i = 0; i < count; ++i) codes.push_back(first + i);
    return codes;
}

TEST_F(KiroUtilTest, EveryItemFollowsTheNamingColourAndThumbnailRules) {
    stage::Array* items = KiroUtil::getAllItemList();
    ASSERT_EQ(items->count(), 50u);
    for (int c = 0; c < 50; ++c) {
        SCOPED_TRACE(c);
        auto* item = items->at<KiroItem>(static_cast<std::size_t>(c));
        ASSERT_NE(item, nullptr);
        char image[64], complete[64];
        // File numbers run one ahead of item codes, padded to two digits: code 0 is kiro_01_1.png
        // and code 49 is kiro_50_1.png.
        std::snprintf(image, sizeof image, "Kiro/images/kiro_%02d_1.png", c + 1);
        std::snprintf(complete, sizeof complete, "Kiro/images/kiro_%02d_2.png", c + 1);
        EXPECT_EQ(item->getItemCode(), c);
        EXPECT_EQ(item->getImgFileName(), image);
        EXPECT_EQ(item->getImgCompleteFileName(), complete);
        int colour = (c == 2 || c == 48) ? 2 : (c == 25 ? 3 : 1);
        EXPECT_EQ(item->getColorType(), colour);

        std::string sheet;
        // k counts from the first item of the sheet, and the cell is (k % columns, k / columns) in
        // whole numbers. Code 25 gives k = 10 on five columns, so (0, 2); code 39 gives k = 9 on
        // nine columns, so (0, 1).
        int k = 0, columns = 0;
        if (c < 15) {
            sheet = "kiro_mn_thumb_lv1.png", k = c, columns = 5;
        } else if (c < 30) {
            sheet = "kiro_mn_thumb_lv2.png", k = c - 15, columns = 5;
        } else {
            sheet = "kiro_mn_thumb_lv3.png", k = c - 30, columns = 9;
        }
        EXPECT_EQ(item->getThumbFileName(), "Kiro/images/" + sheet);
        EXPECT_EQ(item->getThumbPos(),
                  stage::Point(static_cast<float>(k % columns), static_cast<float>(k / columns)));
    }
}

TEST_F(KiroUtilTest, TellingRowsOfTheItemTable) {
    struct Row {
        int code;
        const char* image;
        const char* complete;
        int colour;
        const char* sheet;
        stage::Point cell;
    };
    // The codes are the two ends of the catalogue, the last item of the first sheet, the three
    // items whose colour is not 1, and the first row change on the nine-column sheet.
    const Row rows[] = {
        {0, "kiro_01_1.png", "kiro_01_2.png", 1, "kiro_mn_thumb_lv1.png", {0, 0}},
        {2, "kiro_03_1.png", "kiro_03_2.png", 2, "kiro_mn_thumb_lv1.png", {2, 0}},
        {14, "kiro_15_1.png", "kiro_15_2.png", 1, "kiro_mn_thumb_lv1.png", {4, 2}},
        {25, "kiro_26_1.png", "kiro_26_2.png", 3, "kiro_mn_thumb_lv2.png", {0, 2}},
        {39, "kiro_40_1.png", "kiro_40_2.png", 1, "kiro_mn_thumb_lv3.png", {0, 1}},
        {48, "kiro_49_1.png", "kiro_49_2.png", 2, "kiro_mn_thumb_lv3.png", {0, 2}},
        {49, "kiro_50_1.png", "kiro_50_2.png", 1, "kiro_mn_thumb_lv3.png", {1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        KiroItem* item = KiroUtil::getItem(row.code);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getItemCode(), row.code);
        EXPECT_EQ(item->getImgFileName(), std::string("Kiro/images/") + row.image);
        EXPECT_EQ(item->getImgCompleteFileName(), std::string("Kiro/images/") + row.complete);
        EXPECT_EQ(item->getColorType(), row.colour);
        EXPECT_EQ(item->getThumbFileName(), std::string("Kiro/images/") + row.sheet);
        EXPECT_EQ(item->getThumbPos(), row.cell);
    }
}

TEST_F(KiroUtilTest, GetItemOutsideTheCatalogueGivesNull) {
    // An unknown code gives null here, while an unknown category falls back to default items, so
    // callers of getItem must check before use.
    for (int code : {-1, 50, 51, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KiroUtil::getItem(code), nullptr);
    }
}

TEST_F(KiroUtilTest, EachCallHandsOutNewAutoreleasedRecords) {
    stage::Array* first = KiroUtil::getAllItemList();
    stage::Array* second = KiroUtil::getAllItemList();
    EXPECT_NE(first, second);
    EXPECT_NE(first->objectAtIndex(0), second->objectAtIndex(0));
    // Held by the pool and by nobody else until the frame ends.
    EXPECT_TRUE(stage::AutoreleasePool::current().contains(first));
    // The single reference is the pool's: a caller that needs the list after the next drain must
    // retain it.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(first->objectAtIndex(0)->getReferenceCount(), 2u);  // the array + the pool
    KiroItem* item = KiroUtil::getItem(7);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(stage::AutoreleasePool::current().contains(item));
    EXPECT_NE(KiroUtil::getItem(7), item);
}

TEST_F(KiroUtilTest, CategoriesHoldTheirItemsInOrder) {
    struct Case {
        int category;
        std::vector<int> codes;
    };
    // Categories 1 to 6 hold five items and 7 and 8 hold ten, together codes 0 to 49 without gap
    // or overlap. The other numbers tried give the first eight items, not an empty list.
    const Case cases[] = {
        {1, range(0, 5)},    {2, range(5, 5)},  {3, range(10, 5)},  {4, range(15, 5)},
        {5, range(20, 5)},   {6, range(25, 5)}, {7, range(30, 10)}, {8, range(40, 10)},
        {0, range(0, 8)},    {9, range(0, 8)},  {-1, range(0, 8)},  {INT_MIN, range(0, 8)},
        {1000, range(0, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        stage::Array* items = KiroUtil::getItemList(c.category);
        EXPECT_EQ(codesOf(items), c.codes);
        // Items come from a full list: same data as getItem gives.
        auto* first = items->at<KiroItem>(0);
        EXPECT_EQ(first->getImgFileName(), KiroUtil::getItem(c.codes[0])->getImgFileName());
    }
}

TEST_F(KiroUtilTest, LevelsShowTheirCategories) {
    struct Case {
        int level;
        std::vector<int> categories;
    };
    // Levels 0 to 2 group the categories by sheet; levels 3 to 10 show a single one, category
    // level - 2, so level 7 shows 5. Levels outside 0 to 10 get an empty list, with no fallback as
    // for categories.
    const Case cases[] = {
        {0, {1, 2, 3}}, {1, {4, 5, 6}}, {2, {7, 8}}, {3, {1}},  {4, {2}},
        {5, {3}},       {6, {4}},       {7, {5}},    {8, {6}},  {9, {7}},
        {10, {8}},      {11, {}},       {-1, {}},    {100, {}}, {INT_MIN, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(KiroUtil::getCategoryList(c.level), c.categories);
    }
}

TEST_F(KiroUtilTest, EachLevelCoversOneThumbnailSheet) {
    const char* sheets[] = {"Kiro/images/kiro_mn_thumb_lv1.png",
                            "Kiro/images/kiro_mn_thumb_lv2.png",
                            "Kiro/images/kiro_mn_thumb_lv3.png"};
    const int counts[] = {15, 15, 20};
    for (int level = 0; level < 3; ++level) {
        int seen = 0;
        for (int category : KiroUtil::getCategoryList(level)) {
            for (stage::Ref* object : *KiroUtil::getItemList(category)) {
                EXPECT_EQ(static_cast<KiroItem*>(object)->getThumbFileName(), sheets[level]);
                ++seen;
            }
        }
        // The count is needed because the loops above would also pass with no category or item at
        // all; level 2 must reach 20 through two categories of ten.
        EXPECT_EQ(seen, counts[level]) << "level " << level;
    }
}

TEST_F(KiroUtilTest, ResourcePathIsPlainConcatenation) {
    EXPECT_EQ(KiroUtil::getResourcesPathByLocal("Kiro/sounds/", "kiro_ma_theme.mp3"),
              "Kiro/sounds/kiro_ma_theme.mp3");
    // No slash is inserted, so the folder has to bring its own: "Kiro/images" and "x.png" run
    // together.
    EXPECT_EQ(KiroUtil::getResourcesPathByLocal("Kiro/images", "x.png"), "Kiro/imagesx.png");
    EXPECT_EQ(KiroUtil::getResourcesPathByLocal("", ""), "");
}

}  // namespace
