#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace stage {

class Touch;
using TouchList = std::vector<Touch*>;

// Full-screen node that can take touches. While touch enabled and running, the
// touch dispatcher hands it every touch that no menu claimed, as multi-touch sets.
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    // Multi-touch handlers, called on the GL thread; the default does nothing.
    virtual void touchesBegan(const TouchList& touches);
    virtual void touchesMoved(const TouchList& touches);
    virtual void touchesEnded(const TouchList& touches);
    virtual void touchesCancelled(const TouchList& touches);

  private:
    bool touchEnabled_ = false;
};

}  // namespace stage
