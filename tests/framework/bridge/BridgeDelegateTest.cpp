// Delegates that end, or withdraw, while their dialog, form or view is open: the answer
// that comes later through the real Java layer reaches no one (under ASan a call into the
// freed delegate would be a heap-use-after-free).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/jni/JvmEnvironment.h"
#include "framework/bridge/BridgeTestSupport.h"
#include "framework/bridge/PromptTestSupport.h"
#include "framework/bridge/VokAlertDialogManager.h"
#include "framework/bridge/VokDeviceBridgeBrowserDelegate.h"
#include "framework/bridge/VokDeviceBridgeDialogDelegate.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/bridge/VokDeviceBridgeInputformDelegate.h"
#include "framework/bridge/VokDeviceBridgeMailDelegate.h"
#include "framework/bridge/VokDeviceBridgeMediaFolderDelegate.h"
#include "framework/bridge/VokDeviceBridgeMovieDelegate.h"
#include "framework/bridge/VokInputForm.h"
#include "framework/bridge/VokUIView.h"
#include "support/Files.h"
#include "support/TempDir.h"

using kirotest::ScopedPackageRoot;
using VokLib::VokAlertDialogManager;
using VokLib::VokDeviceBridgeEngine;
using VokLib::VokInputForm;
using VokLib::VokUIView;

namespace {

// A screen that waits for every kind of answer and writes each into a log it does not own,
// as a layer would write into its scene.
class Screen : public VokLib::VokDeviceBridgeDialogDelegate,
               public VokLib::VokDeviceBridgeInputformDelegate,
               public VokLib::VokDeviceBridgeBrowserDelegate,
               public VokLib::VokDeviceBridgeMovieDelegate,
               public VokLib::VokDeviceBridgeMailDelegate,
               public VokLib::VokDeviceBridgeMediaFolderDelegate {
  public:
    // The log is held by reference and must outlive the screen. Being outside, it can still be
    // read after the screen is destroyed.
    explicit Screen(std::vector<std::string>& log) : log_(log) {}

    // Tag and button are joined as in "dialog 3/1", so the log tells which dialog was answered and
    // with which button.
    void dialogButtonCallback(int tag, int button) override {
        record("dialog " + std::to_string(tag) + "/" + std::to_string(button));
    }
    void inputformCallbackText(int id, bool, std::string text) override {
        record("text " + std::to_string(id) + " " + text);
    }
    void inputformCallbackDateYmd(int id, bool, std::string, std::string, std::string) override {
        record("date " + std::to_string(id));
    }
    void browserCallback() override { record("browser"); }
    void movieCallback() override { record("movie"); }
    void mailCallback() override { record("mail"); }
    void mediaFolderCallback(const char* path) override { record(std::string("media ") + path); }

    // App code that fails inside its call-back.
    bool throws = false;

  private:
    // Writes first and throws afterwards, so the log shows that the call arrived even when it ends
    // in the exception.
    void record(const std::string& call) {
        log_.push_back(call);
        if (throws) throw std::runtime_error("the screen failed on " + call);
    }

    std::vector<std::string>& log_;
};

class Delegates : public ::testing::Test {
  protected:
    // The package root is a local that ends with this block, so it covers the fetching of the
    // engine and not the test body.
    void SetUp() override {
        ScopedPackageRoot root("app.kiro");
        engine = VokDeviceBridgeEngine::sharedEngine();
    }
    // The dialog manager is shared by all tests, so a dialog left open by one that stopped early
    // could block the next. The button -1 is one that no test here answers with.
    void TearDown() override {
        VokAlertDialogManager::sharedManager()->alertViewCallback(-1);
        stage::AutoreleasePool::current().drain();
    }

