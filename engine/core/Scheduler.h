#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"

namespace stage {

// Calls selectors on targets at intervals of game time (the deltas the director
// ticks it with). A target is retained while it has schedules. Pausing a target
// holds the schedules it has at that moment; ones added later run. GL thread
// only, except resumeTarget and performOnMainThread.
class Scheduler {
  public:
    // Repeat count meaning "until unscheduled".
    static constexpr unsigned kRepeatForever = ~0u - 1;

    // The scheduler of the main loop, which the director ticks every frame.
    static Scheduler* getMain();

    Scheduler();
    ~Scheduler();

    // Calls target->selector(elapsed) every interval seconds (0 = every tick), forever.
    // Scheduling a selector the target already has changes its interval.
    void scheduleSelector(SEL_Schedule selector, Ref* target, float interval, bool paused);
    // As above, firing repeat + 1 times (kRepeatForever: forever), the first time
    // after delay seconds.
    void scheduleSelector(SEL_Schedule selector, Ref* target, float interval, unsigned repeat,
                          float delay, bool paused);
    void unscheduleSelector(SEL_Schedule selector, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    // Drops every schedule (tests and shutdown).
    void unscheduleAll();
    bool isScheduled(SEL_Schedule selector, Ref* target) const;

    // Holds the schedules the target has now.
    void pauseTarget(Ref* target);
    // Releases every held schedule of the target. Any thread: on the GL thread it
    // applies at once, from another thread it is applied at the start of the next tick.
    void resumeTarget(Ref* target);
    // True while any schedule of the target is held. GL thread only.
    bool isTargetPaused(Ref* target) const;

    // Runs fn on the GL thread at the start of the next tick. Any thread.
    void performOnMainThread(std::function<void()> fn);

    // One tick: applies queued resumes and functions, then fires due schedules.
    // The calling thread becomes the GL thread.
    void update(float dt);
    // Makes the calling thread the GL thread (the director does so at the start of
    // every frame, before scene changes run lifecycle call-backs).
    void bindToCurrentThread() { mainThread_.store(std::this_thread::get_id()); }
    // Whether the caller is the GL thread: the one bound last, or the one that made this
    // scheduler before any was. Any thread.
    bool isMainThread() const;

    // Scale applied to every delta (1 = real time).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

  private:
    struct Entry;
    void applyResume(Ref* target);
    Entry* find(SEL_Schedule selector, Ref* target) const;
    void removeEntry(size_t index);

    // Entries in the order they were scheduled; shared so that a tick can keep
    // one (and its retained target) alive while its call-back unschedules it.
    std::vector<std::shared_ptr<Entry>> entries_;
    float timeScale_ = 1;

    std::atomic<std::thread::id> mainThread_;
    std::mutex queueMutex_;
    std::vector<Ref*> queuedResumes_;
    std::vector<std::function<void()>> queuedFunctions_;
};

}  // namespace stage
