#pragma once

#include "engine/action/ActionInterval.h"

namespace stage {

class Animation;
class SpriteFrame;

// Shows the frames of an animation on a sprite, delayPerUnit seconds each, for
// the animation's loops. At the end the sprite keeps the last frame, or goes back
// to the frame it had at the start when the animation says to restore it.
// Does nothing on a node that is not a sprite. GL thread only.
class Animate : public ActionInterval {
  public:
    // Null when animation is null.
    static Animate* create(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }

  private:
    Animate() = default;
    Animation* animation_ = nullptr;
    SpriteFrame* originalFrame_ = nullptr;
    long shownIndex_ = -1;
};

}  // namespace stage