    VokDeviceBridgeEngine* engine = nullptr;
    // Its "dialog" events count the dialogs that were opened, which is how a test sees that a
    // request was dropped.
    kirotest::JavaTrace trace;
    kirotest::TempDir pictures{"kiro-delegates"};
};

// One kind of request: how it is asked for, whether its delegate is still waiting, and
// how the user answers it.
struct Kind {
    const char* name;
    std::function<void(VokDeviceBridgeEngine*, Screen*)> ask;
    // Looks at the delegate held by the shared dialog, form or view object, so it tells that
    // someone is waiting, not which Screen it is.
    std::function<bool()> waiting;
    // Only the media folder entry uses the picture path; the others ignore it.
    std::function<void(const std::string& picture)> answer;
};

// The ids in ask and answer agree, as 4 and 4 for the text form. Both forms read the single
// delegate of VokInputForm, so either entry's waiting() is true while the other form is open. The
// four views are asked for separate delegates.
const Kind kKinds[] = {
    {"dialog",
     [](VokDeviceBridgeEngine* e, Screen* s) { e->showDialogWithTarget(s, 3, "Quit?", "m"); },
     [] { return VokAlertDialogManager::sharedManager()->getPendingDelegate() != nullptr; },
     [](const std::string&) { kirotest::answerDialog(0); }},
    {"text form",
     [](VokDeviceBridgeEngine* e, Screen* s) { e->viewInputFormText(s, 4, "Name", "", 0); },
     [] { return VokInputForm::instance()->getFormDelegate() != nullptr; },
     [](const std::string&) { kirotest::answerText(true, 4, "Kiro"); }},
    {"date form",
     [](VokDeviceBridgeEngine* e, Screen* s) { e->viewInputFormDateYmd(s, 5, "Day", "", ""); },
     [] { return VokInputForm::instance()->getFormDelegate() != nullptr; },
     [](const std::string&) { kirotest::answerDate(true, 5, "2024", "1", "2"); }},
    {"browser", [](VokDeviceBridgeEngine* e, Screen* s) { e->viewInnerWebView(s, "https://a/"); },
     [] { return VokUIView::instance()->getBrowserDelegate() != nullptr; },
     [](const std::string&) { kirotest::viewClosed("browser"); }},
    {"movie", [](VokDeviceBridgeEngine* e, Screen* s) { e->viewInnerMovieView(s, "m.mp4"); },
     [] { return VokUIView::instance()->getMovieDelegate() != nullptr; },
     [](const std::string&) { kirotest::viewClosed("movie"); }},
    {"mail",
     [](VokDeviceBridgeEngine* e, Screen* s) { e->viewInnerMailView(s, "a@b", "", "s", "b"); },
     [] { return VokUIView::instance()->getMailDelegate() != nullptr; },
     [](const std::string&) { kirotest::viewClosed("mail"); }},
    {"media folder", [](VokDeviceBridgeEngine* e, Screen* s) { e->choiceMediaFolderImage(s); },
     [] { return VokUIView::instance()->getMediaFolderDelegate() != nullptr; },
     [](const std::string& picture) { kirotest::mediaPicked(picture); }},
};

// Screen has four view delegates among its bases, so each cast names the one whose request is
// given up. With several bases the cast may also change the pointer's value, and the result has to
// match the pointer that was registered.
void withdrawAll(Screen* screen) {
    VokAlertDialogManager::withdraw(screen);
    VokInputForm::withdraw(screen);
    VokUIView::withdraw(static_cast<VokLib::VokDeviceBridgeBrowserDelegate*>(screen));
    VokUIView::withdraw(static_cast<VokLib::VokDeviceBridgeMovieDelegate*>(screen));
    VokUIView::withdraw(static_cast<VokLib::VokDeviceBridgeMailDelegate*>(screen));
    VokUIView::withdraw(static_cast<VokLib::VokDeviceBridgeMediaFolderDelegate*>(screen));
}

}  // namespace

