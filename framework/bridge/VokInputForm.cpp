#include "framework/bridge/VokInputForm.h"

#include "framework/bridge/VokDeviceBridgeInputformDelegate.h"
#include "framework/bridge/VokDeviceBridgeJni.h"

namespace VokLib {
namespace {

// Null until the first instance(); a delegate's end must not create it.
VokInputForm* existingForm = nullptr;

}  // namespace

VokDeviceBridgeInputformDelegate::~VokDeviceBridgeInputformDelegate() {
    VokInputForm::withdraw(this);
}

VokInputForm* VokInputForm::instance() {
    if (!existingForm) existingForm = new VokInputForm();
    return existingForm;
}

void VokInputForm::withdraw(VokDeviceBridgeInputformDelegate* delegate) {
    if (existingForm && delegate && existingForm->formDelegate == delegate)
        existingForm->formDelegate = nullptr;
}

void VokInputForm::viewInputFormText(VokDeviceBridgeInputformDelegate* delegate, int id,
                                     const std::string& title, const std::string& text,
                                     int maxLength) {
    // Stored before the Java call, so the delegate is in place however soon the answer comes. With
    // a null delegate the form is still requested, but its answer is dropped.
    formDelegate = delegate;
    viewInputFormTextJni(id, title.c_str(), text.c_str(), maxLength);
}

void VokInputForm::viewInputFormDateYmd(VokDeviceBridgeInputformDelegate* delegate, int id,
                                        const std::string& title, const std::string& message,
                                        const std::string& date) {
    formDelegate = delegate;
    viewInputFormDateYmdJni(id, title.c_str(), message.c_str(), date.c_str());
}

void VokInputForm::callBackviewInputFormText(bool ok, int id, const std::string& text) {
    // Taken out before the call, so a form the delegate asks for from its call-back waits.
    VokDeviceBridgeInputformDelegate* delegate = formDelegate;
    formDelegate = nullptr;
    if (delegate) delegate->inputformCallbackText(id, ok, text);
}

void VokInputForm::callBackviewInputFormDateYmd(bool ok, int id, const std::string& year,
                                                const std::string& month, const std::string& day) {
    VokDeviceBridgeInputformDelegate* delegate = formDelegate;
    formDelegate = nullptr;
    // The delegate takes id before ok, the reverse of this method's own order; bool and int
    // convert silently, so a swap would still compile.
    if (delegate) delegate->inputformCallbackDateYmd(id, ok, year, month, day);
}

}  // namespace VokLib
