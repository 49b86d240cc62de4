#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "shell/core/XobResumeFunc.h"
#include "shell/core/XobResumeManager.h"

namespace {

// A target that writes down every call it gets, with the argument's text.
class Recorder : public stage::Ref {
  public:
    std::vector<std::string> calls;
    XobResumeFunc* removeOnPause = nullptr;

    void onPause(stage::Ref* argument) {
        calls.push_back("pause " + text(argument));
        if (removeOnPause) XobResumeManager::instance()->removeFunc(removeOnPause);
    }
    void onResume(stage::Ref* argument) { calls.push_back("resume " + text(argument)); }

  private:
    static std::string text(stage::Ref* argument) {
        auto* s = dynamic_cast<stage::String*>(argument);
        return s ? s->getString() : "-";
    }
};

class XobResumeManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        XobResumeManager::purgeInstance();
        recorder = new Recorder();
        a = stage::String::create("a");
        b = stage::String::create("b");
        a->retain();
        b->retain();
    }
    void TearDown() override {
        XobResumeManager::purgeInstance();
        // What the test made autoreleased goes now, as at the end of a frame.
        stage::AutoreleasePool::current().drain();
        a->release();
        b->release();
        recorder->release();
    }

    // A record held by the test itself, as a registering object would hold it.
    XobResumeFunc* makeFunc(stage::Ref* pauseArgument, stage::Ref* resumeArgument) {
        auto* func =
            new XobResumeFunc(recorder, STAGE_CALLFUNCO(Recorder::onPause),
                              STAGE_CALLFUNCO(Recorder::onResume), pauseArgument, resumeArgument);
        return func;
    }

    Recorder* recorder = nullptr;
    stage::String* a = nullptr;
    stage::String* b = nullptr;
};

}  // namespace

TEST_F(XobResumeManagerTest, EmptyRegistryDoesNothing) {
    XobResumeManager::instance()->pause();
    XobResumeManager::instance()->resume();
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(XobResumeManager::instance()->count(), 0u);
}

TEST_F(XobResumeManagerTest, CallsInRegistrationOrderWithTheirArguments) {
    XobResumeFunc* first = makeFunc(a, b);
    XobResumeFunc* second = makeFunc(b, nullptr);
    XobResumeManager* manager = XobResumeManager::instance();
    manager->addFunc(first);
    manager->addFunc(second);
    manager->pause();
    manager->resume();
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"pause a", "pause b", "resume b", "resume -"}));
    manager->removeFunc(first);
    manager->removeFunc(second);
    first->release();
    second->release();
}

TEST_F(XobResumeManagerTest, DoubleRegistrationRunsTwiceAndOneRemovalTakesBoth) {
    XobResumeFunc* func = makeFunc(a, a);
    XobResumeManager* manager = XobResumeManager::instance();
    manager->addFunc(func);
    manager->addFunc(func);
    // Each registration holds the array's reference and addFunc's own.
    EXPECT_EQ(func->getReferenceCount(), 5u);
    manager->pause();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"pause a", "pause a"}));

    manager->removeFunc(func);
    EXPECT_EQ(manager->count(), 0u);
    EXPECT_EQ(func->getReferenceCount(), 1u);
    manager->pause();
    EXPECT_EQ(recorder->calls.size(), 2u);
    manager->removeFunc(func);  // not registered any more: nothing happens
    EXPECT_EQ(func->getReferenceCount(), 1u);
    func->release();
}

TEST_F(XobResumeManagerTest, PurgeGivesBackEveryReference) {
    XobResumeFunc* func = makeFunc(a, a);
    XobResumeManager::instance()->addFunc(func);
    XobResumeManager::instance()->addFunc(func);
    XobResumeManager::purgeInstance();
    EXPECT_EQ(func->getReferenceCount(), 1u);
    func->release();
}

TEST_F(XobResumeManagerTest, CallBackMayRemoveRegistrationsWhileTheRegistryRuns) {
    // A call-back that unregisters a record (here its own and a later one) must not
    // break the walk: the records registered when pause() began all run once.
    XobResumeFunc* first = makeFunc(a, a);
    XobResumeFunc* second = makeFunc(b, b);
    XobResumeManager* manager = XobResumeManager::instance();
    manager->addFunc(first);
    manager->addFunc(second);
    first->release();  // only the registry holds them now
    second->release();
    recorder->removeOnPause = first;
    manager->pause();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"pause a", "pause b"}));
    EXPECT_EQ(manager->count(), 1u);
    recorder->removeOnPause = nullptr;
    manager->removeFunc(second);
    EXPECT_EQ(manager->count(), 0u);
}

namespace {

// An object that registers itself for pause and unregisters when it is destroyed, as
// the app's layers do; its pause may destroy another such object.
class SelfRegistered : public stage::Ref {
  public:
    explicit SelfRegistered(std::vector<std::string>* log, const char* name)
        : log_(log), name_(name) {
        func_ = new XobResumeFunc(this, STAGE_CALLFUNCO(SelfRegistered::onPause),
                                  STAGE_CALLFUNCO(SelfRegistered::onPause), nullptr, nullptr);
        XobResumeManager::instance()->addFunc(func_);
    }
    ~SelfRegistered() override {
        XobResumeManager::instance()->removeFunc(func_);
        func_->release();
    }
    SelfRegistered* destroyOnPause = nullptr;

  private:
    void onPause(stage::Ref*) {
        log_->push_back(name_);
        if (destroyOnPause) {
            destroyOnPause->release();
            destroyOnPause = nullptr;
        }
    }
    std::vector<std::string>* log_;
    std::string name_;
    XobResumeFunc* func_;
};

}  // namespace

// Its record is still in the walk's snapshot, but its target is gone: it must be
// skipped, not called (a heap-use-after-free under AddressSanitizer).
TEST_F(XobResumeManagerTest, ARegistrationRemovedBeforeItsTurnIsSkipped) {
    std::vector<std::string> log;
    auto* first = new SelfRegistered(&log, "first");
    auto* second = new SelfRegistered(&log, "second");
    auto* third = new SelfRegistered(&log, "third");
    first->destroyOnPause = second;
    XobResumeManager::instance()->pause();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(XobResumeManager::instance()->count(), 2u);
    XobResumeManager::instance()->resume();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "first", "third"}));
    first->release();
    third->release();
    EXPECT_EQ(XobResumeManager::instance()->count(), 0u);
}

TEST_F(XobResumeManagerTest, NullRegistrationsAreIgnored) {
    XobResumeManager::instance()->addFunc(nullptr);
    XobResumeManager::instance()->removeFunc(nullptr);
    EXPECT_EQ(XobResumeManager::instance()->count(), 0u);
    XobResumeFunc::create(nullptr, nullptr, nullptr, nullptr, nullptr)->pause();
    stage::AutoreleasePool::current().drain();
}
