#pragma once

#include "engine/action/ActionInterval.h"

namespace stage {

// Scales the node from its scale at the start to the given scale. GL thread only.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    ScaleTo() = default;
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

}  // namespace stage
