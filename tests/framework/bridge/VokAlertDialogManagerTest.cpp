// Targeted and plain dialogs through the real Java layer (headless: the request goes to
// the trace and the answer comes back through the Java side's native call-back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/jni/JvmEnvironment.h"
#include "framework/bridge/BridgeTestSupport.h"
#include "framework/bridge/PromptTestSupport.h"
#include "framework/bridge/VokAlertDialogManager.h"
#include "framework/bridge/VokDeviceBridgeDialogDelegate.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"

using kirotest::ScopedPackageRoot;
using VokLib::VokAlertDialogManager;
using VokLib::VokDeviceBridgeEngine;

namespace {

// Keeps the answers as "tag/button", so button 1 of the dialog with tag 10 reads "10/1", and one
// comparison covers the order and number of calls.
class Buttons : public VokLib::VokDeviceBridgeDialogDelegate {
  public:
    std::vector<std::string> calls;
    void dialogButtonCallback(int tag, int button) override {
        calls.push_back(std::to_string(tag) + "/" + std::to_string(button));
    }
};

class Dialogs : public ::testing::Test {
  protected:
    // The package root applies only until SetUp returns; it is there for the case that this call
    // is the one that makes the shared engine.
    void SetUp() override {
        ScopedPackageRoot root("app.kiro");
        engine = VokDeviceBridgeEngine::sharedEngine();
    }
    // The manager is shared by the whole process, while the delegates belong to one test. A dialog
    // left open would keep a pointer to a delegate that is about to be destroyed, and would also
    // block the next test's dialog.
    void TearDown() override {
        // No dialog stays open for the next test.
        VokAlertDialogManager::sharedManager()->alertViewCallback(-1);
        stage::AutoreleasePool::current().drain();
    }
    VokAlertDialogManager* manager() { return VokAlertDialogManager::sharedManager(); }

    VokDeviceBridgeEngine* engine = nullptr;
    // Made anew with the fixture for each test, so the event counts below start from zero.
    kirotest::JavaTrace trace;
    Buttons buttons;
};

}  // namespace

TEST_F(Dialogs, TargetedDialogFillsInTheMissingLabels) {
    // The label count picks the overload call below; "sent" is the button array Java receives. It
    // has three entries whatever was passed: omitted labels travel as empty strings, and only a
    // missing first one becomes "OK".
    struct Case {
        int labels;
        std::vector<std::string> sent;
    } cases[] = {
        {0, {"OK", "", ""}},
        {1, {"Yes", "", ""}},
        {2, {"Yes", "No", ""}},
        {3, {"Yes", "No", "Later"}},
    };
    for (const Case& c : cases) {
        switch (c.labels) {
            case 0:
                engine->showDialogWithTarget(&buttons, 1, "Title", "Text");
                break;
            case 1:
                engine->showDialogWithTarget(&buttons, 1, "Title", "Text", "Yes");
                break;
            case 2:
                engine->showDialogWithTarget(&buttons, 1, "Title", "Text", "Yes", "No");
                break;
            default:
                engine->showDialogWithTarget(&buttons, 1, "Title", "Text", "Yes", "No", "Later");
        }
        // Closes the dialog before the next round. Without an answer the manager would drop the
        // three requests that follow, and the trace would hold one event instead of four.
        kirotest::answerDialog(0);
    }
    std::vector<picojson::object> shown = trace.events("dialog");
    ASSERT_EQ(shown.size(), 4u);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(kirotest::member(shown[i], "title"), "Title");
        EXPECT_EQ(kirotest::member(shown[i], "message"), "Text");
        EXPECT_EQ(kirotest::texts(shown[i], "buttons"), cases[i].sent) << cases[i].labels;
    }
    EXPECT_EQ(buttons.calls, (std::vector<std::string>{"1/0", "1/0", "1/0", "1/0"}));
}

// In these literals "\\n" is two characters, a backslash and an n, while "\n" is a real line feed.
// Both "one\\n\\rtwo" and "x\n\ry" must arrive with a single line feed in the gap.
TEST_F(Dialogs, EscapedLineBreaksReachJavaAsOneLineFeed) {
    // Every text of the request, labels included, has its breaks replaced.
    engine->showDialogWithTarget(&buttons, 2, "A\\nB", "one\\n\\rtwo", "x\n\ry", "", "");
    kirotest::answerDialog(0);
    engine->showDialog("plain\\ntitle", "three\n\rfour");
    std::vector<picojson::object> shown = trace.events("dialog");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(kirotest::member(shown[0], "title"), "A\nB");
    EXPECT_EQ(kirotest::member(shown[0], "message"), "one\ntwo");
    EXPECT_EQ(kirotest::texts(shown[0], "buttons")[0], "x\ny");
    EXPECT_EQ(kirotest::member(shown[1], "title"), "plain\ntitle");
    EXPECT_EQ(kirotest::member(shown[1], "message"), "three\nfour");
    EXPECT_TRUE(kirotest::texts(shown[1], "buttons").empty())
        << "a plain dialog waits for no answer";
}

// The longer escape has to be matched before the shorter one. In "a\\n\\n\\rb" the first "\\n"
// becomes one break and "\\n\\r" becomes another, which gives two. Replacing "\\n" on its own
// first would leave a stray "\\r" in the text.
TEST(ReplaceReturn, EscapedAndRealBreaks) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\n\\rb", "a\nb"},
        {"a\\nb", "a\nb"},
        {"a\n\rb", "a\nb"},
        {"a\\n\\n\\rb", "a\n\nb"},
        {"a\\rb", "a\\rb"},     // an escaped return alone stays
        {"a\r\nb", "a\r\nb"},   // a real CR LF stays
        {"\\n\\r\\n", "\n\n"},  // the four-character escape first
        {"a\\\\nb", "a\\\nb"},  // an escaped backslash is not special
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VokAlertDialogManager::replaceReturn(c.in), c.out) << c.in;
}

