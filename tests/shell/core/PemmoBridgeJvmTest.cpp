// The hosting app's replies through a real Java call of kirohost.main.returnCpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Integer.h"
#include "engine/jni/JavaBridgeCall.h"
#include "engine/jni/JvmEnvironment.h"
#include "shell/core/PemmoBridgeCallbackFunc.h"
#include "shell/core/PemmoBridgeCallbackManager.h"

namespace {

// Stands in for the game object that waits on the host: each callback leaves its letter and the
// value it got, so the list shows both who was called and in what order.
class Replies : public stage::Ref {
  public:
    std::vector<std::string> calls;
    void onA(stage::Ref* result) { calls.push_back("A=" + text(result)); }
    void onB(stage::Ref* result) { calls.push_back("B=" + text(result)); }

  private:
    static std::string text(stage::Ref* result) {
        // The result arrives as a plain Ref; if it is not an Integer it is noted as "?", which
        // matches none of the expected entries.
        auto* value = dynamic_cast<stage::Integer*>(result);
        return value ? std::to_string(value->getValue()) : "?";
    }
};

// The host app's class calls into the library; the JVM resolves the native method.
void hostReturns(int value) {
    stage::JavaBridgeCall call("kirohost/main", "returnCpp", "(I)V",
                               stage::JavaBridgeCall::FullPath{});
    // ASSERT leaves only this helper, so a missing Java method marks the test failed while its
    // body runs on.
    ASSERT_TRUE(call.isFound());
    call.callVoid(value);
}

}  // namespace

TEST(PemmoBridgeJvm, HostRepliesCompleteTheCallbacksInOrder) {
    PemmoBridgeCallbackManager::purgeInstance();
    auto* replies = new Replies();
    PemmoBridgeCallbackManager* manager = PemmoBridgeCallbackManager::instance();

    hostReturns(8);
    EXPECT_EQ(manager->count(), 0u) << "a reply with nothing pending changes nothing";
    EXPECT_TRUE(replies->calls.empty());

    manager->addFunc(
        PemmoBridgeCallbackFunc::create(replies, STAGE_CALLFUNCO(Replies::onA), nullptr));
    manager->addFunc(
        PemmoBridgeCallbackFunc::create(replies, STAGE_CALLFUNCO(Replies::onB), nullptr));
    stage::AutoreleasePool::current().drain();
    // One reply completes only the oldest entry: 5 goes to A and the count falls from 2 to 1, then
    // -1 goes to B.
    hostReturns(5);
    EXPECT_EQ(replies->calls, (std::vector<std::string>{"A=5"}));
    EXPECT_EQ(manager->count(), 1u);
    hostReturns(-1);
    EXPECT_EQ(replies->calls, (std::vector<std::string>{"A=5", "B=-1"}));
    EXPECT_EQ(manager->count(), 0u);

    PemmoBridgeCallbackManager::purgeInstance();
    stage::AutoreleasePool::current().drain();
    replies->release();
}
