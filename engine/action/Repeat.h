#pragma once

#include "engine/action/ActionInterval.h"

namespace stage {

// Runs an action a number of times in a row, handing leftover time on like a
// sequence. GL thread only.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    void applyTime(double elapsed) override;

  private:
    Repeat() = default;
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 0;
    unsigned completed_ = 0;
    bool innerStarted_ = false;
};

}  // namespace stage