// Runs each kind twice, once with the screen destroyed and once with it withdrawn but alive, which
// makes 14 rounds for the seven kinds.
TEST_F(Delegates, AnAnswerAfterTheDelegateEndedOrWithdrewReachesNoOne) {
    const std::string picture = pictures.file("photo.png");
    kirotest::writeFile(picture, "png bytes");
    for (const Kind& kind : kKinds) {
        for (const bool destroyed : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (destroyed ? ", destroyed" : ", withdrawn"));
            std::vector<std::string> log;
            // Declared after the log, so that at the end of a round the screen goes first and its
            // reference stays valid.
            auto screen = std::make_unique<Screen>(log);
            kind.ask(engine, screen.get());
            // Without this, a request that was never registered would pass the check for a cleared
            // delegate below.
            ASSERT_TRUE(kind.waiting());
            if (destroyed) {
                // Nothing calls withdraw here: the end of the object must be enough to clear the
                // delegate.
                screen.reset();  // the scene was replaced while the request was open
            } else {
                // The screen stays alive, so a late call would not crash but would show up in the
                // log.
                withdrawAll(screen.get());
            }
            EXPECT_FALSE(kind.waiting());
            kind.answer(picture);
            // log.front() is evaluated only when the check fails, that is when the log has an
            // entry.
            EXPECT_TRUE(log.empty()) << log.front();
            // The manager must be free again although no delegate took the answer, or the next
            // dialog would be dropped.
            EXPECT_FALSE(VokAlertDialogManager::sharedManager()->getIsShowing())
                << "the answer closed the dialog";
        }
    }
}

// Withdrawal and destruction must compare the delegate with the one that is registered, and clear
// it only if they are the same.
TEST_F(Delegates, AnotherDelegatesEndLeavesTheWaitingOneWaiting) {
    std::vector<std::string> log;
    Screen waiting(log);
    // All kinds are open at once here; the date form is asked for while the text form still waits,
    // and the same screen stands behind both.
    for (const Kind& kind : kKinds) kind.ask(engine, &waiting);
    {
        std::vector<std::string> otherLog;
        Screen other(otherLog);
        withdrawAll(&other);
    }  // and ends
    for (const Kind& kind : kKinds) EXPECT_TRUE(kind.waiting()) << kind.name;

    // While the withdrawn dialog is still on screen, another targeted dialog waits for it.
    auto gone = std::make_unique<Screen>(log);
    // Answers the dialog with tag 3 from the table, which frees the manager for the next one.
    kirotest::answerDialog(1);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog 3/1"}));
    // Opens dialog 8 and ends its delegate at once, leaving a dialog on screen that belongs to no
    // one. That delegate shares the log, so a stray call to it would be seen.
    engine->showDialogWithTarget(gone.get(), 8, "t", "m");
    gone.reset();
    EXPECT_TRUE(VokAlertDialogManager::sharedManager()->getIsShowing());
    engine->showDialogWithTarget(&waiting, 9, "t", "m");
    // The two are tags 3 and 8; had tag 9 been opened as well, there would be three.
    EXPECT_EQ(trace.events("dialog").size(), 2u) << "dropped: the first is still open";
    // Closes the orphaned dialog 8. The answer adds nothing to the log, and only now can tag 9 be
    // asked for again.
    kirotest::answerDialog(0);
    engine->showDialogWithTarget(&waiting, 9, "t", "m");
    kirotest::answerDialog(2);
    // Neither "dialog 8/0" nor "dialog 9/0" may appear: the answer to the orphan must not go to
    // the screen whose request was dropped.
    EXPECT_EQ(log, (std::vector<std::string>{"dialog 3/1", "dialog 9/2"}));
}

TEST_F(Delegates, ADelegateThatThrowsEndsItsAnswerButNotTheProcess) {
    // The exception stops at the native method Java called; the request is over and the
    // next one of its kind is asked for and answered as usual.
    const std::string picture = pictures.file("photo.png");
    kirotest::writeFile(picture, "png bytes");
    std::vector<std::string> log;
    Screen screen(log);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        screen.throws = true;
        kind.ask(engine, &screen);
        kind.answer(picture);
        EXPECT_EQ(log.size(), 1u) << "the delegate was called";
        // The delegate must be cleared although its call ended in an exception, so the clean-up
        // cannot depend on a normal return.
        EXPECT_FALSE(kind.waiting());
        EXPECT_FALSE(VokAlertDialogManager::sharedManager()->getIsShowing());
        screen.throws = false;
        kind.ask(engine, &screen);
        kind.answer(picture);
        EXPECT_EQ(log.size(), 2u) << "the next request was answered";
        // Each kind counts from zero, one entry for the throwing call and one for the normal call.
        log.clear();
    }
}
