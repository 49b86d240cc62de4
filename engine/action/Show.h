#pragma once

#include "engine/action/ActionInstant.h"

namespace stage {

// Makes the node visible at once. GL thread only.
class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;

  private:
    Show() = default;
};

}  // namespace stage
