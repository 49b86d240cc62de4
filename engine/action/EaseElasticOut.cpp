/*
 * Wraps an interval action and bends its progress into a decaying sine around 1.
 */
#include "engine/action/EaseElasticOut.h"

#include <cmath>

namespace stage {

EaseElasticOut* EaseElasticOut::create(ActionInterval* action) {
    return create(action, 0.3f);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    if (!action) return nullptr;
    auto* ease = new EaseElasticOut();
    ease->initWithAction(action);
    // The period is a divisor in ease, so zero or less falls back to 0.3.
    ease->period_ = period > 0 ? period : 0.3f;
    ease->autorelease();
    return ease;
}

float EaseElasticOut::ease(float t) const {
    if (t <= 0.0f) return 0.0f;
    // With period 0.3 the formula gives about 1.0005 at t = 1, so the end is pinned.
    if (t >= 1.0f) return 1.0f;
    const float pi = 3.14159265358979f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - period_ / 4) * 2 * pi / period_) + 1.0f;
}

}  // namespace stage
