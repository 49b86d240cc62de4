#pragma once

namespace VokLib {

// Receives the button of a targeted dialog (VokAlertDialogManager::showDialogWithTarget).
// Called on the GL thread. The bridge never owns or frees a delegate.
class VokDeviceBridgeDialogDelegate {
  public:
    // tag is the caller's tag of the dialog; button 0, 1, 2 for the first, second, third
    // label, -1 when the dialog was closed without a button.
    virtual void dialogButtonCallback(int tag, int button) = 0;

  protected:
    // Not deleted through the interface: the bridge never owns a delegate. A delegate that
    // ends while its dialog is open withdraws (VokAlertDialogManager::withdraw), so the
    // answer does not reach freed memory.
    ~VokDeviceBridgeDialogDelegate();
};

}  // namespace VokLib
