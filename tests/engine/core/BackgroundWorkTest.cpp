#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/core/BackgroundWork.h"

namespace stage {
namespace {

// A service whose pending work the test sets; deliver hands all of it over and logs it.
struct FakeService {
    std::atomic<size_t> pending{0};
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::function<void()> onDeliver;

    BackgroundWork::Registration add(bool withDeliver = true) {
        BackgroundWork::Service service;
        service.pending = [this] { return pending.load(); };
        if (withDeliver) {
            service.deliver = [this] {
                if (log) log->push_back(name);
                pending = 0;
                if (onDeliver) onDeliver();
            };
        }
        return BackgroundWork::add(std::move(service));
    }
};

TEST(BackgroundWorkTest, CountsEveryRegisteredServiceUntilItLeaves) {
    const size_t before = BackgroundWork::pendingCount();
    FakeService a, b, c;
    a.pending = 2;
    b.pending = 3;
    c.pending = 5;
    BackgroundWork::Registration first = a.add();
    {
        BackgroundWork::Registration second = b.add(false);
        EXPECT_EQ(BackgroundWork::pendingCount(), before + 5);
    }  // destroyed: b no longer counts
    EXPECT_EQ(BackgroundWork::pendingCount(), before + 2);

    BackgroundWork::Registration third = c.add();
    BackgroundWork::Registration moved = std::move(third);
    third.remove();  // the moved-from registration no longer holds the service
    EXPECT_EQ(BackgroundWork::pendingCount(), before + 7);
    moved = std::move(first);  // c leaves, a stays (once)
    EXPECT_EQ(BackgroundWork::pendingCount(), before + 2);
    moved.remove();
    moved.remove();
    EXPECT_EQ(BackgroundWork::pendingCount(), before);
}

TEST(BackgroundWorkTest, DeliverHandsOverOnlyWhatIsPendingInRegistrationOrder) {
    std::vector<std::string> log;
    FakeService idle, first, quiet, second;
    for (auto [service, name] : {std::pair{&idle, "idle"}, std::pair{&first, "first"},
                                 std::pair{&quiet, "quiet"}, std::pair{&second, "second"}}) {
        service->log = &log;
        service->name = name;
    }
    first.pending = 1;
    second.pending = 4;
    quiet.pending = 6;  // answers by itself on the next frame: counted, nothing to call
    const size_t before = BackgroundWork::pendingCount();
    auto r1 = idle.add(), r2 = first.add(), r3 = quiet.add(false), r4 = second.add();
    EXPECT_EQ(BackgroundWork::deliverFinished(), before + 6);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

// A deliver's call-backs may start new work, even a new service, and may end their own
// service: what they start counts in the result, and nothing of the ended one runs again.
TEST(BackgroundWorkTest, ADeliverMayAddAndRemoveServices) {
    const size_t before = BackgroundWork::pendingCount();
    std::vector<std::string> log;
    FakeService ending, started;
    ending.log = started.log = &log;
    ending.name = "ending";
    started.name = "started";
    ending.pending = 1;
    started.pending = 3;
    BackgroundWork::Registration endingRegistration = ending.add();
    BackgroundWork::Registration startedRegistration;
    ending.onDeliver = [&] {
        startedRegistration = started.add();
        ending.pending = 9;  // would count if the service stayed
        endingRegistration.remove();
    };
    EXPECT_EQ(BackgroundWork::deliverFinished(), before + 3);
    EXPECT_EQ(log, (std::vector<std::string>{"ending"}));
    EXPECT_EQ(BackgroundWork::deliverFinished(), before);
    EXPECT_EQ(log, (std::vector<std::string>{"ending", "started"}));
}

}  // namespace
}  // namespace stage
