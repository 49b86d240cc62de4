/*
 * Runs an inner action a fixed number of times on one clock. applyTime takes seconds since the
 * start, subtracts the completed rounds and loops, so one long frame can finish several rounds and
 * pass the rest on.
 */
#include "engine/action/Repeat.h"

namespace stage {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* repeat = new Repeat();
    action->retain();
    repeat->inner_ = action;
    repeat->times_ = times;
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    repeat->autorelease();
    return repeat;
}

Repeat::~Repeat() {
    STAGE_SAFE_RELEASE(inner_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    // A completed round has already been stopped in applyTime, so only one under way is stopped
    // here.
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    applyTime(static_cast<double>(t) * getDuration());
}

void Repeat::applyTime(double elapsed) {
    const double each = inner_->getDuration();
    const bool repeatDone = elapsed >= getDuration() - kTimeEpsilon;
    while (completed_ < times_) {
        if (!innerStarted_) {
            inner_->startWithTarget(getTarget());
            innerStarted_ = true;
        }
        // With rounds of 1 second and elapsed 2.5, two rounds complete and the third is advanced
        // to 0.5.
        double local = elapsed - each * completed_;
        // The last round also ends with the repeat as a whole, because the float total may differ
        // slightly from the sum of the rounds.
        bool last = completed_ + 1 == times_;
        if (local < each - kTimeEpsilon && !(last && repeatDone)) {
            inner_->advanceTo(local);
            return;
        }
        inner_->advanceTo(each);
        // stop() has then already stopped inner_, so it must not be stopped or counted again.
        if (!getTarget()) return;  // a call-back stopped the repeat
        inner_->stop();
        innerStarted_ = false;
        ++completed_;
    }
}

}  // namespace stage
