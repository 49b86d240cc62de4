#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Integer.h"
#include "shell/core/PemmoBridgeCallbackFunc.h"
#include "shell/core/PemmoBridgeCallbackManager.h"

namespace {

// A target that writes down each reply it gets ("name=value") and may change the
// manager's list from inside its call-back, as app code may.
class Replies : public stage::Ref {
  public:
    std::vector<std::string> calls;
    PemmoBridgeCallbackFunc* addOnReply = nullptr;
    PemmoBridgeCallbackFunc* removeOnReply = nullptr;

    void onA(stage::Ref* result) { reply("A", result); }
    void onB(stage::Ref* result) { reply("B", result); }
    void onC(stage::Ref* result) { reply("C", result); }

  private:
    void reply(const char* name, stage::Ref* result) {
        auto* value = dynamic_cast<stage::Integer*>(result);
        calls.push_back(std::string(name) + "=" +
                        (value ? std::to_string(value->getValue()) : "?"));
        PemmoBridgeCallbackManager* manager = PemmoBridgeCallbackManager::instance();
        if (addOnReply) manager->addFunc(addOnReply);
        if (removeOnReply) manager->removeFunc(removeOnReply);
        addOnReply = removeOnReply = nullptr;
    }
};

class PemmoBridgeCallbackManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        PemmoBridgeCallbackManager::purgeInstance();
        replies = new Replies();
    }
    void TearDown() override {
        PemmoBridgeCallbackManager::purgeInstance();
        stage::AutoreleasePool::current().drain();
        replies->release();
    }
    PemmoBridgeCallbackFunc* func(stage::SEL_CallFuncO selector) {
        return PemmoBridgeCallbackFunc::create(replies, selector, nullptr);
    }
    PemmoBridgeCallbackManager* manager() { return PemmoBridgeCallbackManager::instance(); }

    Replies* replies = nullptr;
};

}  // namespace

TEST_F(PemmoBridgeCallbackManagerTest, RepliesCompletePendingCallbacksOldestFirst) {
    manager()->addFunc(func(STAGE_CALLFUNCO(Replies::onA)));
    manager()->addFunc(func(STAGE_CALLFUNCO(Replies::onB)));
    manager()->executeFunc(5);
    EXPECT_EQ(replies->calls, (std::vector<std::string>{"A=5"}));
    EXPECT_EQ(manager()->count(), 1u) << "B still waits";
    manager()->executeFunc(-3);
    EXPECT_EQ(replies->calls, (std::vector<std::string>{"A=5", "B=-3"}));
    EXPECT_EQ(manager()->count(), 0u);
}

TEST_F(PemmoBridgeCallbackManagerTest, TheRecordOutlivesTheFrameAndKeepsTheResult) {
    // The manager holds the only reference once the frame's pool is drained.
    PemmoBridgeCallbackFunc* a = func(STAGE_CALLFUNCO(Replies::onA));
    manager()->addFunc(a);
    stage::AutoreleasePool::current().drain();
    a->retain();  // to look at it after the reply
    manager()->executeFunc(9);
    stage::AutoreleasePool::current().drain();
    auto* result = dynamic_cast<stage::Integer*>(a->getArgument());
    ASSERT_NE(result, nullptr) << "the result stays the record's argument";
    EXPECT_EQ(result->getValue(), 9);
    EXPECT_EQ(replies->calls, (std::vector<std::string>{"A=9"}));
    a->release();
}

TEST_F(PemmoBridgeCallbackManagerTest, OneRemoveFuncRemovesEveryRegistrationOfTheRecord) {
    PemmoBridgeCallbackFunc* a = func(STAGE_CALLFUNCO(Replies::onA));
    PemmoBridgeCallbackFunc* b = func(STAGE_CALLFUNCO(Replies::onB));
    manager()->addFunc(a);
    manager()->addFunc(b);
    manager()->addFunc(a);
    EXPECT_EQ(manager()->count(), 3u) << "added twice, registered twice";
    manager()->removeFunc(a);
    EXPECT_EQ(manager()->count(), 1u);
    manager()->executeFunc(1);
    manager()->executeFunc(2);
    EXPECT_EQ(replies->calls, (std::vector<std::string>{"B=1"}));
}

TEST_F(PemmoBridgeCallbackManagerTest, AReplyWithNothingPendingDoesNothing) {
    manager()->executeFunc(4);
    EXPECT_EQ(manager()->count(), 0u);
    // The next registration is still completed by the next reply, not the stray one.
    manager()->addFunc(func(STAGE_CALLFUNCO(Replies::onA)));
    manager()->executeFunc(6);
    EXPECT_EQ(replies->calls, (std::vector<std::string>{"A=6"}));
}

TEST_F(PemmoBridgeCallbackManagerTest, ACallbackMayChangeTheListWhileItRuns) {
    PemmoBridgeCallbackFunc* a = func(STAGE_CALLFUNCO(Replies::onA));
    PemmoBridgeCallbackFunc* b = func(STAGE_CALLFUNCO(Replies::onB));
    PemmoBridgeCallbackFunc* c = func(STAGE_CALLFUNCO(Replies::onC));
    manager()->addFunc(a);
    manager()->addFunc(b);
    manager()->addFunc(c);
    // A withdraws its own registrations from its call-back: the reply must still take
    // out A alone, not B, which is the head once A is gone.
    replies->removeOnReply = a;
    manager()->executeFunc(1);
    EXPECT_EQ(manager()->count(), 2u);
    manager()->executeFunc(2);
    manager()->executeFunc(3);
    EXPECT_EQ(replies->calls, (std::vector<std::string>{"A=1", "B=2", "C=3"}));

    // A registers itself again from its call-back: it waits for the next reply.
    manager()->addFunc(a);
    replies->addOnReply = a;
    manager()->executeFunc(4);
    EXPECT_EQ(manager()->count(), 1u);
    manager()->executeFunc(5);
    EXPECT_EQ(replies->calls, (std::vector<std::string>{"A=1", "B=2", "C=3", "A=4", "A=5"}));
}
