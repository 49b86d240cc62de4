#pragma once

#include "engine/action/Action.h"

namespace stage {

// An action with a known duration (0 for instant ones). Composites drive their
// parts through advanceTo, in seconds since the start, so that time is not
// rounded through a float progress: a sequence carries the leftover time of a
// frame into its next action exactly. GL thread only.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }

    // Moves the action to `elapsed` seconds after its start (clamped to its
    // duration). Called by composites instead of step().
    virtual void advanceTo(double elapsed) = 0;

  protected:
    FiniteTimeAction() = default;
    void setDuration(float duration) { duration_ = duration < 0 ? 0 : duration; }

  private:
    float duration_ = 0;
};

}  // namespace stage
