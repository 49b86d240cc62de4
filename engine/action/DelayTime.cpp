/*
 * Builds an autoreleased interval action that only lets its duration pass.
 */
#include "engine/action/DelayTime.h"

namespace stage {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

}  // namespace stage
