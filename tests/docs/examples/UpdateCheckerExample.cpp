// Asks the store whether a newer version of this app is out.
#include "engine/base/Ref.h"
#include "framework/net/VokAppUpdateChecker.h"

class UpdateNotice : public stage::Ref {
  public:
    ~UpdateNotice() override {
        if (checker_) checker_->release();
    }

    void check() {
        if (checker_) return;  // one check at a time
        checker_ = new VokAppUpdateChecker();
        checker_->setCallbackTarget(this);
        checker_->setCompleteEventListener(STAGE_CALLFUNCO(UpdateNotice::onChecked));
        checker_->setErrorEventListener(STAGE_CALLFUNCO(UpdateNotice::onFailed));
        // The store's host comes from the settings (KIRO_STORE_HOST).
        checker_->startAppCheck("app.example.hello");
    }

    void onChecked(stage::Ref* checker) {
        updateWaiting_ = !static_cast<VokAppUpdateChecker*>(checker)->isAppNew();
        done();
    }
    void onFailed(stage::Ref* checker) {
        (void)checker;
        done();
    }

    bool isUpdateWaiting() const { return updateWaiting_; }

  private:
    // The checker is still running the listener: let it go at the end of the frame.
    void done() {
        checker_->autorelease();
        checker_ = nullptr;
    }

    VokAppUpdateChecker* checker_ = nullptr;
    bool updateWaiting_ = false;
};
