/*
 * Wraps an interval action and remaps its progress so that change comes early.
 */
#include "engine/action/EaseExponentialOut.h"

#include <cmath>

namespace stage {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* ease = new EaseExponentialOut();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}

float EaseExponentialOut::ease(float t) const {
    // The formula reaches only about 0.999 at t = 1, so the end is pinned.
    if (t >= 1.0f) return 1.0f;
    return 1.0f - std::pow(2.0f, -10.0f * t);
}

}  // namespace stage
