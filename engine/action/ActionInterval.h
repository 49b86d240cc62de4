#pragma once

#include "engine/action/FiniteTimeAction.h"

namespace stage {

// An action that runs over its duration: progress = elapsed / duration, and
// update(1) is always the last call. Subclasses implement update(t). GL thread only.
class ActionInterval : public FiniteTimeAction {
  public:
    // Slack when comparing accumulated frame time with a duration, so that 282
    // steps of 1/60 s (in float) reach 4.7 s.
    static constexpr double kTimeEpsilon = 1e-5;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void advanceTo(double elapsed) override;
    bool isDone() const override;
    // Seconds since the start (double, so long chains do not drift).
    double getElapsed() const { return elapsed_; }

  protected:
    ActionInterval() = default;
    bool initWithDuration(float duration);
    // Applies the action at `elapsed` seconds; the default calls update(progress).
    virtual void applyTime(double elapsed);

  private:
    double elapsed_ = 0;
};

}  // namespace stage
