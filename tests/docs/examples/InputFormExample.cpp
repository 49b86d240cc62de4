// A layer that asks for the player's name and birthday in the platform's forms.
#include <string>

#include "engine/scene/Layer.h"
#include "framework/bridge/VokDeviceBridgeInputformDelegate.h"
#include "framework/bridge/VokInputForm.h"

class ProfileLayer : public stage::Layer, public VokLib::VokDeviceBridgeInputformDelegate {
  public:
    static constexpr int kNameForm = 1;
    static constexpr int kBirthdayForm = 2;

    void askForName() {
        // At most 12 characters; the field starts with the name known so far.
        VokLib::VokInputForm::instance()->viewInputFormText(this, kNameForm, "Your name", name_,
                                                            12);
    }

    void inputformCallbackText(int id, bool ok, std::string text) override {
        if (id != kNameForm || !ok) return;
        name_ = text;
        // The waiting form was cleared before this call, so the next one may start here.
        VokLib::VokInputForm::instance()->viewInputFormDateYmd(this, kBirthdayForm, "Birthday",
                                                               "When were you born?", "");
    }

    void inputformCallbackDateYmd(int id, bool ok, std::string year, std::string month,
                                  std::string day) override {
        if (id == kBirthdayForm && ok) birthday_ = year + "-" + month + "-" + day;
    }

  private:
    std::string name_;
    std::string birthday_;
};
