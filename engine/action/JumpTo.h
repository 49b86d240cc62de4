#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace stage {

// Moves the node to a position in a number of hops of the given height (a
// parabola each); ends exactly on the position. GL thread only.
class JumpTo : public ActionInterval {
  public:
    static JumpTo* create(float duration, const Point& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    JumpTo() = default;
    Point start_, end_;
    float height_ = 0;
    int jumps_ = 1;
};

}  // namespace stage
