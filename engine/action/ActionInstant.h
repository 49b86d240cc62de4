#pragma once

#include "engine/action/FiniteTimeAction.h"

namespace stage {

// An action of no duration: its effect (update(1)) happens on its first step.
// GL thread only.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void advanceTo(double elapsed) override;
    bool isDone() const override { return done_; }

  protected:
    ActionInstant() = default;

  private:
    bool done_ = false;
};

}  // namespace stage
