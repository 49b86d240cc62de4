/*
 * Blends the node's opacity from the value read at the start to a stored one.
 */
#include "engine/action/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace stage {

FadeTo* FadeTo::create(float duration, unsigned char opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->to_ = opacity;
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a repeated fade begins from the opacity the node has then.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // From 255 to 55, t = 0.25 gives 205.
    float value = std::clamp(from_ + (to_ - from_) * t, 0.0f, 255.0f);
    target->setOpacity(static_cast<unsigned char>(std::lround(value)));
}

}  // namespace stage
