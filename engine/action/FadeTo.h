#pragma once

#include "engine/action/ActionInterval.h"

namespace stage {

// Changes the node's opacity from its value at the start to the given one.
// GL thread only.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, unsigned char opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    FadeTo() = default;
    float from_ = 255, to_ = 255;
};

}  // namespace stage
