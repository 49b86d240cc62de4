/*
 * Fires member-function call-backs from accumulated, scaled frame deltas, keeping one shared Entry
 * per selector and target. Other threads hand work over through two queues guarded by queueMutex_;
 * update() swaps the queues out, applies the resumes, runs the functions and then walks a snapshot
 * of entries_. Removal sets a flag on the entry besides taking it out of entries_, so a snapshot
 * that still holds it skips it. entries_ has no lock of its own, so code that reads or changes it
 * must run on the thread that calls update().
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace stage {

namespace {
// Slack for comparing accumulated frame deltas with intervals given in float seconds.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// Holds one reference to its target from construction to destruction. Copying is deleted because a
// copy would release the target without having retained it.
struct Scheduler::Entry {
    Entry(Ref* t, SEL_Schedule s) : target(t), selector(s) { target->retain(); }
    ~Entry() { target->release(); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    Ref* target;
    SEL_Schedule selector;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned repeat = kRepeatForever;
    unsigned timesFired = 0;
    bool paused = false;
    bool removed = false;
};

Scheduler* Scheduler::getMain() {
    static Scheduler* scheduler = new Scheduler();  // lives for the whole process
    return scheduler;
}

// Until the first update() or bindToCurrentThread(), the constructing thread counts as the main
// one.
Scheduler::Scheduler() : mainThread_(std::this_thread::get_id()) {}

Scheduler::~Scheduler() {
    unscheduleAll();
}

void Scheduler::scheduleSelector(SEL_Schedule selector, Ref* target, float interval, bool paused) {
    scheduleSelector(selector, target, interval, kRepeatForever, 0, paused);
}

void Scheduler::scheduleSelector(SEL_Schedule selector, Ref* target, float interval,
                                 unsigned repeat, float delay, bool paused) {
    if (!selector || !target) return;
    if (Entry* existing = find(selector, target)) {
        // Only the interval changes: elapsed time, pause state, repeat count and delay stay. With
        // 0.8 s elapsed, a change from 1 s to 0.5 s makes a schedule without a delay due on the
        // next tick.
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto entry = std::make_shared<Entry>(target, selector);
    entry->interval = std::max(0.0f, interval);
    entry->delay = std::max(0.0f, delay);
    entry->repeat = repeat;
    entry->paused = paused;
    entries_.push_back(std::move(entry));
}

// The result is owned by entries_, so use it before anything removes the entry.
Scheduler::Entry* Scheduler::find(SEL_Schedule selector, Ref* target) const {
    for (const auto& entry : entries_)
        if (entry->target == target && entry->selector == selector) return entry.get();
    return nullptr;
}

void Scheduler::removeEntry(size_t index) {
    // Take the entry out before it may drop the last reference to its target, whose
    // destructor may call back into the scheduler.
    std::shared_ptr<Entry> entry = std::move(entries_[index]);
    entries_.erase(entries_.begin() + static_cast<long>(index));
    entry->removed = true;
}

void Scheduler::unscheduleSelector(SEL_Schedule selector, Ref* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->target == target && entries_[i]->selector == selector) {
            // Stopping at the first match is enough, as scheduleSelector never adds a second entry
            // for the same pair.
            removeEntry(i);
            return;
        }
    }
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    std::vector<std::shared_ptr<Entry>> dropped;
    for (size_t i = 0; i < entries_.size();) {
        if (entries_[i]->target == target) {
            entries_[i]->removed = true;
            dropped.push_back(std::move(entries_[i]));
            // The erase moves the next entry into slot i, so i advances only when nothing was
            // removed.
            entries_.erase(entries_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // dropped releases the target here, after the list is consistent again.
}

void Scheduler::unscheduleAll() {
    std::vector<std::shared_ptr<Entry>> dropped;
    dropped.swap(entries_);
    for (auto& entry : dropped) entry->removed = true;
    // Declared after dropped, the lock is freed first. Targets are thus released with the mutex
    // open, and a destructor that calls performOnMainThread does not block on it.
    std::lock_guard<std::mutex> lock(queueMutex_);
    queuedResumes_.clear();
    queuedFunctions_.clear();
}

bool Scheduler::isScheduled(SEL_Schedule selector, Ref* target) const {
    return find(selector, target) != nullptr;
}

void Scheduler::pauseTarget(Ref* target) {
    for (auto& entry : entries_)
        if (entry->target == target) entry->paused = true;
}

bool Scheduler::isMainThread() const {
    return std::this_thread::get_id() == mainThread_.load();
}

void Scheduler::resumeTarget(Ref* target) {
    if (isMainThread()) {
        applyResume(target);
        return;
    }
    std::lock_guard<std::mutex> lock(queueMutex_);
    queuedResumes_.push_back(target);
}

// Elapsed time is untouched, so a schedule goes on from where it was held.
void Scheduler::applyResume(Ref* target) {
    for (auto& entry : entries_)
        if (entry->target == target) entry->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    for (const auto& entry : entries_)
        if (entry->target == target && entry->paused) return true;
    return false;
}

void Scheduler::performOnMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queuedFunctions_.push_back(std::move(fn));
}

void Scheduler::update(float frameDelta) {
    // Comes first so that a resumeTarget call made inside this tick applies at once instead of
    // being queued.
    bindToCurrentThread();

    std::vector<Ref*> resumes;
    std::vector<std::function<void()>> functions;
    {
        // The lock covers just the swap. A queued function may then call performOnMainThread
        // without deadlock, and what it adds runs in the next tick.
        std::lock_guard<std::mutex> lock(queueMutex_);
        resumes.swap(queuedResumes_);
        functions.swap(queuedFunctions_);
    }
    // Only the target pointer is used, as a key: a target that is gone has no entries.
    for (Ref* target : resumes) applyResume(target);
    for (auto& fn : functions) fn();

    // With a time scale of 0, timed schedules stand still while those with interval 0 still fire,
    // receiving 0.
    const double dt = static_cast<double>(frameDelta) * timeScale_;
    // Schedules added during this tick start with the next one.
    std::vector<std::shared_ptr<Entry>> ticking = entries_;
    for (const auto& entry : ticking) {
        if (entry->removed || entry->paused) continue;
        // The delay replaces the interval for the first firing. Delay 0.25 and interval 1 fire at
        // about 0.25, 1.25 and 2.25 s; with delay 0 the first firing waits a full interval.
        bool useDelay = entry->timesFired == 0 && entry->delay > 0;
        double due = useDelay ? entry->delay : entry->interval;
        entry->elapsed += dt;
        // With 0.5 s due, 0.499995 s elapsed already fires, so rounding does not cost a whole
        // extra frame.
        if (due > 0 && entry->elapsed < due - kTimeEpsilon) continue;

        float passed = static_cast<float>(due > 0 ? entry->elapsed : dt);
        // Keep the remainder so that intervals do not drift; fire at most once a tick
        // and drop what a long frame would owe beyond that.
        double remainder = entry->elapsed - due;
        // With interval 0.5, 0.6 s elapsed carries 0.1 over. At 1.2 s the remainder of 0.7 is a
        // full interval or more, so counting restarts from 0.
        entry->elapsed = (due > 0 && remainder > 0 && remainder < due) ? remainder : 0;
        ++entry->timesFired;
        (entry->target->*entry->selector)(passed);

        // A repeat of 2 gives three calls: the third makes timesFired 3, which exceeds 2.
        if (!entry->removed && entry->repeat != kRepeatForever &&
            entry->timesFired > entry->repeat) {
            // Searched afresh because the call-back may have shifted positions. Comparing shared
            // pointers leaves alone a new entry for the same selector and target.
            auto it = std::find(entries_.begin(), entries_.end(), entry);
            if (it != entries_.end()) removeEntry(static_cast<size_t>(it - entries_.begin()));
        }
    }
}

}  // namespace stage
