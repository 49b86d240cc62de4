#pragma once

#include "engine/scene/Node.h"

namespace stage {

// Root of what the director shows; its content size is the visible size.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
};

}  // namespace stage
