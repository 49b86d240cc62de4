#pragma once

#include "engine/action/ActionEase.h"

namespace stage {

// Starts fast and slows down: 1 - 2^(-10 t), exactly 1 at the end. GL thread only.
class EaseExponentialOut : public ActionEase {
  public:
    // Null when action is null.
    static EaseExponentialOut* create(ActionInterval* action);
    float ease(float t) const override;

  private:
    EaseExponentialOut() = default;
};

}  // namespace stage
