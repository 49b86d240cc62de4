#pragma once

#include "engine/action/ActionInterval.h"

namespace stage {

// Base of the eases: runs an inner action over the same duration with its
// progress bent by ease(t), which goes from 0 at t = 0 to 1 at t = 1.
// GL thread only.
class ActionEase : public ActionInterval {
  public:
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

    // The bent progress for t in 0..1.
    virtual float ease(float t) const = 0;

  protected:
    ActionEase() = default;
    bool initWithAction(ActionInterval* action);

  private:
    ActionInterval* inner_ = nullptr;
};

}  // namespace stage
