#pragma once

#include "engine/action/ActionInterval.h"

namespace stage {

// Fades the node from transparent (0) to opaque (255). GL thread only.
class FadeIn : public ActionInterval {
  public:
    static FadeIn* create(float duration);
    void update(float t) override;

  private:
    FadeIn() = default;
};

}  // namespace stage
