#pragma once

#include <vector>

namespace stage {

class Touch;

// Whoever takes a view's touches, in design points (the engine's TouchDispatcher, which
// the director gives the GL view). GL thread only.
class TouchDelegate {
  public:
    virtual ~TouchDelegate() = default;
    virtual void touchesBegan(const std::vector<Touch*>& touches) = 0;
    virtual void touchesMoved(const std::vector<Touch*>& touches) = 0;
    virtual void touchesEnded(const std::vector<Touch*>& touches) = 0;
    virtual void touchesCancelled(const std::vector<Touch*>& touches) = 0;
};

}  // namespace stage
