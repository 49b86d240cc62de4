#pragma once

#include <string>

namespace VokLib {

// Receives the answer of a text or date input form (VokInputForm). ok is true when the
// user confirmed, false when the form was cancelled. Called on the GL thread. The bridge
// never owns or frees a delegate.
class VokDeviceBridgeInputformDelegate {
  public:
    // The text form id was answered: its text (cancelled: the initial text).
    virtual void inputformCallbackText(int id, bool ok, std::string text) = 0;
    // The date form id was answered: year, month and day as texts ("2026", "04", "01").
    virtual void inputformCallbackDateYmd(int id, bool ok, std::string year, std::string month,
                                          std::string day) = 0;

  protected:
    // Not deleted through the interface: the bridge never owns a delegate. A delegate that
    // ends while its form is open withdraws (VokInputForm::withdraw), so the answer does
    // not reach freed memory.
    ~VokDeviceBridgeInputformDelegate();
};

}  // namespace VokLib
