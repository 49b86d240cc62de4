/*
 * Checks how a game info object takes its fields from a dictionary of strings and what it reports
 * when the dictionary or a key is absent. The fixture builds the input and keeps one list of
 * default values, so a null dictionary and an empty one are held to the same defaults and differ
 * in the dummy flag alone. The last test fills the keys and pins the text to number conversions,
 * then the two setters.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "framework/net/VokGameInfo.h"

namespace {

class VokGameInfoTest : public ::testing::Test {
  protected:
    // The tests release nothing themselves, so what the create calls leave in the pool is let go
    // here.
    void TearDown() override { stage::AutoreleasePool::current().drain(); }

    static stage::Dictionary* dictionary(
        std::initializer_list<std::pair<const char*, const char*>> entries) {
        stage::Dictionary* d = stage::Dictionary::create();
        // Numbers go in as text too, which leaves their conversion to the code under test.
        for (const auto& [key, value] : entries) d->setObject(stage::String::create(value), key);
        return d;
    }
    // The defaults are not uniform: -1 for the categories, policy and menu number, 1 for
    // available, 0 for the other numbers.
    static void expectDummyFields(const VokGameInfo* info) {
        EXPECT_EQ(info->getCategory1(), -1);
        EXPECT_EQ(info->getCategory2(), -1);
        EXPECT_EQ(info->getPolisy(), -1);
        EXPECT_EQ(info->getAvailable(), 1);
        EXPECT_EQ(info->getTargetAgeUnder(), 0);
        EXPECT_EQ(info->getTargetAgeTop(), 0);
        EXPECT_EQ(info->getPrice(), 0.0f);
        EXPECT_EQ(info->getIsNew(), 0);
        EXPECT_EQ(info->getGaibu(), 0);
        EXPECT_EQ(info->getIosIsipad(), 0);
        EXPECT_EQ(info->getMenuKanriNum(), -1);
        for (const std::string& text :
             {info->getGameCode(), info->getUGameName(), info->getGameDetail(), info->getJTitle(),
              info->getEnTitle(), info->getSku(), info->getValue(), info->getIosScheme(),
              info->getAndPackage(), info->getAndActivity()})
            EXPECT_EQ(text, "");
    }
};

}  // namespace

TEST_F(VokGameInfoTest, WithoutDictionaryADummy) {
    VokGameInfo* info = VokGameInfo::create(nullptr);
    // Asserted, since the next lines dereference the pointer.
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->getIsDammy());
    expectDummyFields(info);
}

TEST_F(VokGameInfoTest, EmptyDictionaryReadsDummyValuesButIsNoDummy) {
    VokGameInfo* info = VokGameInfo::create(dictionary({}));
    EXPECT_FALSE(info->getIsDammy());
    expectDummyFields(info);
}

TEST_F(VokGameInfoTest, ReadsEveryKeyWithCConversions) {
    VokGameInfo* info = VokGameInfo::create(dictionary({
        {"category_1", "12abc"},  // leading number
        {"category_2", "abc"},    // none: 0
        {"game_code", "g01"},      {"u_game_name", "kiro"},     {"policy", " 3"},
        {"target_age_under", "2"}, {"target_age_top", "6"},     {"game_detail", "dots"},
        {"j_title", "てんつなぎ"}, {"en_title", "Dots"},        {"and_available", "0"},
        {"and_price", "1.5yen"},   {"and_is_new", "1"},         {"and_gaibu", "-4"},
        {"and_sku", "sku.1"},      {"and_value", "v"},          {"ios_isipad", "1"},
        {"ios_scheme", "kiro://"}, {"and_package", "app.kiro"}, {"and_activity", "Main"},
    }));
    EXPECT_FALSE(info->getIsDammy());
    // None of the keys above feeds the menu number, so it keeps its default until the setter below
    // is called.
    EXPECT_EQ(info->getMenuKanriNum(), -1);
    EXPECT_EQ(info->getCategory1(), 12);
    // Text without a leading number gives 0, while an absent key gives -1, so the two cases stay
    // distinguishable.
    EXPECT_EQ(info->getCategory2(), 0);
    EXPECT_EQ(info->getGameCode(), "g01");
    EXPECT_EQ(info->getUGameName(), "kiro");
    EXPECT_EQ(info->getPolisy(), 3);
    EXPECT_EQ(info->getTargetAgeUnder(), 2);
    EXPECT_EQ(info->getTargetAgeTop(), 6);
    EXPECT_EQ(info->getGameDetail(), "dots");
    EXPECT_EQ(info->getJTitle(), "てんつなぎ");
    EXPECT_EQ(info->getEnTitle(), "Dots");
    EXPECT_EQ(info->getAvailable(), 0);
    // 1.5 has an exact float form, so plain equality is enough here.
    EXPECT_EQ(info->getPrice(), 1.5f);
    EXPECT_EQ(info->getIsNew(), 1);
    EXPECT_EQ(info->getGaibu(), -4);
    EXPECT_EQ(info->getSku(), "sku.1");
    EXPECT_EQ(info->getValue(), "v");
    EXPECT_EQ(info->getIosIsipad(), 1);
    EXPECT_EQ(info->getIosScheme(), "kiro://");
    EXPECT_EQ(info->getAndPackage(), "app.kiro");
    EXPECT_EQ(info->getAndActivity(), "Main");

    info->setMenuKanriNum(7);
    info->setIsDammy(true);
    EXPECT_EQ(info->getMenuKanriNum(), 7);
    EXPECT_TRUE(info->getIsDammy());
}
