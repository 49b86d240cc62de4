#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"

// One game of a game catalogue, read from a dictionary of engine strings supplied by app
// code; without a dictionary, a dummy placeholder. A key the dictionary lacks reads as the
// dummy value. The menu management number is the app's own, set when it places the game
// in a menu. GL thread only.
class VokGameInfo : public stage::Ref {
  public:
    // Autoreleased record of the dictionary (null: the dummy record).
    static VokGameInfo* create(stage::Dictionary* dictionary);
    // Reads the dictionary, or sets the dummy values without one. Always true.
    bool init(stage::Dictionary* dictionary);

    // Whether this is the dummy placeholder (made without a dictionary).
    virtual bool getIsDammy() const { return isDammy_; }
    // Marks the record as a placeholder, or not.
    virtual void setIsDammy(bool isDammy) { isDammy_ = isDammy; }
    // The app's menu management number; -1 until setMenuKanriNum.
    virtual int getMenuKanriNum() const { return menuKanriNum_; }
    // Sets the menu management number (the place the app gives the game in its menu).
    virtual void setMenuKanriNum(int number) { menuKanriNum_ = number; }
    // "category_1": the game's first category (dummy: -1).
    virtual int getCategory1() const { return category1_; }
    // "category_2": its second category (dummy: -1).
    virtual int getCategory2() const { return category2_; }
    // "game_code": the game's code.
    virtual std::string getGameCode() const { return gameCode_; }
    // "u_game_name": the game's unique name.
    virtual std::string getUGameName() const { return uGameName_; }
    // "policy": the catalogue's policy number for the game (dummy: -1).
    virtual int getPolisy() const { return policy_; }
    // "target_age_under": the youngest age the game is for.
    virtual int getTargetAgeUnder() const { return targetAgeUnder_; }
    // "target_age_top": the oldest age the game is for.
    virtual int getTargetAgeTop() const { return targetAgeTop_; }
    // "game_detail": the game's description.
    virtual std::string getGameDetail() const { return gameDetail_; }
    // "j_title": the Japanese title.
    virtual std::string getJTitle() const { return jTitle_; }
    // "en_title": the English title.
    virtual std::string getEnTitle() const { return enTitle_; }
    // "and_available": whether the game is available on Android (dummy: 1).
    virtual int getAvailable() const { return available_; }
    // "and_price": its price on Android.
    virtual float getPrice() const { return price_; }
    // "and_is_new": whether it is new on Android.
    virtual int getIsNew() const { return isNew_; }
    // "and_gaibu": whether it is an external game (another maker's) on Android.
    virtual int getGaibu() const { return gaibu_; }
    // "and_sku": its store SKU on Android.
    virtual std::string getSku() const { return sku_; }
    // "and_value": the catalogue's value text for Android.
    virtual std::string getValue() const { return value_; }
    // "ios_isipad": whether the iOS version is for iPad.
    virtual int getIosIsipad() const { return iosIsipad_; }
    // "ios_scheme": the URL scheme that opens the iOS app.
    virtual std::string getIosScheme() const { return iosScheme_; }
    // "and_package": the Android package name.
    virtual std::string getAndPackage() const { return andPackage_; }
    // "and_activity": the Android activity that starts the game.
    virtual std::string getAndActivity() const { return andActivity_; }

  protected:
    VokGameInfo() = default;

  private:
    void setDummyValues();

    bool isDammy_ = false;
    int menuKanriNum_ = 0;
    int category1_ = 0;
    int category2_ = 0;
    std::string gameCode_;
    std::string uGameName_;
    int policy_ = 0;
    int targetAgeUnder_ = 0;
    int targetAgeTop_ = 0;
    std::string gameDetail_;
    std::string jTitle_;
    std::string enTitle_;
    int available_ = 0;
    float price_ = 0;
    int isNew_ = 0;
    int gaibu_ = 0;
    std::string sku_;
    std::string value_;
    int iosIsipad_ = 0;
    std::string iosScheme_;
    std::string andPackage_;
    std::string andActivity_;
};
