/*
 * Blends the horizontal and vertical scale separately, from the values read at the start to the
 * stored ones.
 */
#include "engine/action/ScaleTo.h"

#include "engine/scene/Node.h"

namespace stage {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    Node* target = getTarget();
    if (!target) return;
    // The stored end values are set directly, since start + (end - start) can be slightly off in
    // float.
    if (t == 1.0f) {
        target->setScaleX(endX_);
        target->setScaleY(endY_);
        return;
    }
    // From 1 to 3, t = 0.25 gives 1.5. t is not clamped, so an overshooting ease goes past the end
    // scale.
    target->setScaleX(startX_ + (endX_ - startX_) * t);
    target->setScaleY(startY_ + (endY_ - startY_) * t);
}

}  // namespace stage
