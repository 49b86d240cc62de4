#pragma once

#include <deque>
#include <string>

#include "engine/base/RefPtr.h"
#include "framework/bridge/VokDeviceBridgeDialogDelegate.h"
#include "framework/bridge/VokDeviceBridgeInputformDelegate.h"
#include "shell/core/PemmoBridgeCallbackFunc.h"
#include "showcase/ShowcasePage.h"

// The page of questions put to the user and the host: a dialog, a text form and a date
// form shown by the Java layer (Swing in a window, answered by the script when headless),
// and a call-back that the hosting app completes (main.returnCpp). The answers arrive on
// the GL thread through the delegates below. GL thread only.
class ShowcaseAskPage : public ShowcasePage,
                        public VokLib::VokDeviceBridgeDialogDelegate,
                        public VokLib::VokDeviceBridgeInputformDelegate {
  public:
    ~ShowcaseAskPage() override;
    bool init() override;
    const char* tabName() const override { return "Ask"; }

    // The form ids the script answers (form-text 1 ..., form-date 2 ...).
    static constexpr int kTextFormId = 1;
    static constexpr int kDateFormId = 2;

  private:
    friend class ShowcasePage;
    ShowcaseAskPage() = default;

    void btnDialogCallback(stage::Ref* sender);
    void btnTextFormCallback(stage::Ref* sender);
    void btnDateFormCallback(stage::Ref* sender);
    void btnHostCallback(stage::Ref* sender);

    void dialogButtonCallback(int tag, int button) override;
    void inputformCallbackText(int id, bool ok, std::string text) override;
    void inputformCallbackDateYmd(int id, bool ok, std::string year, std::string month,
                                  std::string day) override;
    // The host's reply: an engine Integer with the value it passed to returnCpp.
    void hostReplyCallback(stage::Ref* reply);

    // This page's records waiting in the host bridge's manager, oldest first (each reply
    // completes the oldest), withdrawn when the page goes; and the requests made so far.
    std::deque<stage::RefPtr<PemmoBridgeCallbackFunc>> hostWaiting_;
    int hostRequests_ = 0;
};
