#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace VokLib {

class VokDeviceBridgeDialogDelegate;

// The platform's alert dialogs. A targeted dialog reports its button to a delegate; only
// one targeted dialog is open at a time, and one asked for meanwhile is dropped. Untargeted
// dialogs show at any time and report nothing. Requests on the GL thread; the answer
// (alertViewCallback) arrives there too, from the Java layer.
class VokAlertDialogManager : public stage::Ref {
  public:
    // The singleton, created on first call; it lives until the process ends.
    static VokAlertDialogManager* sharedManager();
    // Does nothing: the manager lives as long as the process.
    static void end();

    // Shows a dialog whose button goes to delegate->dialogButtonCallback(tag, button);
    // empty labels show no button. Dropped while a targeted dialog is open. When the Java
    // layer cannot show it (method missing or throwing) the manager stays idle.
    void showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag,
                              const std::string& title, const std::string& message,
                              const std::string& button1, const std::string& button2,
                              const std::string& button3);
    // Shows a dialog with an OK button that reports nothing.
    void showDialogWithTitle(const std::string& title, const std::string& message);
    // The Java layer's answer: the button of the open targeted dialog, which closes.
    // Without an open targeted dialog, or when its delegate withdrew, nothing is called.
    // The manager is idle again before the delegate is called, so the delegate may ask for
    // the next dialog from its call-back.
    void alertViewCallback(int button);
    // The delegate no longer waits for its dialog's answer (a delegate's destruction does
    // this itself). The dialog stays open until Java answers, and that answer reaches no
    // one. Does nothing for a delegate that is not waiting.
    static void withdraw(VokDeviceBridgeDialogDelegate* delegate);

    // Line breaks written as escapes ("\n\r", "\n") and a line feed followed by a carriage
    // return become one line feed each.
    static std::string replaceReturn(const std::string& text);

    // Whether a targeted dialog is open (its answer not yet delivered).
    bool getIsShowing() const { return isShowing; }
    // The delegate of the open targeted dialog, or null.
    VokDeviceBridgeDialogDelegate* getPendingDelegate() const { return pendingDelegate; }
    // The tag of the open targeted dialog.
    int getPendingTag() const { return pendingTag; }

  private:
    VokAlertDialogManager() = default;

    bool isShowing = false;
    VokDeviceBridgeDialogDelegate* pendingDelegate = nullptr;
    int pendingTag = 0;
};

}  // namespace VokLib
