#pragma once

#include "engine/action/ActionInterval.h"

namespace stage {

// Turns the node by an angle in degrees (clockwise) from its rotation at the start.
// GL thread only.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    RotateBy() = default;
    float degrees_ = 0, start_ = 0;
};

}  // namespace stage
