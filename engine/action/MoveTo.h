#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace stage {

// Moves the node from where it is at the start to a position; ends exactly there.
// GL thread only.
class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    MoveTo() = default;
    Point start_, end_;
};

}  // namespace stage
