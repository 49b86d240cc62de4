#pragma once

#include "engine/action/ActionInterval.h"

namespace stage {

// Waits for its duration and does nothing else. GL thread only.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
};

}  // namespace stage
