/*
 * Drives the notification center through its singleton: listeners register a member call-back
 * under a name, optionally tied to one object, and a post runs the matching ones in the order they
 * were added. Listeners append to one log reached through g_log, which shows the order of calls
 * across listeners, while each listener keeps the objects it was handed. The fixture destroys the
 * instance before and after a test, so observers that point at listeners on a test's stack do not
 * carry over to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Integer.h"
#include "engine/core/NotificationCenter.h"

using stage::NotificationCenter;
using stage::Ref;

namespace {

// Points at the running fixture's log from SetUp to TearDown and is null otherwise. onEvent
// dereferences it without a check, so posts belong inside a test body.
std::vector<std::string>* g_log = nullptr;

class Listener : public Ref {
  public:
    explicit Listener(std::string name) : name_(std::move(name)) {}
    void onEvent(Ref* object) {
        received.push_back(object);
        g_log->push_back(name_);
        // Runs last, so an action that removes this listener still leaves its delivery in the log.
        if (action) action(this);
    }
    std::vector<Ref*> received;
    std::function<void(Listener*)> action;

  private:
    std::string name_;
};

class Observed : public Ref {};

class NotificationCenterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NotificationCenter::destroyInstance();
        center = NotificationCenter::getInstance();
        g_log = &log;
    }
    void TearDown() override {
        NotificationCenter::destroyInstance();
        g_log = nullptr;
    }
    void observe(Listener& listener, const std::string& name, Ref* object = nullptr) {
        center->addObserver(&listener, STAGE_CALLFUNCO(Listener::onEvent), name, object);
    }

    NotificationCenter* center = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(NotificationCenterTest, DeliversByNameInOrderOfAdding) {
    Listener a("a"), b("b"), other("other");
    observe(a, "event_come_to_foreground");
    observe(b, "event_come_to_foreground");
    observe(a, "event_come_to_foreground");  // a second add of the same pair is ignored
    observe(other, "something_else");
    center->postNotification("event_come_to_foreground");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // One entry and not two, although a was added twice; it is null because the post named no
    // object.
    EXPECT_EQ(a.received, std::vector<Ref*>{nullptr});
    center->postNotification("nobody_listens");
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(NotificationCenterTest, ObjectsFilterAndArrive) {
    Observed mine, theirs;
    Listener any("any"), filtered("filtered");
    observe(any, "n");
    observe(filtered, "n", &mine);
    center->postNotification("n", &theirs);  // not for filtered
    center->postNotification("n", &mine);
    center->postNotification("n");  // no object: filtered gets its own
    EXPECT_EQ(any.received, (std::vector<Ref*>{&theirs, &mine, nullptr}));
    EXPECT_EQ(filtered.received, (std::vector<Ref*>{&mine, &mine}));
}

TEST_F(NotificationCenterTest, RemovingDuringAPostIsSafe) {
    Listener first("first"), second("second"), third("third"), late("late");
    observe(first, "n");
    observe(second, "n");
    observe(third, "n");
    // The first observer removes itself and the third, and adds a new one.
    first.action = [&](Listener* self) {
        center->removeObserver(self, "n");
        center->removeObserver(&third, "n");
        observe(late, "n");
    };
    center->postNotification("n");
    // third was removed before its turn and is skipped; late was added during the post and has to
    // wait for the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    center->postNotification("n");
    EXPECT_EQ(log, (std::vector<std::string>{"second", "late"}));
}

TEST_F(NotificationCenterTest, RemoveAllObserversOfATarget) {
    Listener a("a"), b("b");
    observe(a, "x");
    observe(a, "y");
    observe(b, "x");
    b.action = [&](Listener*) { center->removeAllObservers(&a); };
    EXPECT_EQ(center->observerCount(), 3u);
    center->postNotification("x");  // a first, then b removes a
    center->postNotification("y");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // The observers of a went during the first post, so the post of y logged nothing and there are
    // 0 left to remove here; b still has its one for x.
    EXPECT_EQ(center->removeAllObservers(&a), 0);
    EXPECT_EQ(center->removeAllObservers(&b), 1);
    EXPECT_EQ(center->observerCount(), 0u);
}
