/*
 * Turns the node in proportion to progress, from the rotation it had at the start.
 */
#include "engine/action/RotateBy.h"

#include "engine/scene/Node.h"

namespace stage {

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->degrees_ = degrees;
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not wrapped: from 350 by 20 degrees, t = 1 passes 370 to setRotation.
    if (Node* target = getTarget()) target->setRotation(start_ + degrees_ * t);
}

}  // namespace stage
