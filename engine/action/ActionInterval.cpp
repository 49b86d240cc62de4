/*
 * Turns time into progress: step adds dt to the total, advanceTo bounds it, and applyTime hands
 * the fraction to update.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>

namespace stage {

bool ActionInterval::initWithDuration(float duration) {
    setDuration(duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    advanceTo(elapsed_ + static_cast<double>(dt));
}

void ActionInterval::advanceTo(double elapsed) {
    elapsed_ = std::max(0.0, elapsed);
    // Lifts a total within the slack to the full duration, so 4.699995 of 4.7 s becomes 4.7; a
    // total already past the end is kept.
    if (isDone()) elapsed_ = std::max(elapsed_, static_cast<double>(getDuration()));
    applyTime(elapsed_);
}

bool ActionInterval::isDone() const {
    return elapsed_ >= static_cast<double>(getDuration()) - kTimeEpsilon;
}

void ActionInterval::applyTime(double elapsed) {
    double duration = getDuration();
    // Done (within the slack) means exactly 1, so every action ends on its target.
    if (duration <= 0 || elapsed >= duration - kTimeEpsilon) {
        update(1.0f);
        return;
    }
    update(static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0)));
}

}  // namespace stage
