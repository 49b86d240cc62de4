#include "engine/action/MoveTo.h"

#include "engine/scene/Node.h"

namespace stage {

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->end_ = position;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // At t = 1 the end point itself, not start + delta rounded in float.
    target->setPosition(t == 1.0f ? end_ : start_ + (end_ - start_) * t);
}

}  // namespace stage
