/*
 * Moves the node along a straight line and adds a parabolic lift for each hop.
 */
#include "engine/action/JumpTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace stage {

JumpTo* JumpTo::create(float duration, const Point& position, float height, int jumps) {
    auto* action = new JumpTo();
    action->initWithDuration(duration);
    action->end_ = position;
    action->height_ = height;
    // With 0 jumps, hop would stay 0 and the node would slide without lifting.
    action->jumps_ = jumps < 1 ? 1 : jumps;
    action->autorelease();
    return action;
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // Setting end_ itself avoids the rounding of start + (end - start).
    if (t == 1.0f) {
        target->setPosition(end_);
        return;
    }
    // Each hop is a parabola 4 h f (1 - f) over its share f of the way.
    float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // With height 40 and 2 jumps, t = 0.25 gives hop 0.5 and lift 40; t = 0.5 gives hop 0 and lift
    // 0, the landing between hops.
    float lift = 4 * height_ * hop * (1 - hop);
    Point along = start_ + (end_ - start_) * t;
    target->setPosition(along.x, along.y + lift);
}

}  // namespace stage
