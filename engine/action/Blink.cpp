/*
 * Switches visibility from progress alone, opposite to the starting state in the first half of
 * each blink and equal to it in the second.
 */
#include "engine/action/Blink.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace stage {

Blink* Blink::create(float duration, unsigned times) {
    auto* action = new Blink();
    action->initWithDuration(duration);
    action->times_ = times;
    action->autorelease();
    return action;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Restores visibility when the action is removed midway, while the target is still bound.
    if (Node* target = getTarget()) target->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    Node* target = getTarget();
    if (!target || times_ == 0) return;
    if (t >= 1.0f) {
        target->setVisible(originalVisible_);
        return;
    }
    // Position inside the current blink, 0..1.
    float phase = t * static_cast<float>(times_);
    // Keeps the fraction: with 2 blinks, t = 0.6 gives 1.2, so phase 0.2 and the opposite state.
    phase -= std::floor(phase);
    bool firstHalf = phase < 0.5f;
    target->setVisible(firstHalf ? !originalVisible_ : originalVisible_);
}

}  // namespace stage
