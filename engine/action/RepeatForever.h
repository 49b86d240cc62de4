#pragma once

#include "engine/action/ActionInterval.h"

namespace stage {

// Runs an action again and again until it is stopped, handing leftover time on
// from one round to the next. Never done. GL thread only.
class RepeatForever : public ActionInterval {
  public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void advanceTo(double elapsed) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

  private:
    RepeatForever() = default;
    ActionInterval* inner_ = nullptr;
    double roundStart_ = 0, elapsed_ = 0;
    bool innerStarted_ = false;
};

}  // namespace stage
