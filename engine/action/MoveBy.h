#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace stage {

// Moves the node by an offset from where it is at the start. GL thread only.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    MoveBy() = default;
    Point delta_, start_, end_;
};

}  // namespace stage
