#pragma once

#include "engine/action/ActionInstant.h"

namespace stage {

// Hides the node at once. GL thread only.
class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;

  private:
    Hide() = default;
};

}  // namespace stage
