/*
 * Restarts an inner action round after round while the repeat has a target. step adds the frame
 * time to elapsed_, and advanceTo measures the current round from roundStart_.
 */
#include "engine/action/RepeatForever.h"

namespace stage {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* repeat = new RepeatForever();
    action->retain();
    repeat->inner_ = action;
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever() {
    STAGE_SAFE_RELEASE(inner_);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    roundStart_ = elapsed_ = 0;
    // The first round starts here; later ones are started in advanceTo, when time reaches them.
    inner_->startWithTarget(target);
    innerStarted_ = true;
}

void RepeatForever::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    advanceTo(elapsed_ + static_cast<double>(dt));
}

void RepeatForever::advanceTo(double elapsed) {
    elapsed_ = elapsed;
    const double each = inner_->getDuration();
    // The first step finds the action already started by startWithTarget. Later steps start it
    // again, since each ends with a stop.
    if (each <= 0) {
        // An inner action of no duration runs once per step rather than looping forever.
        if (!innerStarted_) inner_->startWithTarget(getTarget());
        innerStarted_ = true;
        inner_->advanceTo(0);
        if (!getTarget()) return;
        inner_->stop();
        innerStarted_ = false;
        return;
    }
    while (getTarget()) {
        if (!innerStarted_) {
            inner_->startWithTarget(getTarget());
            innerStarted_ = true;
        }
        // With rounds of 0.5 seconds and elapsed_ 1.2, two rounds complete, roundStart_ becomes 1
        // and the third is advanced to 0.2.
        double local = elapsed_ - roundStart_;
        if (local < each - kTimeEpsilon) {
            inner_->advanceTo(local);
            return;
        }
        inner_->advanceTo(each);
        if (!getTarget()) return;  // a call-back stopped the repeat
        inner_->stop();
        innerStarted_ = false;
        // Moving on by one full duration, not to elapsed_, keeps the leftover time for the next
        // round.
        roundStart_ += each;
    }
}

}  // namespace stage
