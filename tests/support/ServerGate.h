#pragma once

// Holds back a test server's answers until the test lets them go: a handler that must
// stall (so a client runs into its timeout) waits here, and the test opens the gate
// when it is done. Open for good once opened. Every wait is bounded by two minutes of
// wall clock, so a broken test ends instead of hanging; nothing is asserted on it.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kirotest {

class ServerGate {
  public:
    // Handler thread: waits until the gate opens.
    void hold() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait_for(lock, kLongest, [this] { return open_; });
    }
    // Handler thread: waits `interval` (less if the gate opens meanwhile) and tells whether
    // the gate is still closed, for an answer that drips out slowly until the test ends.
    bool closedAfter(std::chrono::milliseconds interval) {
        std::unique_lock<std::mutex> lock(mutex_);
        return !changed_.wait_for(lock, interval, [this] { return open_; });
    }
    // Test thread: waits until `count` handlers have reached hold(); false if they did not.
    bool waitForArrivals(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kLongest, [&] { return arrived_ >= count; });
    }
    // Any thread: lets every held answer go, now and later.
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

  private:
    static constexpr std::chrono::seconds kLongest{120};
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    bool open_ = false;
};

}  // namespace kirotest
