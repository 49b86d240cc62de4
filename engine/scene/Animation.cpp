/*
 * Builds a frame list that holds one reference per entry, taken in addSpriteFrame() and given back
 * by the destructor.
 */
#include "engine/scene/Animation.h"

#include "engine/base/Array.h"
#include "engine/scene/SpriteFrame.h"

namespace stage {

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(Array* frames, float delayPerUnit) {
    auto* animation = create();
    animation->setDelayPerUnit(delayPerUnit);
    if (frames) {
        // Objects of another type are skipped and add no time: two frames and one other object at
        // 0.5 s last 1 s.
        for (Ref* object : *frames)
            if (auto* frame = dynamic_cast<SpriteFrame*>(object)) animation->addSpriteFrame(frame);
    }
    return animation;
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_) frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    frames_.push_back(frame);
}

}  // namespace stage
