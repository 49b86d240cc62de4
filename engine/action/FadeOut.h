#pragma once

#include "engine/action/ActionInterval.h"

namespace stage {

// Fades the node from opaque (255) to transparent (0). GL thread only.
class FadeOut : public ActionInterval {
  public:
    static FadeOut* create(float duration);
    void update(float t) override;

  private:
    FadeOut() = default;
};

}  // namespace stage
