#include "showcase/ShowcaseAskPage.h"

#include "engine/base/Integer.h"
#include "framework/bridge/VokAlertDialogManager.h"
#include "framework/bridge/VokInputForm.h"
#include "shell/core/PemmoBridgeCallbackFunc.h"
#include "shell/core/PemmoBridgeCallbackManager.h"
#include "showcase/ShowcaseOutput.h"

using namespace stage;

namespace {

constexpr int kDialogTag = 1;

}  // namespace

bool ShowcaseAskPage::init() {
    if (!ShowcasePage::init()) return false;
    addButton("Ask a question", "VokAlertDialogManager: a dialog with Yes and No",
              STAGE_MENU(ShowcaseAskPage::btnDialogCallback));
    addButton("Fill in a form", "VokInputForm: a text form of up to 20 characters",
              STAGE_MENU(ShowcaseAskPage::btnTextFormCallback));
    addButton("Pick a date", "VokInputForm: a date form, year, month and day",
              STAGE_MENU(ShowcaseAskPage::btnDateFormCallback));
    addButton("Ask the host app", "PemmoBridgeCallbackManager: the host's reply",
              STAGE_MENU(ShowcaseAskPage::btnHostCallback));
    return true;
}

// The managers do not own their delegates: this page answers as long as it lives, and its
// destruction withdraws it from whatever still waits.

void ShowcaseAskPage::btnDialogCallback(Ref*) {
    VokLib::VokAlertDialogManager::sharedManager()->showDialogWithTarget(
        this, kDialogTag, "Showcase", "Do you like the showcase?", "Yes", "No", "");
}

void ShowcaseAskPage::dialogButtonCallback(int tag, int button) {
    if (tag != kDialogTag) return;
    output()->setStatus(button == 0   ? "Dialog: Yes"
                        : button == 1 ? "Dialog: No"
                                      : "Dialog: closed");
}

void ShowcaseAskPage::btnTextFormCallback(Ref*) {
    VokLib::VokInputForm::instance()->viewInputFormText(this, kTextFormId, "Your name", "", 20);
}

void ShowcaseAskPage::inputformCallbackText(int id, bool ok, std::string text) {
    if (id != kTextFormId) return;
    output()->setStatus(ok ? "Hello, " + text : "Form: cancelled");
}

void ShowcaseAskPage::btnDateFormCallback(Ref*) {
    VokLib::VokInputForm::instance()->viewInputFormDateYmd(this, kDateFormId, "Your birthday",
                                                           "The day you were born", "2020-04-01");
}

void ShowcaseAskPage::inputformCallbackDateYmd(int id, bool ok, std::string year, std::string month,
                                               std::string day) {
    if (id != kDateFormId) return;
    output()->setStatus(ok ? "Birthday: " + year + "-" + month + "-" + day
                           : "Date form: cancelled");
}

// The host bridge: a record of this page's call-back waits in the manager until the
// hosting app calls main.returnCpp(N); the manager then hands it N as an Integer. The
// manager holds the record; the target (this page) is not retained.

ShowcaseAskPage::~ShowcaseAskPage() {
    for (const auto& record : hostWaiting_)
        PemmoBridgeCallbackManager::instance()->removeFunc(record.get());
}

void ShowcaseAskPage::btnHostCallback(Ref*) {
    auto* record = PemmoBridgeCallbackFunc::create(
        this, STAGE_CALLFUNCO(ShowcaseAskPage::hostReplyCallback), nullptr);
    ++hostRequests_;
    hostWaiting_.push_back(record);
    PemmoBridgeCallbackManager::instance()->addFunc(record);
    output()->setStatus("Request " + std::to_string(hostRequests_) +
                        " waits for the host app's reply (" + std::to_string(hostWaiting_.size()) +
                        " waiting)");
}

void ShowcaseAskPage::hostReplyCallback(Ref* reply) {
    if (hostWaiting_.empty()) return;
    // Replies come in the order of the requests: this one answers the oldest still waiting.
    const int request = hostRequests_ - static_cast<int>(hostWaiting_.size()) + 1;
    hostWaiting_.pop_front();
    const auto* value = dynamic_cast<Integer*>(reply);
    output()->setStatus("The host app replied " + std::to_string(value ? value->getValue() : 0) +
                        " to request " + std::to_string(request));
}