TEST_F(Dialogs, ASecondTargetedDialogIsDroppedUntilTheFirstIsAnswered) {
    // A delegate of its own for the second dialog, so an answer sent to the wrong one would show
    // up in this list.
    Buttons other;
    engine->showDialogWithTarget(&buttons, 10, "first", "m");
    engine->showDialogWithTarget(&other, 20, "second", "m");
    EXPECT_TRUE(manager()->getIsShowing());
    EXPECT_EQ(manager()->getPendingTag(), 10);
    ASSERT_EQ(trace.events("dialog").size(), 1u) << "the second never reached Java";

    // A plain dialog is shown at any time and does not disturb the open one.
    engine->showDialog("note", "m");
    EXPECT_EQ(trace.events("dialog").size(), 2u);

    // The answer carries only a button number. The tag and the delegate come from what the manager
    // kept, so "10/1" shows that neither the dropped dialog nor the plain one replaced them.
    kirotest::answerDialog(1);
    EXPECT_EQ(buttons.calls, (std::vector<std::string>{"10/1"}));
    EXPECT_TRUE(other.calls.empty());
    EXPECT_FALSE(manager()->getIsShowing());

    // The delegate and tag that were refused before are accepted now: the refusal lasts only while
    // a dialog is open.
    engine->showDialogWithTarget(&other, 20, "third", "m");
    kirotest::answerDialog(2);
    EXPECT_EQ(other.calls, (std::vector<std::string>{"20/2"}));
    std::vector<picojson::object> shown = trace.events("dialog");
    // The three are "first", "note" and "third". The dropped request was not queued for later
    // either.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(kirotest::member(shown[2], "title"), "third");
}

// With nothing pending there is no delegate to call, so the answer has to be ignored and the
// manager must stay idle.
TEST_F(Dialogs, AButtonWithNoDialogOpenChangesNothing) {
    kirotest::answerDialog(0);
    EXPECT_FALSE(manager()->getIsShowing());
    EXPECT_EQ(manager()->getPendingDelegate(), nullptr);
    // The stray answer is not kept for the next dialog.
    engine->showDialogWithTarget(&buttons, 3, "t", "m");
    EXPECT_TRUE(buttons.calls.empty());
    // Only this button may reach the delegate. Had the earlier 0 been kept, the list would hold
    // "3/0" as well.
    kirotest::answerDialog(1);
    EXPECT_EQ(buttons.calls, (std::vector<std::string>{"3/1"}));
}

TEST_F(Dialogs, WithoutAJavaDialogTheManagerStaysIdle) {
    // Counts the dialogs that should have reached the trace: one per round, from the second
    // request. An event from the first request would make the size run ahead of it.
    size_t shown = 0;
    for (const char* root : {"kirotest.nosuchpackage", "kirotest.throwing"}) {
        {
            // The inner block ends the substituted root before the next request, which then finds
            // the usual Java classes again.
            ScopedPackageRoot missing(root);
            engine->showDialogWithTarget(&buttons, 4, "t", "m");
        }
        // No dialog was shown, so no answer will come: the next one is not dropped.
        EXPECT_FALSE(manager()->getIsShowing()) << root;
        EXPECT_EQ(manager()->getPendingDelegate(), nullptr) << root;
        engine->showDialogWithTarget(&buttons, 5, "t", "m");
        EXPECT_EQ(trace.events("dialog").size(), ++shown) << root;
        kirotest::answerDialog(0);
        EXPECT_FALSE(manager()->getIsShowing());
    }
    EXPECT_EQ(buttons.calls, (std::vector<std::string>{"5/0", "5/0"}));
}

TEST_F(Dialogs, ADialogAskedForFromTheButtonCallbackIsShown) {
    // A two-step question: the first answer asks the second from inside the call-back.
    class TwoSteps : public VokLib::VokDeviceBridgeDialogDelegate {
      public:
        std::vector<std::string> calls;
        void dialogButtonCallback(int tag, int button) override {
            calls.push_back(std::to_string(tag) + "/" + std::to_string(button));
            // Only the answer to the first question asks again. Without this check the answer to
            // tag 2 would open yet another dialog.
            if (tag == 1)
                VokDeviceBridgeEngine::sharedEngine()->showDialogWithTarget(this, 2, "Sure?", "m",
                                                                            "Yes", "No");
        }
    } steps;
    engine->showDialogWithTarget(&steps, 1, "Quit?", "m", "Yes", "No");
    kirotest::answerDialog(0);
    // The manager must forget the first dialog before it calls the delegate. If it did so
    // afterwards, the request made inside the call-back would be dropped as a second dialog, or
    // its pending state would be wiped on return.
    EXPECT_TRUE(manager()->getIsShowing()) << "the second dialog is open";
    EXPECT_EQ(manager()->getPendingTag(), 2);
    kirotest::answerDialog(1);
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"1/0", "2/1"}));
    std::vector<picojson::object> shown = trace.events("dialog");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(kirotest::member(shown[1], "title"), "Sure?");
    EXPECT_FALSE(manager()->getIsShowing());
}
