#include "framework/bridge/VokAlertDialogManager.h"

#include "framework/bridge/VokDeviceBridgeDialogDelegate.h"
#include "framework/bridge/VokDeviceBridgeJni.h"

namespace VokLib {
namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    std::string::size_type at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues behind the inserted text, so a replacement that contains from is not replaced
        // again. from must not be empty, or the loop would not end.
        at += to.size();
    }
    return text;
}

// Null until the first sharedManager(); a delegate's end must not create it.
VokAlertDialogManager* existingManager = nullptr;

}  // namespace

VokDeviceBridgeDialogDelegate::~VokDeviceBridgeDialogDelegate() {
    VokAlertDialogManager::withdraw(this);
}

VokAlertDialogManager* VokAlertDialogManager::sharedManager() {
    if (!existingManager) existingManager = new VokAlertDialogManager();
    return existingManager;
}

void VokAlertDialogManager::withdraw(VokDeviceBridgeDialogDelegate* delegate) {
    if (existingManager && delegate && existingManager->pendingDelegate == delegate)
        existingManager->pendingDelegate = nullptr;
}

void VokAlertDialogManager::end() {}

void VokAlertDialogManager::showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag,
                                                 const std::string& title,
                                                 const std::string& message,
                                                 const std::string& button1,
                                                 const std::string& button2,
                                                 const std::string& button3) {
    const std::string t = replaceReturn(title), m = replaceReturn(message),
                      b1 = replaceReturn(button1), b2 = replaceReturn(button2),
                      b3 = replaceReturn(button3);
    if (pendingDelegate || isShowing) return;
    isShowing = true;
    pendingTag = tag;
    pendingDelegate = delegate;
    if (!showDialogWithTitleJni(t.c_str(), m.c_str(), b1.c_str(), b2.c_str(), b3.c_str())) {
        // Nothing is shown and no answer will come: the next dialog may be asked for.
        isShowing = false;
        pendingDelegate = nullptr;
    }
}

// Leaves the pending state alone, so it works while another dialog is open and reports no button.
void VokAlertDialogManager::showDialogWithTitle(const std::string& title,
                                                const std::string& message) {
    showDialogRenzokuJni(replaceReturn(title).c_str(), replaceReturn(message).c_str());
}

void VokAlertDialogManager::alertViewCallback(int button) {
    // Idle before the call, so the delegate may ask for the next dialog from its call-back.
    VokDeviceBridgeDialogDelegate* delegate = pendingDelegate;
    const int tag = pendingTag;
    pendingDelegate = nullptr;
    isShowing = false;
    if (delegate) delegate->dialogButtonCallback(tag, button);
}

std::string VokAlertDialogManager::replaceReturn(const std::string& text) {
    // The longer escape goes first; otherwise its \n part would be replaced alone and a literal \r
    // would stay in the text. The last step joins real line feed and carriage return pairs.
    std::string out = replaceAll(text, "\\n\\r", "\n");
    out = replaceAll(out, "\\n", "\n");
    return replaceAll(out, "\n\r", "\n");
}

}  // namespace VokLib
