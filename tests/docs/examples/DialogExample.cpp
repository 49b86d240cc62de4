// A layer that asks a question in a dialog and hears which button was pressed.
#include <string>

#include "engine/scene/Layer.h"
#include "framework/bridge/VokAlertDialogManager.h"
#include "framework/bridge/VokDeviceBridgeDialogDelegate.h"

class QuitQuestionLayer : public stage::Layer, public VokLib::VokDeviceBridgeDialogDelegate {
  public:
    static constexpr int kQuitTag = 1;

    void askToQuit() {
        // Labels left empty show no button; the answer comes to dialogButtonCallback.
        VokLib::VokAlertDialogManager::sharedManager()->showDialogWithTarget(
            this, kQuitTag, "Leave the game?", "Your drawing stays as it is.", "Leave", "Stay", "");
    }

    // On the GL thread, once, with 0 or 1 for the buttons and -1 when the dialog was closed.
    void dialogButtonCallback(int tag, int button) override {
        if (tag == kQuitTag && button == 0) leaving_ = true;
    }

    bool isLeaving() const { return leaving_; }

  private:
    bool leaving_ = false;
};

void tellAboutTheUpdate() {
    // A dialog with an OK button whose answer nobody hears.
    VokLib::VokAlertDialogManager::sharedManager()->showDialogWithTitle(
        "New pictures", "Ten new pictures are waiting in the menu.");
}
