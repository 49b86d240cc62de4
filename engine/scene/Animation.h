#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace stage {

class SpriteFrame;
class Array;

// A list of sprite frames shown one after another, delayPerUnit seconds each.
class Animation : public Ref {
  public:
    static Animation* create();
    // frames: an Array of SpriteFrame.
    static Animation* createWithSpriteFrames(Array* frames, float delayPerUnit);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    void setDelayPerUnit(float delay) { delayPerUnit_ = delay; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }
    // Whether the sprite goes back to the frame it had when the animation stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }

  private:
    Animation() = default;
    std::vector<SpriteFrame*> frames_;
    float delayPerUnit_ = 0;
    bool restoreOriginalFrame_ = false;
    unsigned loops_ = 1;
};

}  // namespace stage
