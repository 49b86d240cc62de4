/*
 * Moves the node in a straight line by a stored offset.
 */
#include "engine/action/MoveBy.h"

#include "engine/scene/Node.h"

namespace stage {

MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->delta_ = delta;
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    // Worked out afresh at each start, so repeating the action moves the node a further delta_
    // each round.
    end_ = start_ + delta_;
}

void MoveBy::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    target->setPosition(t == 1.0f ? end_ : start_ + delta_ * t);
}

}  // namespace stage
