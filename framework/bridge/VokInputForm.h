#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace VokLib {

class VokDeviceBridgeInputformDelegate;

// The platform's text and date input forms. One form request waits at a time: a new one
// replaces the delegate of the one before. Requests on the GL thread; the answers arrive
// there too, from the Java layer.
class VokInputForm : public stage::Ref {
  public:
    // The singleton, created on first call; it lives until the process ends.
    static VokInputForm* instance();

    // A text form: title above the field, the field's initial text, and the most
    // characters it takes (0 or less: no limit).
    void viewInputFormText(VokDeviceBridgeInputformDelegate* delegate, int id,
                           const std::string& title, const std::string& text, int maxLength);
    // A date form: title, a line of text under it, and the initial date as
    // "YYYY-MM-DD" (empty or unreadable: today).
    void viewInputFormDateYmd(VokDeviceBridgeInputformDelegate* delegate, int id,
                              const std::string& title, const std::string& message,
                              const std::string& date);

    // The Java layer's answers; ignored when no form is waiting. The waiting delegate is
    // cleared before it is called, so it may ask for the next form from its call-back.
    void callBackviewInputFormText(bool ok, int id, const std::string& text);
    // The date form's answer: year, month and day as texts.
    void callBackviewInputFormDateYmd(bool ok, int id, const std::string& year,
                                      const std::string& month, const std::string& day);
    // The delegate no longer waits for its form's answer (a delegate's destruction does
    // this itself); the answer then reaches no one. Nothing for a delegate not waiting.
    static void withdraw(VokDeviceBridgeInputformDelegate* delegate);

    // The delegate of the waiting form, or null.
    VokDeviceBridgeInputformDelegate* getFormDelegate() const { return formDelegate; }

  private:
    VokInputForm() = default;

    VokDeviceBridgeInputformDelegate* formDelegate = nullptr;
};

}  // namespace VokLib
