#pragma once

#include "engine/action/ActionInstant.h"
#include "engine/base/Geometry.h"

namespace stage {

// Puts the node at a position at once. GL thread only.
class Place : public ActionInstant {
  public:
    static Place* create(const Point& position);
    void update(float t) override;

  private:
    Place() = default;
    Point position_;
};

}  // namespace stage
