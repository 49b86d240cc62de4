/*
 * Fills a game record from a dictionary whose values are engine strings, converting each to int,
 * float or text. Reading first sets the dummy values and then overwrites them, each number passing
 * its current value as the fallback. The record copies what it needs and keeps no hold on the
 * dictionary.
 */
#include "framework/net/VokGameInfo.h"

#include "engine/base/String.h"

namespace {

// The value under key when it is an engine string; null for a missing key.
const stage::String* text(stage::Dictionary* dictionary, const char* key) {
    // A value of another type also gives null here, so the readers treat it like a missing key.
    return dynamic_cast<const stage::String*>(dictionary->objectForKey(key));
}

int readInt(stage::Dictionary* dictionary, const char* key, int fallback) {
    const stage::String* value = text(dictionary, key);
    return value ? value->intValue() : fallback;
}

float readFloat(stage::Dictionary* dictionary, const char* key, float fallback) {
    const stage::String* value = text(dictionary, key);
    return value ? value->floatValue() : fallback;
}

// Takes no fallback: the dummy value of every text field is the empty string anyway.
std::string readString(stage::Dictionary* dictionary, const char* key) {
    const stage::String* value = text(dictionary, key);
    return value ? value->getString() : std::string();
}

}  // namespace

// A caller that keeps the record beyond the current autorelease cycle must retain it.
VokGameInfo* VokGameInfo::create(stage::Dictionary* dictionary) {
    auto* info = new VokGameInfo();
    info->init(dictionary);
    info->autorelease();
    return info;
}

// Leaves the menu number alone; init resets that itself. The defaults differ by field: -1 for the
// categories and policy, 1 for available, 0 for the other numbers.
void VokGameInfo::setDummyValues() {
    isDammy_ = true;
    category1_ = -1;
    category2_ = -1;
    gameCode_.clear();
    uGameName_.clear();
    policy_ = -1;
    targetAgeUnder_ = 0;
    targetAgeTop_ = 0;
    gameDetail_.clear();
    jTitle_.clear();
    enTitle_.clear();
    available_ = 1;
    price_ = 0;
    isNew_ = 0;
    gaibu_ = 0;
    sku_.clear();
    value_.clear();
    iosIsipad_ = 0;
    iosScheme_.clear();
    andPackage_.clear();
    andActivity_.clear();
}

bool VokGameInfo::init(stage::Dictionary* dictionary) {
    menuKanriNum_ = -1;
    // Starting from the dummy values makes a key the dictionary lacks read as its dummy.
    setDummyValues();
    if (!dictionary) return true;
    // Even an empty dictionary counts as a real game: only a null one leaves the dummy mark set.
    isDammy_ = false;
    // Without "category_1" the field is passed back to itself and stays -1.
    category1_ = readInt(dictionary, "category_1", category1_);
    category2_ = readInt(dictionary, "category_2", category2_);
    gameCode_ = readString(dictionary, "game_code");
    uGameName_ = readString(dictionary, "u_game_name");
    policy_ = readInt(dictionary, "policy", policy_);
    targetAgeUnder_ = readInt(dictionary, "target_age_under", targetAgeUnder_);
    targetAgeTop_ = readInt(dictionary, "target_age_top", targetAgeTop_);
    gameDetail_ = readString(dictionary, "game_detail");
    jTitle_ = readString(dictionary, "j_title");
    enTitle_ = readString(dictionary, "en_title");
    // From here to the SKU the keys begin with "and_" although the fields do not; without
    // "and_available" the game reads as 1.
    available_ = readInt(dictionary, "and_available", available_);
    isNew_ = readInt(dictionary, "and_is_new", isNew_);
    gaibu_ = readInt(dictionary, "and_gaibu", gaibu_);
    price_ = readFloat(dictionary, "and_price", price_);
    value_ = readString(dictionary, "and_value");
    sku_ = readString(dictionary, "and_sku");
    iosIsipad_ = readInt(dictionary, "ios_isipad", iosIsipad_);
    iosScheme_ = readString(dictionary, "ios_scheme");
    andPackage_ = readString(dictionary, "and_package");
    andActivity_ = readString(dictionary, "and_activity");
    return true;
}
