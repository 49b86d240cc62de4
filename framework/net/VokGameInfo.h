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

    virtual bool getIsDammy() const { return isDammy_; }
    virtual void setIsDammy(bool isDammy) { isDammy_ = isDammy; }
    virtual int getMenuKanriNum() const { return menuKanriNum_; }
    virtual void setMenuKanriNum(int number) { menuKanriNum_ = number; }
    virtual int getCategory1() const { return category1_; }
    virtual int getCategory2() const { return category2_; }
    virtual std::string getGameCode() const { return gameCode_; }
    virtual std::string getUGameName() const { return uGameName_; }
    virtual int getPolisy() const { return policy_; }
    virtual int getTargetAgeUnder() const { return targetAgeUnder_; }
    virtual int getTargetAgeTop() const { return targetAgeTop_; }
    virtual std::string getGameDetail() const { return gameDetail_; }
    virtual std::string getJTitle() const { return jTitle_; }
    virtual std::string getEnTitle() const { return enTitle_; }
    virtual int getAvailable() const { return available_; }
    virtual float getPrice() const { return price_; }
    virtual int getIsNew() const { return isNew_; }
    virtual int getGaibu() const { return gaibu_; }
    virtual std::string getSku() const { return sku_; }
    virtual std::string getValue() const { return value_; }
    virtual int getIosIsipad() const { return iosIsipad_; }
    virtual std::string getIosScheme() const { return iosScheme_; }
    virtual std::string getAndPackage() const { return andPackage_; }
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
