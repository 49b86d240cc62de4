#pragma once

#include "engine/action/ActionEase.h"

namespace stage {

// Overshoots and settles like a spring: 2^(-10 t) sin((t - p/4) 2 pi / p) + 1 for
// period p, exactly 0 at the start and 1 at the end. GL thread only.
class EaseElasticOut : public ActionEase {
  public:
    // Null when action is null.
    static EaseElasticOut* create(ActionInterval* action);
    static EaseElasticOut* create(ActionInterval* action, float period);
    float ease(float t) const override;
    float getPeriod() const { return period_; }

  private:
    EaseElasticOut() = default;
    float period_ = 0.3f;
};

}  // namespace stage
