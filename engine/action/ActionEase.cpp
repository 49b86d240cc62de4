/*
 * Drives the inner action through update alone, so the inner clock never advances. The duration is
 * copied from it at init, and the outer action decides when both end.
 */
#include "engine/action/ActionEase.h"

namespace stage {

ActionEase::~ActionEase() {
    STAGE_SAFE_RELEASE(inner_);
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    inner_ = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(ease(t));
}

}  // namespace stage
