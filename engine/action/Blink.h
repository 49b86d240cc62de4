#pragma once

#include "engine/action/ActionInterval.h"

namespace stage {

// Blinks the node `times` times over the duration: in each blink the node is
// hidden for the first half and shown for the second. The visibility the node had
// at the start comes back when the action ends or is stopped. GL thread only.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    Blink() = default;
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace stage
