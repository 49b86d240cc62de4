// Text and date forms through the real Java layer (headless: traced, answered by call-back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/jni/JvmEnvironment.h"
#include "framework/bridge/BridgeTestSupport.h"
#include "framework/bridge/PromptTestSupport.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/bridge/VokDeviceBridgeInputformDelegate.h"
#include "framework/bridge/VokInputForm.h"

using kirotest::ScopedPackageRoot;
using VokLib::VokDeviceBridgeEngine;
using VokLib::VokInputForm;

namespace {

// Writes each answer down as one string, such as "text 7 ok Kiro", so a test can check order, id,
// result and content in one comparison.
class Answers : public VokLib::VokDeviceBridgeInputformDelegate {
  public:
    std::vector<std::string> calls;
    // Asks for the next form from inside its call-back, once.
    bool askAgain = false;

    void inputformCallbackText(int id, bool ok, std::string text) override {
        calls.push_back("text " + std::to_string(id) + (ok ? " ok " : " cancel ") + text);
        if (askAgain) {
            // The flag goes down before the new request, so the answer to that second form cannot
            // start a third.
            askAgain = false;
            VokDeviceBridgeEngine::sharedEngine()->viewInputFormText(this, id + 1, "again", "", 0);
        }
    }
    void inputformCallbackDateYmd(int id, bool ok, std::string y, std::string m,
                                  std::string d) override {
        calls.push_back("date " + std::to_string(id) + (ok ? " ok " : " cancel ") + y + "-" + m +
                        "-" + d);
    }
};

// GoogleTest builds a new fixture for each test, so the trace and the recorded answers start
// afresh, while the engine and the form object are shared instances.
class Forms : public ::testing::Test {
  protected:
    void SetUp() override {
        ScopedPackageRoot root("app.kiro");
        engine = VokDeviceBridgeEngine::sharedEngine();
    }
    void TearDown() override {
        // The shared form object lives on after the fixture that owns the delegate, so a form
        // still waiting is ended here with a cancelled answer.
        VokInputForm::instance()->callBackviewInputFormText(false, 0, "");
        stage::AutoreleasePool::current().drain();
    }

    VokDeviceBridgeEngine* engine = nullptr;
    kirotest::JavaTrace trace;
    Answers answers;
};

}  // namespace

TEST_F(Forms, TextAndDateFormsReachJavaAndTheAnswerTheDelegate) {
    engine->viewInputFormText(&answers, 7, "Your name", "Kiro", 12);
    std::vector<picojson::object> forms = trace.events("form");
    // Must be an ASSERT: the lines below read forms[0], which an empty vector does not have.
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(kirotest::member(forms[0], "kind"), "text");
    EXPECT_EQ(forms[0]["id"].get<double>(), 7);
    EXPECT_EQ(kirotest::texts(forms[0], "texts"), (std::vector<std::string>{"Your name", "Kiro"}));
    kirotest::answerText(true, 7, "Hana \xE3\x81\xAF");  // any UTF-8 comes back as it was

    engine->viewInputFormDateYmd(&answers, 8, "Birthday", "day of birth", "2019-04-01");
    // The trace still holds the text form, so the date form is the second event, at index 1.
    forms = trace.events("form");
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(kirotest::member(forms[1], "kind"), "date");
    EXPECT_EQ(kirotest::texts(forms[1], "texts"),
              (std::vector<std::string>{"Birthday", "day of birth", "2019-04-01"}));
    // A cancelled date still carries its parts, and they are expected to reach the delegate along
    // with the false result.
    kirotest::answerDate(false, 8, "2019", "04", "01");

    EXPECT_EQ(answers.calls, (std::vector<std::string>{"text 7 ok Hana \xE3\x81\xAF",
                                                       "date 8 cancel 2019-04-01"}));
    EXPECT_EQ(VokInputForm::instance()->getFormDelegate(), nullptr);
}

TEST_F(Forms, AnswersWithNoFormWaitingChangeNothing) {
    // The delegate has not been handed to the engine yet, so these answers must pass without a
    // crash and without a record.
    kirotest::answerText(true, 1, "stray");
    kirotest::answerDate(true, 1, "2000", "01", "01");
    EXPECT_TRUE(answers.calls.empty());
    // A new request replaces the waiting delegate; only the last one hears the answer.
    Answers first;
    engine->viewInputFormText(&first, 1, "t", "", 0);
    engine->viewInputFormText(&answers, 2, "t", "", 0);
    kirotest::answerText(true, 2, "x");
    // The first answer with id 2 used up the waiting delegate, so this repeat must not be
    // recorded.
    kirotest::answerText(true, 2, "again");
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(answers.calls, (std::vector<std::string>{"text 2 ok x"}));
}

TEST_F(Forms, ADelegateMayAskForTheNextFormFromItsCallback) {
    answers.askAgain = true;
    engine->viewInputFormText(&answers, 1, "t", "", 0);
    kirotest::answerText(true, 1, "first");
    // This holds only if the form lets go of its delegate before calling it; clearing it
    // afterwards would wipe out the request made inside the call-back.
    EXPECT_EQ(VokInputForm::instance()->getFormDelegate(), &answers) << "the second form waits";
    kirotest::answerText(false, 2, "second");
    EXPECT_EQ(answers.calls, (std::vector<std::string>{"text 1 ok first", "text 2 cancel second"}));
}
